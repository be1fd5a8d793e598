#include "app/HandedFilePlayer.h"

#include "log/DebugLog.h"
#include "playback/PlaybackFlags.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistFile.h"
#include "shell/CommandLine.h"

#include <QFileInfo>
#include <QTimer>

#include <utility>

HandedFilePlayer::HandedFilePlayer(PlaylistModel &playlist, PlaylistRunner &runner)
    : m_playlist(playlist), m_runner(runner)
{
    const auto ended = [this](bool playing) {
        if (!playing)
            PlayWhenIdle();
    };
    connect(&runner, &PlaylistRunner::PlayingChanged, this, ended);
    connect(&runner, &PlaylistRunner::TestPlayingChanged, this, ended);
}

void HandedFilePlayer::Play(const QString &path)
{
    DebugLog(QStringLiteral("Handed over by a second start: ") + path);
    m_pending = path;
    // As the stop button: the display goes dark at once, and a test play inside the playlist
    // ends with it.
    if (m_runner.IsPlaying())
        m_runner.TogglePlay();
    else if (m_runner.IsTestPlaying())
        AbortItem = true;
    PlayWhenIdle();
}

bool HandedFilePlayer::Idle() const
{
    return !m_runner.IsPlaying() && !m_runner.IsTestPlaying();
}

void HandedFilePlayer::PlayWhenIdle()
{
    // Playback ending signals before it has returned; the timer runs after it has.
    QTimer::singleShot(0, this, [this] {
        if (m_pending.isEmpty() || !Idle())
            return;
        const QString path = std::exchange(m_pending, QString());
        if (IsMovieFile(path)) {
            m_runner.TestPlayMovie(path);
            return;
        }
        // The loader passes over a missing file in silence; one the user named is worth a word.
        if (!QFileInfo(path).isFile())
            ReportStatus(PlaylistNotFoundText(path));
        else if (LoadPlaylist(m_playlist, path))
            m_runner.TogglePlay();
    });
}
