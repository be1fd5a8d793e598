#pragma once

#include <QObject>

class NotifyPlayer;
class PlayerState;
class PlaylistModel;
class PlaylistRunner;

// Keeps a PlayerState in step with the engine. The runner, the playlist and the notices signal
// their own changes and are followed here; Config and the playlist file's path have no signal,
// so whoever changes them has FollowConfig or FollowPlaylistPath called (the app plugs them
// into the configuration's hooks and the playlist file's listener).
class PlayerStateFeed : public QObject
{
public:
    PlayerStateFeed(PlayerState &state, const PlaylistRunner &runner, const PlaylistModel &playlist,
                    const NotifyPlayer &notices);

    // Reads Config's output switch and input mode.
    void FollowConfig();
    // Reads CurrentPlaylistPath.
    void FollowPlaylistPath();

private:
    void FollowPlaylistContent();
    void FollowCurrentEntry();

    PlayerState &m_state;
    const PlaylistRunner &m_runner;
    const PlaylistModel &m_playlist;
};
