#pragma once

#include "audio/AudioLink.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <chrono>

// Asks the media players on a session bus (services "org.mpris.MediaPlayer2.*") whether one
// of them is playing. The player's own service is not asked: its show is not music. The
// questions go out without waiting and the answers come in with the events, so a player that
// hangs holds up nothing; what it said in the last few seconds stands in for it meanwhile.
class MprisWatcher : public MediaPlayers
{
public:
    MprisWatcher(const QDBusConnection &bus, const QString &ownService);

    void Ask() override;
    bool Answered() const override { return m_pending == 0; }
    // True when some player reported the playback status "Playing" lately, false when players
    // are on the bus but none plays, no value when the bus has no media player (or there is no
    // bus).
    std::optional<bool> Playing() const override;

private:
    using Clock = std::chrono::steady_clock;
    struct Answer
    {
        bool Playing = false;
        Clock::time_point At;
    };

    // Sends a call; done runs with its reply, or with an error when it failed or timed out.
    template<typename Done> void Call(const QDBusMessage &message, Done done);
    void TakePlayerNames(const QStringList &names);
    void AskPlaybackStatus(const QString &player);

    QDBusConnection m_bus;
    QString m_ownService;
    // The media players the bus listed last, and the newest answer of each.
    QStringList m_players;
    QHash<QString, Answer> m_answers;
    // Calls sent and not yet answered; a new question waits until they are.
    int m_pending = 0;
    // Owns the calls' watchers, so none reports to a watcher that has gone.
    QObject m_calls;
};
