/*
 * Runs the playlist inside the call that starts it. TogglePlay resets the shared playback flags
 * and the played marks, then RunPasses walks positions 1..Count of each pass, ChooseRow turns a
 * position into a row, and each checked row goes to PlayEntry with its transition. Clicks handled
 * while an entry waits change only StopPlaylist, AbortItem, NextRequested and NextMovieRequested,
 * which the loop reads between entries. Test plays go through RunTestPlay instead and leave the
 * rows and their marks alone.
 */
#include "playback/PlaylistRunner.h"

#include "display/Transitions.h"
#include "display/modQuarnoleds.h"
#include "log/DebugLog.h"
#include "movies/MovieList.h"
#include "playback/PlaybackFlags.h"
#include "playback/modMain.h"
#include "playlists/EditorValues.h"
#include "playlists/PlaylistModel.h"
#include "timing/Pacing.h"
#include "util/Rnd.h"
#include "util/TextNumbers.h"

#include <algorithm>

int TransitionIndex(const QString &caption)
{
    // QStringList::indexOf gives -1 for a caption that is not in the list.
    return int(TransitionCaptions().indexOf(caption));
}

PlaylistRunner::PlaylistRunner(PlaylistModel &playlist, QObject *parent)
    : QObject(parent), m_playlist(playlist)
{ }

void PlaylistRunner::TogglePlay()
{
    if (m_playing) {
        // The loop further down the call stack ends once its current item notices the flags;
        // the display goes dark now.
        StopPlaylist = true;
        AbortItem = true;
        CurrentFrame.Clear();
        OutputFrame(false, false);
        return;
    }

    // Set before the loop starts, so a click on play that arrives during the nested waits sees
    // m_playing and stops this loop instead of starting a second one.
    SetPlaying(true);
    NextRequested = false;
    AbortItem = false;
    StopPlaylist = false;
    m_playlist.ClearPlayedMarks();
    if (m_playlist.Count() > 0)
        RunPasses();
    // Reached both when the list is done and after a stop, so the current row and the playing
    // state are always reset.
    SetCurrentRow(-1);
    SetPlaying(false);
}

void PlaylistRunner::RunPasses()
{
    // Carried across entries and passes and starts at 0: with captions "Fade", "xyz", "xyz", the
    // second and third entries also play the "Fade" transition.
    quint8 transition = 0; // an entry whose caption names no transition keeps the one before
    for (;;) {
        bool checkedAny = false;
        bool shownAny = false;
        // The rows may change while an entry plays (rows are added or moved), so the count is
        // read anew at every position.
        for (int position = 1; position <= m_playlist.Count(); ++position) {
            const int row = ChooseRow(position);
            // Only shuffle gives -1, once every row is marked played; that ends the pass early.
            if (row < 0)
                break;
            // The request has already ended the previous entry through AbortItem; both flags are
            // cleared so that this entry is not cut off as well.
            if (NextRequested) {
                NextRequested = false;
                AbortItem = false;
            }
            m_playlist.SelectRow(row);
            // Unchecked rows are marked too; otherwise AllPlayed would never become true in
            // shuffle and ChooseRow would keep drawing them.
            m_playlist.SetPlayed(row, true);
            // A copy: the row itself may change while the entry plays.
            const PlaylistEntry entry = m_playlist.Entry(row);
            if (entry.Checked) {
                checkedAny = true;
                const int index = TransitionIndex(entry.Transition);
                if (index >= 0)
                    transition = quint8(index);
                SetCurrentRow(row);
                if (PlayEntry(entry.Filename, entry.Duration, LenientInt(entry.Repetitions),
                              LenientInt(entry.Boost), transition))
                    shownAny = true;
            }
            if (StopPlaylist)
                break;
        }

        // Without a checked row, another pass could never play anything, so the run ends as it
        // does without repeat.
        if (!checkedAny || !m_playlist.Repeat()) {
            StopPlaylist = true;
            return;
        }
        m_playlist.ClearPlayedMarks();
        if (StopPlaylist)
            return;
        if (!shownAny) {
            ReportStatus(QStringLiteral("Kein Eintrag der Playlist konnte abgespielt werden."));
            // The wait also ends early on AbortItem, so "next" cuts the pause short.
            WaitUntil(NowMs() + IdlePassWaitMs, [] { return StopPlaylist || AbortItem; });
            if (StopPlaylist)
                return;
        }
    }
}

// In list order position n is row n-1: position 1 gives row 0.
int PlaylistRunner::ChooseRow(int position) const
{
    const int count = m_playlist.Count();
    if (!m_playlist.Shuffle())
        return position - 1;
    if (m_playlist.AllPlayed())
        return -1;
    // Drawn until an unplayed row comes up: every row once per pass, in random order.
    for (;;) {
        // The clamp keeps the row within 0..count-1 whatever Rnd returns: with count 5 and Rnd()*5
        // = 5.0 the row is 4.
        const int row = std::clamp(int(Rnd() * count), 0, count - 1);
        if (!m_playlist.Entry(row).Played)
            return row;
    }
}

void PlaylistRunner::RequestNext()
{
    // AbortItem ends the entry that plays; NextRequested tells RunPasses that this was a skip
    // rather than a stop.
    NextRequested = true;
    AbortItem = true;
}

void PlaylistRunner::RequestNextMovie()
{
    NextMovieRequested = true;
    AbortItem = true;
}

void PlaylistRunner::ToggleTestPlay(const EditorValues &values)
{
    if (m_testPlaying) {
        AbortItem = true; // the test play further down the call stack ends
        SetTestPlaying(false);
        return;
    }

    // Without a movie-list key the name is empty, and RunTestPlay then plays nothing.
    const std::optional<QString> key = MovieListKey(values.MovieText);
    const QString name = key && *key == QLatin1String("[scroll]") ? ScrollEntryName(values)
                                                                  : key.value_or(QString());
    RunTestPlay(name, LenientInt(values.DurationText), LenientInt(values.RepetitionsText),
                values.Boost, std::max(0, TransitionIndex(values.TransitionText)));
}

void PlaylistRunner::TestPlayMovie(const QString &path)
{
    // Ignored while another test play runs; duration 0 and one repetition, no boost, transition 0.
    if (!m_testPlaying)
        RunTestPlay(path, 0, 1, 0, 0);
}

void PlaylistRunner::RunTestPlay(const QString &name, int duration, int repetitions, int boost,
                                 int transition)
{
    // Clears an AbortItem left over from an earlier stop, which would otherwise end this play at
    // once.
    AbortItem = false;
    SetTestPlaying(true);
    if (!name.isEmpty())
        PlayEntry(name, QString::number(duration), repetitions, boost, quint8(transition));
    SetTestPlaying(false);
}

void PlaylistRunner::SetPlaying(bool playing)
{
    m_playing = playing;
    emit PlayingChanged(playing);
}

void PlaylistRunner::SetCurrentRow(int row)
{
    // A persistent index, so CurrentRow follows the entry when rows are inserted, removed or moved
    // above it.
    m_current = row < 0 ? QPersistentModelIndex() : QPersistentModelIndex(m_playlist.index(row, 0));
    emit CurrentRowChanged();
}

void PlaylistRunner::SetTestPlaying(bool playing)
{
    m_testPlaying = playing;
    emit TestPlayingChanged(playing);
}
