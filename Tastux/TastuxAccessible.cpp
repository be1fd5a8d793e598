/*
 * Supplies the accessibility interface for Tastux. A factory registered once hands Qt a
 * TastuxAccessible for each widget whose class name is exactly "Tastux". That interface reports
 * one button whose name, state and actions come from the control's Caption, Enabled, IsSwitch and
 * Value. Its press or toggle action drives Tastux::Press.
 */
#include "TastuxAccessible.h"

#include "Tastux.h"

namespace {

QAccessibleInterface *CreateForTastux(const QString &className, QObject *object)
{
    // The class name must match exactly, so a subclass with its own Q_OBJECT name gets no
    // interface from here.
    if (className != QLatin1String("Tastux"))
        return nullptr;
    return new TastuxAccessible(static_cast<Tastux *>(object));
}

} // namespace

TastuxAccessible::TastuxAccessible(Tastux *button) : QAccessibleWidget(button, QAccessible::Button)
{ }

Tastux *TastuxAccessible::Button() const
{
    return static_cast<Tastux *>(widget());
}

QString TastuxAccessible::text(QAccessible::Text t) const
{
    // An accessible name set on the widget comes first; otherwise the name is the caption without
    // its trailing blank.
    if (t == QAccessible::Name && Button()->accessibleName().isEmpty())
        return Button()->Caption();
    return QAccessibleWidget::text(t);
}

QAccessible::State TastuxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The control stays enabled as a widget when switched off: the face alone shows it.
    if (!Button()->Enabled()) {
        state.disabled = true;
        state.focusable = false;
    }
    if (Button()->IsSwitch()) {
        state.checkable = true;
        state.checked = Button()->Value() == 1;
    } else {
        state.pressed = Button()->Value() == 1;
    }
    return state;
}

QStringList TastuxAccessible::actionNames() const
{
    if (!Button()->Enabled())
        return QAccessibleWidget::actionNames();
    // A disabled control offers only the base actions, so no press can be asked for.
    return QStringList { Button()->IsSwitch() ? toggleAction() : pressAction() }
    + QAccessibleWidget::actionNames();
}

void TastuxAccessible::doAction(const QString &actionName)
{
    // Both names lead to the same full click; for a switch that click flips Value.
    if (actionName == pressAction() || actionName == toggleAction())
        Button()->Press();
    else
        QAccessibleWidget::doAction(actionName);
}

void InstallTastuxAccessibility()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(CreateForTastux);
        return true;
    }();
}
