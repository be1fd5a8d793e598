#include "platform/TrayHostWatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
// An XEmbed tray gives no word when it goes; asking the X server for it is cheap.
constexpr int XEmbedPollMs = 2000;
// The watcher answers at once when it is there at all.
constexpr int WatcherAnswerMs = 2000;

// The rule Qt decides by: the watcher is on the bus and a host has registered with it.
bool StatusNotifierHostRegistered(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(WatcherService))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        WatcherService, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, WatcherAnswerMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

} // namespace

TrayHostWatch::TrayHostWatch(QObject *parent) : QObject(parent) { }

void TrayHostWatch::Start()
{
    if (m_watcher || m_poll)
        return;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    m_statusNotifier = StatusNotifierHostRegistered(bus);
    m_available = QSystemTrayIcon::isSystemTrayAvailable();
    if (m_statusNotifier) {
        // Qt registers the icon again with a watcher that comes back (a restarted panel).
        m_watcher = new QDBusServiceWatcher(WatcherService, bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                [this] { SetAvailable(false); });
        connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this,
                [this] { SetAvailable(true); });
        return;
    }
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this,
            [this] { SetAvailable(QSystemTrayIcon::isSystemTrayAvailable()); });
    m_poll->start(XEmbedPollMs);
}

void TrayHostWatch::SetAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    emit AvailableChanged(available);
}
