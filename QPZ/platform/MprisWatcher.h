#pragma once

#include <QDBusConnection>

#include <optional>

// Asks the media players on a session bus (services "org.mpris.MediaPlayer2.*") whether one
// of them is playing. The player's own service is not asked: its show is not music.
class MprisWatcher
{
public:
    MprisWatcher(const QDBusConnection &bus, const QString &ownService);

    // True when some player reports the playback status "Playing", false when players answer
    // but none plays, no value when the bus has no media player (or there is no bus).
    std::optional<bool> MediaPlayerPlaying() const;

private:
    QDBusConnection m_bus;
    QString m_ownService;
};
