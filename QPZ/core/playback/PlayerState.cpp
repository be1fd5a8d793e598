#include "playback/PlayerState.h"

namespace {

// Stores value and runs notify (the part's own signal and Changed) only when it differs.
template<typename T, typename Notify> void Update(T &stored, const T &value, Notify notify)
{
    if (stored == value)
        return;
    stored = value;
    notify();
}

} // namespace

void PlayerState::SetPlaying(bool playing)
{
    Update(m_playing, playing, [&] {
        emit PlayingChanged(playing);
        emit Changed();
    });
}

void PlayerState::SetCurrentEntry(const Entry &entry)
{
    Update(m_current, entry, [&] {
        emit CurrentEntryChanged(entry);
        emit Changed();
    });
}

void PlayerState::SetPlaylistPath(const QString &path)
{
    Update(m_playlistPath, path, [&] { MarkPlaylistChanged(); });
}

void PlayerState::MarkPlaylistChanged()
{
    emit PlaylistChanged();
    emit Changed();
}

void PlayerState::SetOutput(bool on)
{
    Update(m_output, on, [&] {
        emit OutputChanged(on);
        emit Changed();
    });
}

void PlayerState::SetRepeat(bool on)
{
    Update(m_repeat, on, [&] {
        emit RepeatChanged(on);
        emit Changed();
    });
}

void PlayerState::SetShuffle(bool on)
{
    Update(m_shuffle, on, [&] {
        emit ShuffleChanged(on);
        emit Changed();
    });
}

void PlayerState::SetInputMode(int mode)
{
    Update(m_inputMode, mode, [&] {
        emit InputModeChanged(mode);
        emit Changed();
    });
}

void PlayerState::SetNoticeShowing(bool showing)
{
    Update(m_noticeShowing, showing, [&] {
        emit NoticeShowingChanged(showing);
        emit Changed();
    });
}
