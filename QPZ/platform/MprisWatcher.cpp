#include "platform/MprisWatcher.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString PlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
// The question is asked as an entry starts, on the GUI thread: a player that hangs must not
// hold the show for long.
constexpr int CallTimeoutMs = 300;

} // namespace

MprisWatcher::MprisWatcher(const QDBusConnection &bus, const QString &ownService)
    : m_bus(bus), m_ownService(ownService)
{ }

std::optional<bool> MprisWatcher::MediaPlayerPlaying() const
{
    if (!m_bus.isConnected())
        return std::nullopt;
    const QDBusMessage names = m_bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                       QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"),
                                       QStringLiteral("ListNames")),
        QDBus::Block, CallTimeoutMs);
    if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty())
        return std::nullopt;

    bool anyPlayer = false;
    for (const QString &name : names.arguments().constFirst().toStringList()) {
        if (!name.startsWith(PlayerPrefix) || name == m_ownService)
            continue;
        anyPlayer = true;
        QDBusMessage get = QDBusMessage::createMethodCall(
            name, QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player")
            << QStringLiteral("PlaybackStatus");
        const QDBusMessage status = m_bus.call(get, QDBus::Block, CallTimeoutMs);
        if (status.type() == QDBusMessage::ReplyMessage && !status.arguments().isEmpty()
            && status.arguments().constFirst().value<QDBusVariant>().variant().toString()
                == QLatin1String("Playing"))
            return true;
    }
    return anyPlayer ? std::optional<bool>(false) : std::nullopt;
}
