/*
 * Finds out, without blocking, whether any media player on the bus is playing. Ask lists the bus
 * names. The reply rebuilds the player list, drops the answers of players that have gone, and asks
 * each player for its PlaybackStatus. Each status reply is stored with the time it came. Every
 * call counts in m_pending, so Ask does nothing until the last round has been answered or has
 * timed out, and Playing reads only the stored answers.
 */
#include "platform/MprisWatcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

const QString PlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
// A player that hangs is given up after this; its call no longer holds up the next question.
constexpr int CallTimeoutMs = 2000;
// How long an answer stands in for a player that has not answered the newest question.
constexpr auto AnswerLifetime = std::chrono::seconds(5);

} // namespace

MprisWatcher::MprisWatcher(const QDBusConnection &bus, const QString &ownService)
    : m_bus(bus), m_ownService(ownService)
{ }

template<typename Done> void MprisWatcher::Call(const QDBusMessage &message, Done done)
{
    // The count falls in the finished handler before done runs. The status calls that done sends
    // raise it again before control returns to the event loop, so Answered stays false from
    // ListNames until the last status reply.
    ++m_pending;
    // m_calls owns each watcher and is the handler's context, so nothing runs after this object is
    // gone.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, CallTimeoutMs), &m_calls);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_calls,
                     [this, done](QDBusPendingCallWatcher *finished) {
                         --m_pending;
                         finished->deleteLater();
                         done(finished->reply());
                     });
}

void MprisWatcher::Ask()
{
    if (!m_bus.isConnected() || m_pending > 0)
        return;
    Call(QDBusMessage::createMethodCall(
             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")),
         [this](const QDBusMessage &reply) {
             if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                 TakePlayerNames(reply.arguments().constFirst().toStringList());
         });
}

void MprisWatcher::TakePlayerNames(const QStringList &names)
{
    // The list is rebuilt on every round, and the program's own service is left out.
    m_players.clear();
    for (const QString &name : names) {
        if (name.startsWith(PlayerPrefix) && name != m_ownService)
            m_players.append(name);
    }
    // A player that has left the bus plays no more.
    for (auto answer = m_answers.begin(); answer != m_answers.end();)
        answer = m_players.contains(answer.key()) ? std::next(answer) : m_answers.erase(answer);
    for (const QString &player : std::as_const(m_players))
        AskPlaybackStatus(player);
}

void MprisWatcher::AskPlaybackStatus(const QString &player)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        player, QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
    Call(get, [this, player](const QDBusMessage &reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        const QString status
            = reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
        // A failed reply keeps the previous answer, which counts until it is older than
        // AnswerLifetime.
        m_answers.insert(player, { status == QLatin1String("Playing"), Clock::now() });
    });
}

std::optional<bool> MprisWatcher::Playing() const
{
    const Clock::time_point now = Clock::now();
    for (const Answer &answer : m_answers) {
        // A "Playing" answer from 3 s ago gives true, while one from 6 s ago is ignored.
        if (answer.Playing && now - answer.At < AnswerLifetime)
            return true;
    }
    // Players listed with no recent "Playing" answer give false. No players listed, as before the
    // first ListNames reply, gives no value.
    return m_players.isEmpty() ? std::nullopt : std::optional<bool>(false);
}
