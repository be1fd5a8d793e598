/*
 * The settings dialog of the delay output. The constructor lays out a list of target plug-ins, a
 * button that opens the selected plug-in's own settings, and a delay field, then adds the base
 * dialog's buttons. SetClass must run before the dialog is shown: it fills the list and shows the
 * current values, and until it runs m_plugin stays null, so the button and TakeValues do nothing.
 * Each list item carries its slot number in Qt::UserRole, which SelectedSlot reads back.
 * TakeValues writes the chosen slot and delay straight into the clsLagwerk object's public fields.
 */
#include "frmConfig.h"

#include "clsLagwerk.h"

#include "api/NumericText.h"
#include "util/TextNumbers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Lagwerk {

frmConfig::frmConfig(const QString &pluginName, QWidget *parent)
    : PluginConfigDialog(pluginName, QStringLiteral("Lagwerk"), parent),
      m_targets(new QListWidget(this)), m_delay(new QLineEdit(this))
{
    m_targets->setObjectName(QStringLiteral("lstOutputPlugins"));
    // Both sizes come from the dialog's font (about 20 'M' wide, six lines high), so the list
    // grows with the font.
    m_targets->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    m_targets->setFixedHeight(fontMetrics().height() * 6);

    auto *settings = new QPushButton(QStringLiteral("&Einstellungen des gewählten Plugins"), this);
    settings->setObjectName(QStringLiteral("cmdPluginSettings"));
    // Not auto-default: a focused button would otherwise become the default one and take the Enter
    // key.
    settings->setAutoDefault(false);
    connect(settings, &QPushButton::clicked, this, &frmConfig::ConfigureSelected);

    m_delay->setObjectName(QStringLiteral("txtDelay"));
    m_delay->setAlignment(Qt::AlignCenter);
    m_delay->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9);
    auto *delayLabel = new QLabel(QStringLiteral("&Verzögerung:"), this);
    delayLabel->setBuddy(m_delay);
    auto *delayRow = new QHBoxLayout;
    delayRow->addWidget(delayLabel);
    delayRow->addWidget(m_delay);
    delayRow->addStretch(1);

    // The list has no caption of its own in the classic dialog; without one it is a riddle.
    auto *targetsLabel = new QLabel(QStringLiteral("&Ziel-Plugin:"), this);
    targetsLabel->setBuddy(m_targets);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(targetsLabel);
    layout->addWidget(m_targets);
    layout->addWidget(settings);
    layout->addLayout(delayRow);
    AddButtons(layout);
}

void frmConfig::SetClass(clsLagwerk *plugin)
{
    m_plugin = plugin;
    m_delay->setText(QString::number(plugin->Size));
    m_targets->clear();
    const PluginSlots &pluginSlots = plugin->LoadedPlugins();
    for (qsizetype slot = 1; slot < pluginSlots.size(); ++slot) {
        // Slots that IsTarget rejects are left out, so list rows do not match slot numbers; that
        // is why each item stores its slot.
        if (!plugin->IsTarget(int(slot)))
            continue;
        auto *item = new QListWidgetItem(pluginSlots[slot].DisplayName, m_targets);
        item->setData(Qt::UserRole, int(slot));
        if (slot == plugin->UsePlugin)
            m_targets->setCurrentItem(item);
    }
    // When UsePlugin is NoTarget (9999) or names a slot not listed, the first candidate is
    // preselected, and accepting the dialog makes it the target.
    if (!m_targets->currentItem() && m_targets->count() > 0)
        m_targets->setCurrentRow(0);
}

int frmConfig::SelectedSlot() const
{
    const QListWidgetItem *item = m_targets->currentItem();
    // NoTarget only when the list is empty or has no current item.
    return item ? item->data(Qt::UserRole).toInt() : clsLagwerk::NoTarget;
}

void frmConfig::ConfigureSelected()
{
    if (m_plugin && SelectedSlot() != clsLagwerk::NoTarget)
        m_plugin->ConfigureLoadedPlugin(SelectedSlot());
}

QString frmConfig::CheckValues() const
{
    if (!IsNumericText(m_delay->text()))
        return QStringLiteral("Eingegebene Verzögerung ist ungültig (keine Zahl)!");
    return {};
}

void frmConfig::TakeValues()
{
    if (m_plugin) {
        // With no candidate listed there is nothing to choose; the target stays as it was.
        if (SelectedSlot() != clsLagwerk::NoTarget)
            m_plugin->UsePlugin = SelectedSlot();
        // The value is taken without bounds here; the frame queue keeps its length until Init
        // resets it, and Init clamps the stored value to MinSize..MaxSize.
        m_plugin->Size = LenientInt(m_delay->text());
    }
}

} // namespace Lagwerk
