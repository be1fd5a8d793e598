/*
 * Builds the Emulation group: the LED simulation, which takes the spare height, sits above a
 * read-only movie information box that is capped at five text lines. The constructor also
 * registers, once per process, an accessibility factory that presents every LedSimulation as a
 * canvas.
 */
#include "gui/EmulationPanel.h"

#include "gui/LedSimulation.h"

#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// A screen reader shows the simulation as a canvas, whose cells are clicked with the mouse,
// instead of as an empty pane.
QAccessibleInterface *SimulationAccessible(const QString &className, QObject *object)
{
    // Qt asks the factory about every class name; returning null for the other classes leaves them
    // to Qt's default interfaces.
    if (className != QLatin1String("LedSimulation"))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Canvas);
}

} // namespace

EmulationPanel::EmulationPanel(QWidget *parent)
    : QGroupBox(QStringLiteral("Emulation"), parent)
    , m_simulation(new LedSimulation(this))
    , m_movieInfo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("fraEmulation"));
    setToolTip(QStringLiteral(
        "Klicken Sie in eines der Felder um die entsprechende LED ein- oder auszuschalten"));
    // A function-local static runs the lambda only at the first construction, so several panels
    // never install the factory twice.
    [[maybe_unused]] static const bool accessibleSimulation = [] {
        QAccessible::installFactory(SimulationAccessible);
        return true;
    }();
    m_simulation->setAccessibleName(QStringLiteral("LED-Simulation"));
    m_simulation->setAccessibleDescription(toolTip());

    m_movieInfo->setObjectName(QStringLiteral("txtMovieInfo"));
    m_movieInfo->setAccessibleName(QStringLiteral("Filminformationen"));
    m_movieInfo->setReadOnly(true);
    m_movieInfo->setPlaceholderText(QStringLiteral("Informationen zum aktuellen Film"));
    m_movieInfo->setToolTip(QString());
    m_movieInfo->setMaximumHeight(m_movieInfo->fontMetrics().lineSpacing() * 5);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_simulation, 1);
    layout->addWidget(m_movieInfo);
}
