// The tray icon with a StatusNotifierItem host, as Plasma, GNOME's AppIndicator extension and
// waybar are: run on an X display (xvfb-run) with a private session bus (dbus-run-session),
// where the test plays the host's watcher. The host's "activate" brings the hidden window back,
// and so does the host going away.

#include "platform/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <optional>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int BusTimeoutMs = 20000;

// The part of a host's watcher that Qt talks to: it says a host is there and takes the
// registration of items. It answers from a thread of its own, as Qt asks it with blocking calls
// from the main thread.
class FakeStatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

public:
    // Takes the watcher's name on a connection of its own, which Leave closes.
    bool Register()
    {
        m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName);
        return m_bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                    QDBusConnection::ExportScriptableSlots
                                        | QDBusConnection::ExportAllProperties)
            && m_bus.registerService(WatcherService);
    }
    // The host goes, as a panel that ends or crashes.
    void Leave()
    {
        // The connection closes once no copy of it is left.
        m_bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(ConnectionName);
    }

    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_items;
    }

public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString &service)
    {
        const QMutexLocker lock(&m_mutex);
        m_items << service;
    }
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString &) { }

private:
    static inline const QString ConnectionName = QStringLiteral("watcher");
    QDBusConnection m_bus { QString() };
    mutable QMutex m_mutex;
    QStringList m_items;
};

} // namespace

class TestTrayStatusNotifier : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "no session bus: run under dbus-run-session");
        // Before the first icon: Qt chooses the kind of tray once, at that icon.
        m_watcher.moveToThread(&m_watcherThread);
        m_watcherThread.start();
        QVERIFY(m_watcher.Register());
    }

    void cleanupTestCase()
    {
        m_watcherThread.quit();
        m_watcherThread.wait();
    }

    void activateShowsTheWindowAndTheHostsEndToo()
    {
        QWidget window;
        TrayIcon tray;
        QVERIFY(tray.AddTrayIcon(&window, QStringLiteral("QPZ"), false));
        QVERIFY(!window.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_watcher.RegisteredStatusNotifierItems().isEmpty(),
                                 BusTimeoutMs);
        const QString item = m_watcher.RegisteredStatusNotifierItems().constFirst();

        // What the host sends for a click on its icon.
        QDBusMessage activate = QDBusMessage::createMethodCall(
            item, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
        activate << 0 << 0;
        QVERIFY(QDBusConnection::sessionBus().send(activate));
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), BusTimeoutMs);

        // The host goes while the window is hidden: the window comes back, as nothing else
        // could bring it.
        window.hide();
        std::optional<bool> lastAvailable;
        connect(&tray, &TrayIcon::HostAvailableChanged, this,
                [&lastAvailable](bool available) { lastAvailable = available; });
        m_watcher.Leave();
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), BusTimeoutMs);
        QCOMPARE(lastAvailable, std::optional<bool>(false));
    }

private:
    QThread m_watcherThread;
    FakeStatusNotifierWatcher m_watcher;
};

QTEST_MAIN(TestTrayStatusNotifier)
#include "TestTrayStatusNotifier.moc"
