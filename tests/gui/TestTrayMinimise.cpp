// Minimising the main window into the tray on a real X desktop (openbox with trayer under
// xvfb-run): no window of the player stays on the screen, a double click on the icon brings
// the window back, for good, and a single click does not; when the tray goes, so does the
// hiding. Offscreen, Qt plays the window manager itself, which hides
// the faults this is about.

#include "X11Desktop.h"

#include "config/ConfigRecord.h"
#include "gui/frmMain.h"
#include "platform/TrayIcon.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <optional>

namespace {

// How long the X server, the window manager and the tray may take on a busy machine.
constexpr int DesktopTimeoutMs = 20000;

} // namespace

class TestTrayMinimise : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void minimisingHidesIntoTheTrayAndTheIconRestores_data();
    void minimisingHidesIntoTheTrayAndTheIconRestores();
    // Ends the tray: it runs last.
    void trayEndingShowsTheHiddenWindow();

private:
    // The tray icon's own window, which takes its clicks.
    QWidget *TrayIconWindow() const;
    // Whether the X server shows a window of the player other than the tray icon.
    bool PlayerWindowOnScreen() const;
    // Minimises the main window and waits until the window manager has dealt with it.
    void Minimise(bool byWindowManager);

    std::optional<X11Desktop> m_desktop;
    PlaylistModel m_playlist;
    PlaylistRunner m_runner { m_playlist };
    std::optional<frmMain> m_window;
    std::optional<TrayIcon> m_tray;
};

void TestTrayMinimise::initTestCase()
{
    QString error;
    m_desktop.emplace();
    if (!m_desktop->Start(&error))
        QFAIL(qPrintable(error));
    SetDefaultConfig();
}

void TestTrayMinimise::init()
{
    // As start-up with "-nohide" leaves it: on screen, with the icon in the tray.
    m_window.emplace(m_runner);
    m_window->resize(700, 500);
    m_tray.emplace();
    QVERIFY(m_tray->AddTrayIcon(&*m_window, QStringLiteral("QPZ"), true));
    m_window->SetHideWhenMinimised(true);
    QVERIFY(QTest::qWaitForWindowExposed(&*m_window, DesktopTimeoutMs));
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->IsViewable(m_window->winId()), DesktopTimeoutMs);
    // The icon sits in the tray, where a double click can reach it.
    QTRY_VERIFY_WITH_TIMEOUT(TrayIconWindow() && m_desktop->IsViewable(TrayIconWindow()->winId()),
                             DesktopTimeoutMs);
    QVERIFY(m_desktop->SyncWithWindowManager());
}

void TestTrayMinimise::cleanup()
{
    m_tray.reset();
    m_window.reset();
}

QWidget *TestTrayMinimise::TrayIconWindow() const
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys") && widget->isVisible())
            return widget;
    return nullptr;
}

bool TestTrayMinimise::PlayerWindowOnScreen() const
{
    const QWidget *icon = TrayIconWindow();
    for (const QWindow *window : QGuiApplication::allWindows())
        if (window->handle() && !(icon && window == icon->windowHandle())
            && m_desktop->IsViewable(window->winId()))
            return true;
    return false;
}

void TestTrayMinimise::Minimise(bool byWindowManager)
{
    const WId shown = m_window->winId();
    if (byWindowManager)
        m_desktop->RequestIconify(shown);
    else
        m_window->showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), DesktopTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_desktop->IsViewable(shown), DesktopTimeoutMs);
    // Whatever the window manager still had to do about the window is done: nothing of the
    // player comes back on the screen, not even an empty frame.
    QVERIFY(m_desktop->SyncWithWindowManager());
    QVERIFY(!m_desktop->IsViewable(shown));
    QVERIFY(!PlayerWindowOnScreen());
    QVERIFY(!m_window->isVisible());
}

void TestTrayMinimise::minimisingHidesIntoTheTrayAndTheIconRestores_data()
{
    QTest::addColumn<bool>("byWindowManager");
    QTest::newRow("title bar button") << true;
    QTest::newRow("program") << false;
}

void TestTrayMinimise::minimisingHidesIntoTheTrayAndTheIconRestores()
{
    QFETCH(bool, byWindowManager);
    Minimise(byWindowManager);
    if (QTest::currentTestFailed())
        return;

    QWidget *icon = TrayIconWindow();
    QVERIFY(icon);
    // A single click in an XEmbed tray (where a double click can be made) leaves it hidden.
    QTest::mouseClick(icon, Qt::LeftButton);
    QVERIFY(m_desktop->SyncWithWindowManager());
    QVERIFY(!m_window->isVisible());
    QTest::mouseDClick(icon, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->IsViewable(m_window->winId()), DesktopTimeoutMs);
    QVERIFY(QTest::qWaitForWindowExposed(&*m_window, DesktopTimeoutMs));
    QVERIFY(!m_window->isMinimized());
    // It stays: nothing left over from the minimise hides it again.
    QVERIFY(m_desktop->SyncWithWindowManager());
    QVERIFY(m_window->isVisible());
    QVERIFY(m_desktop->IsViewable(m_window->winId()));

    // Minimising works again after the window came back.
    Minimise(byWindowManager);
}

void TestTrayMinimise::trayEndingShowsTheHiddenWindow()
{
    QSignalSpy hostChanges(&*m_tray, &TrayIcon::HostAvailableChanged);
    Minimise(false);
    if (QTest::currentTestFailed())
        return;
    m_desktop->StopTray();
    QTRY_VERIFY_WITH_TIMEOUT(m_desktop->IsViewable(m_window->winId()), DesktopTimeoutMs);
    QVERIFY(m_window->isVisible());
    QCOMPARE(hostChanges.size(), 1);
    QCOMPARE(hostChanges.at(0).at(0).toBool(), false);
}

QTEST_MAIN(TestTrayMinimise)
#include "TestTrayMinimise.moc"
