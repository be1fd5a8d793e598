#pragma once

#include <QAccessibleWidget>

class Tastux;

// How a screen reader sees a Tastux: one button named by its caption (a toggle button when the
// control is a switch), with its pressed, checked and disabled state and a press action. The
// face, panels and labels inside are its own business and stay out of the tree.
class TastuxAccessible : public QAccessibleWidget
{
public:
    explicit TastuxAccessible(Tastux *button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    Tastux *Button() const;
};

// Lets Qt's accessibility find TastuxAccessible for every Tastux; once is enough.
void InstallTastuxAccessibility();
