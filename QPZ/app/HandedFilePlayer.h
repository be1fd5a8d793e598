#pragma once

#include <QObject>
#include <QString>

class PlaylistModel;
class PlaylistRunner;

// Plays a file that a second start of the program handed over: a playlist is loaded and
// started, a movie is played once as the test button plays one. Whatever plays is stopped
// first; the file is played once that playback has ended, from the event loop rather than
// from inside the ending playback.
class HandedFilePlayer : public QObject
{
    Q_OBJECT

public:
    HandedFilePlayer(PlaylistModel &playlist, PlaylistRunner &runner);

    void Play(const QString &path);

private:
    bool Idle() const;
    void PlayWhenIdle();

    PlaylistModel &m_playlist;
    PlaylistRunner &m_runner;
    QString m_pending; // the file to play next; a later hand-over replaces it
};
