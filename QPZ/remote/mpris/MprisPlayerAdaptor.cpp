/*
 * Answers the player interface's property reads from PlayerState and carries out its commands
 * through RemoteActions. Play, PlayPause and Stop all go through SwitchPlayingLater, which presses
 * the play button from the event loop rather than inside the bus call.
 */
#include "mpris/MprisPlayerAdaptor.h"

#include "playback/PlayerState.h"

#include <QTimer>

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *object, const PlayerState &state,
                                       RemoteActions actions)
    : QDBusAbstractAdaptor(object), m_state(state), m_actions(std::move(actions))
{ }

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    return m_state.Playing() ? QStringLiteral("Playing") : QStringLiteral("Stopped");
}

QVariantMap MprisPlayerAdaptor::Metadata() const
{
    const PlayerState::Entry &entry = m_state.CurrentEntry();
    // A negative Row means there is no current entry, and the empty map tells the desktop there is
    // no track.
    if (entry.Row < 0)
        return {};
    // Track ids are object paths, and the interface reserves those under /org/mpris.
    const QDBusObjectPath trackId(QStringLiteral("/org/qpz/entry/%1").arg(entry.Position));
    return { { QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId) },
             { QStringLiteral("xesam:title"), entry.Name } };
}

bool MprisPlayerAdaptor::CanGoNext() const
{
    return m_state.Playing();
}

void MprisPlayerAdaptor::Play()
{
    SwitchPlayingLater(true);
}

void MprisPlayerAdaptor::PlayPause()
{
    SwitchPlayingLater(!m_state.Playing());
}

void MprisPlayerAdaptor::Stop()
{
    SwitchPlayingLater(false);
}

void MprisPlayerAdaptor::Next()
{
    // Next is ignored while the show is stopped, and when no NextEntry action was given.
    if (CanGoNext() && m_actions.NextEntry)
        m_actions.NextEntry();
}

void MprisPlayerAdaptor::SwitchPlayingLater(bool on)
{
    QTimer::singleShot(0, this, [this, on] {
        // The state is read when the timer fires, not when the request came in, so a request
        // already met by then presses nothing.
        if (m_actions.IsPlaying && m_actions.TogglePlay && m_actions.IsPlaying() != on)
            m_actions.TogglePlay();
    });
}
