/*
 * Wires the runner, the playlist model and the notice player to a PlayerState. The constructor
 * connects their signals and then seeds every part once. Whenever the runner, the rows or their
 * switches change, FollowCurrentEntry recomputes the current entry. Config and the playlist path
 * are read only when FollowConfig or FollowPlaylistPath is called.
 */
#include "playback/PlayerStateFeed.h"

#include "config/ConfigRecord.h"
#include "playback/NotifyPlayer.h"
#include "playback/PlayerState.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"
#include "util/TextNumbers.h"

PlayerStateFeed::PlayerStateFeed(PlayerState &state, const PlaylistRunner &runner,
                                 const PlaylistModel &playlist, const NotifyPlayer &notices)
    : m_state(state), m_runner(runner), m_playlist(playlist)
{
    // Starting or stopping changes which entry counts as current, because a stopped runner has the
    // empty entry.
    connect(&runner, &PlaylistRunner::PlayingChanged, this, [this](bool playing) {
        m_state.SetPlaying(playing);
        FollowCurrentEntry();
    });
    connect(&runner, &PlaylistRunner::CurrentRowChanged, this,
            &PlayerStateFeed::FollowCurrentEntry);
    connect(&playlist, &PlaylistModel::RepeatChanged, &state, &PlayerState::SetRepeat);
    connect(&playlist, &PlaylistModel::ShuffleChanged, &state, &PlayerState::SetShuffle);
    // Every change of the rows; the playing entry may have moved, changed or gone with them.
    connect(&playlist, &QAbstractItemModel::modelReset, this,
            &PlayerStateFeed::FollowPlaylistContent);
    connect(&playlist, &QAbstractItemModel::layoutChanged, this,
            &PlayerStateFeed::FollowPlaylistContent);
    connect(&playlist, &QAbstractItemModel::dataChanged, this,
            &PlayerStateFeed::FollowPlaylistContent);
    connect(&playlist, &QAbstractItemModel::rowsInserted, this,
            &PlayerStateFeed::FollowPlaylistContent);
    connect(&playlist, &QAbstractItemModel::rowsRemoved, this,
            &PlayerStateFeed::FollowPlaylistContent);
    connect(&notices, &NotifyPlayer::ShowingChanged, &state, &PlayerState::SetNoticeShowing);

    // Seeds the state with the present values, since the connections above only report later
    // changes. Setters that find the same value stay silent.
    m_state.SetPlaying(runner.IsPlaying());
    m_state.SetRepeat(playlist.Repeat());
    m_state.SetShuffle(playlist.Shuffle());
    m_state.SetNoticeShowing(notices.IsShowing());
    FollowCurrentEntry();
    FollowConfig();
    FollowPlaylistPath();
}

void PlayerStateFeed::FollowConfig()
{
    m_state.SetOutput(Config.OutputEnabled);
    // Anything but "UDP-Port" is the internal generator.
    m_state.SetInputMode(Config.InputMode == InputModeNames[1] ? 1 : 0);
}

void PlayerStateFeed::FollowPlaylistPath()
{
    m_state.SetPlaylistPath(CurrentPlaylistPath);
}

void PlayerStateFeed::FollowPlaylistContent()
{
    FollowCurrentEntry();
    // Marked even when the current entry is unchanged, because rows or their switches may have
    // changed elsewhere in the list.
    m_state.MarkPlaylistChanged();
}

void PlayerStateFeed::FollowCurrentEntry()
{
    // Stopped gives row -1. A row beyond the list, left over after rows were removed, also falls
    // back to the empty entry with Row -1.
    const int row = m_runner.IsPlaying() ? m_runner.CurrentRow() : -1;
    if (row < 0 || row >= m_playlist.Count()) {
        m_state.SetCurrentEntry({});
        return;
    }
    const PlaylistEntry &entry = m_playlist.Entry(row);
    m_state.SetCurrentEntry({ row, LenientInt(entry.Position), entry.Description });
}
