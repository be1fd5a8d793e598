/*
 * Setters of the observable player state. Each one stores a new value only when it differs from
 * the stored one, then emits that part's own signal followed by Changed, so repeating a value
 * emits nothing.
 */
#include "playback/PlayerState.h"

// The member-function pointer picks the part's signal. Argument is the signal's parameter type and
// may differ from T: Entry arrives as a const reference, the switches as plain values.
template<typename T, typename Argument>
void PlayerState::Update(T &stored, const T &value, void (PlayerState::*changed)(Argument))
{
    if (stored == value)
        return;
    stored = value;
    emit(this->*changed)(value);
    emit Changed();
}

void PlayerState::SetPlaying(bool playing)
{
    Update(m_playing, playing, &PlayerState::PlayingChanged);
}

void PlayerState::SetCurrentEntry(const Entry &entry)
{
    Update(m_current, entry, &PlayerState::CurrentEntryChanged);
}

void PlayerState::SetPlaylistPath(const QString &path)
{
    // The path has no signal of its own. A new path is reported as a playlist change, with
    // PlaylistChanged and Changed.
    if (m_playlistPath == path)
        return;
    m_playlistPath = path;
    MarkPlaylistChanged();
}

void PlayerState::MarkPlaylistChanged()
{
    emit PlaylistChanged();
    emit Changed();
}

void PlayerState::SetOutput(bool on)
{
    Update(m_output, on, &PlayerState::OutputChanged);
}

void PlayerState::SetRepeat(bool on)
{
    Update(m_repeat, on, &PlayerState::RepeatChanged);
}

void PlayerState::SetShuffle(bool on)
{
    Update(m_shuffle, on, &PlayerState::ShuffleChanged);
}

void PlayerState::SetInputMode(int mode)
{
    Update(m_inputMode, mode, &PlayerState::InputModeChanged);
}

void PlayerState::SetNoticeShowing(bool showing)
{
    Update(m_noticeShowing, showing, &PlayerState::NoticeShowingChanged);
}
