#pragma once

#include <QObject>
#include <QString>

// What the player shows and how it is switched, as one observable value for everything that
// drives the player from outside (line remote, web remote, MQTT, the desktop's media controls).
// The engine sets each part where it changes, whoever caused the change; a setter that changes
// nothing emits nothing, so listeners may answer every signal with a full state message.
class PlayerState : public QObject
{
    Q_OBJECT

public:
    // The current entry: its row in the playlist (0-based), its 1-based position (the number in
    // the list's "Pos." column, which stays with the entry when rows move) and its name.
    struct Entry
    {
        int Row = -1;
        int Position = 0;
        QString Name;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    using QObject::QObject;

    bool Playing() const { return m_playing; }
    // Row -1 while nothing plays.
    const Entry &CurrentEntry() const { return m_current; }
    const QString &PlaylistPath() const { return m_playlistPath; }
    bool Output() const { return m_output; }
    bool Repeat() const { return m_repeat; }
    bool Shuffle() const { return m_shuffle; }
    // 0: the internal generator, 1: frames from the UDP port.
    int InputMode() const { return m_inputMode; }
    bool NoticeShowing() const { return m_noticeShowing; }

    void SetPlaying(bool playing);
    void SetCurrentEntry(const Entry &entry);
    void SetPlaylistPath(const QString &path);
    // The playlist's rows or their switches changed (the path may have stayed the same).
    void MarkPlaylistChanged();
    void SetOutput(bool on);
    void SetRepeat(bool on);
    void SetShuffle(bool on);
    void SetInputMode(int mode);
    void SetNoticeShowing(bool showing);

signals:
    void PlayingChanged(bool playing);
    void CurrentEntryChanged(const PlayerState::Entry &entry);
    void PlaylistChanged();
    void OutputChanged(bool on);
    void RepeatChanged(bool on);
    void ShuffleChanged(bool on);
    void InputModeChanged(int mode);
    void NoticeShowingChanged(bool showing);
    // After any of the signals above, for listeners that send the whole state.
    void Changed();

private:
    bool m_playing = false;
    Entry m_current;
    QString m_playlistPath;
    bool m_output = true;
    bool m_repeat = false;
    bool m_shuffle = false;
    int m_inputMode = 0;
    bool m_noticeShowing = false;
};
