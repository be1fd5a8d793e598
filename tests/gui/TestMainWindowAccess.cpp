// The main window as a screen reader sees it: every control it can reach has a name and a role
// that says what it is.

#include "config/ConfigRecord.h"
#include "gui/frmMain.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"

#include <QAccessible>
#include <QComboBox>
#include <QTest>
#include <QWidget>

namespace {

// Roles of things that are worked: a screen reader must be able to name each of them.
bool IsControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
        return true;
    default:
        return false;
    }
}

bool IsPartOfComboBox(const QWidget *widget)
{
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget())
        if (qobject_cast<const QComboBox *>(above))
            return true;
    return false;
}

// "role 'name'" for a readable failure.
QString Describe(QAccessibleInterface *face)
{
    return QStringLiteral("%1 %2 '%3'")
        .arg(face->object() ? face->object()->objectName() : QString())
        .arg(int(face->role()))
        .arg(face->text(QAccessible::Name));
}

// Every control in the tree below face without a name. Lists, tables and combo boxes name
// their items from their data, so the walk stops at them.
void CollectUnnamed(QAccessibleInterface *face, QStringList &unnamed)
{
    if (IsControlRole(face->role()) && face->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << Describe(face);
    switch (face->role()) {
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::ComboBox:
        return;
    default:
        break;
    }
    for (int i = 0; i < face->childCount(); ++i)
        if (QAccessibleInterface *child = face->child(i))
            CollectUnnamed(child, unnamed);
}

} // namespace

class TestMainWindowAccess : public QObject
{
    Q_OBJECT

private slots:
    void everyControlHasANameAndRole()
    {
        SetDefaultConfig();
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        frmMain window(runner);

        // What the tab key reaches is a control of a known kind with a name.
        QStringList faceless;
        for (QWidget *widget : window.findChildren<QWidget *>()) {
            // A combo box's list is its own part, named by its items.
            if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy()
                || IsPartOfComboBox(widget))
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(face);
            if (!IsControlRole(face->role()) || face->text(QAccessible::Name).trimmed().isEmpty())
                faceless << Describe(face);
        }
        QVERIFY2(faceless.isEmpty(), qPrintable(faceless.join(QStringLiteral(", "))));

        QStringList unnamed;
        CollectUnnamed(QAccessible::queryAccessibleInterface(&window), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));

        const auto nameOf = [&window](const char *objectName) {
            return QAccessible::queryAccessibleInterface(
                       window.findChild<QWidget *>(QLatin1String(objectName)))
                ->text(QAccessible::Name);
        };
        QCOMPARE(nameOf("cmdPlayList"), QStringLiteral("Wiedergabe"));
        QCOMPARE(nameOf("chkShuffle"), QStringLiteral("Zufällige Reihenfolge"));
        QCOMPARE(nameOf("lvPlaylist"), QStringLiteral("Playlist"));
        // The simulation takes clicks on its cells, with the mouse only.
        QAccessibleInterface *simulation
            = QAccessible::queryAccessibleInterface(window.findChild<QWidget *>("picLEDs"));
        QCOMPARE(simulation->role(), QAccessible::Canvas);
        QCOMPARE(simulation->text(QAccessible::Name), QStringLiteral("LED-Simulation"));
    }
};

QTEST_MAIN(TestMainWindowAccess)
#include "TestMainWindowAccess.moc"
