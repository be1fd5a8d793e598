// The player's observable state as the app wires it: each part follows the engine, whoever
// changes it (the runner, the remote commands, the settings applied, loading and saving).
#include "PlaybackFixture.h"

#include "app/EngineWiring.h"
#include "config/ConfigRecord.h"
#include "net/RemoteCommands.h"
#include "playback/PlaybackFlags.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"
#include "shell/ApplyConfig.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a row with position, description and file and one repetition; every other field keeps its
// default.
PlaylistEntry MovieRow(const QString &position, const QString &name, const QString &file)
{
    PlaylistEntry entry;
    entry.Position = position;
    entry.Description = name;
    entry.Filename = file;
    entry.Repetitions = QStringLiteral("1");
    return entry;
}

// Runs a remote command as a logged-in client; the login flag is a throwaway local, and the tests
// read the player state rather than the reply.
QString Run(const QString &line, const RemoteActions &actions)
{
    bool loggedIn = true;
    return RunRemoteCommand(line, loggedIn, actions).Reply;
}

} // namespace

class TestPlayerState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_movies.AddMovie(QStringLiteral("a"), 1, 3);
        m_movies.AddMovie(QStringLiteral("b"), 2);
    }

    void init()
    {
        // The globals are reset before each test because a finished runner can leave flags such as
        // StopPlaylist set.
        SetDefaultConfigWithSimulation();
        Config.MoviesDir = m_movies.Path();
        CurrentPlaylistPath.clear();
        StopPlaylist = AbortItem = NextRequested = NextMovieRequested = StopEntry = false;
    }

    void followsThePlayingEntry()
    {
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        // The state reference taken next is owned by services, so it stays valid only while
        // services lives.
        PlayerStateServices services(playlist, runner);
        const PlayerState &state = services.State();
        playlist.Append(
            MovieRow(QStringLiteral("1"), QStringLiteral("Erster"), QStringLiteral("a.qlm")));
        playlist.Append(
            MovieRow(QStringLiteral("2"), QStringLiteral("Zweiter"), QStringLiteral("b.qlm")));
        playlist.SetRepeat(false);
        QList<PlayerState::Entry> entries;
        connect(&state, &PlayerState::CurrentEntryChanged,
                [&](const PlayerState::Entry &entry) { entries.append(entry); });
        QSignalSpy playing(&state, &PlayerState::PlayingChanged);

        // While the first entry plays, it is renamed and a row is put above it: the state
        // names it anew and follows it to its new row.
        RecordingSimulation simulation;
        // Acts only on the first frame, so the rename and the insert happen once, while a.qlm
        // plays.
        simulation.OnFrame = [&](const LedFrame &) {
            if (simulation.Frames.size() != 1)
                return;
            playlist.Replace(0,
                             MovieRow(QStringLiteral("1"), QStringLiteral("Umbenannt"),
                                      QStringLiteral("a.qlm")));
            // The inserted row is unchecked and has no file, so the runner passes over it, and the
            // playing entry shifts to row 1.
            PlaylistEntry above = MovieRow(QStringLiteral("3"), QStringLiteral("Neu"), {});
            above.Checked = false;
            playlist.Insert(0, above);
        };
        runner.TogglePlay();

        // Five updates: the start, the rename in place, the move to row 1, the second entry at row
        // 2 after the shift, and a default entry for the stop.
        const QList<PlayerState::Entry> expected {
            { 0, 1, QStringLiteral("Erster") },
            { 0, 1, QStringLiteral("Umbenannt") },
            { 1, 1, QStringLiteral("Umbenannt") },
            { 2, 2, QStringLiteral("Zweiter") },
            {} // stopped: row -1
        };
        QCOMPARE(entries, expected);
        // Playing changed exactly twice, to true at the start and to false at the end.
        QCOMPARE(playing.count(), 2);
        QCOMPARE(playing[0][0].toBool(), true);
        QCOMPARE(playing[1][0].toBool(), false);
        QVERIFY(!state.Playing());
    }

    void followsTheSwitchesWhoeverSetsThem()
    {
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        PlayerStateServices services(playlist, runner);
        const PlayerState &state = services.State();
        // Remote commands act on the same playlist and runner that the state follows.
        const RemoteActions actions = RemoteActionsFor(playlist, runner);
        QSignalSpy changes(&state, &PlayerState::Changed);

        Run(QStringLiteral("setoutput off"), actions);
        QCOMPARE(state.Output(), false);
        Run(QStringLiteral("setinputmode 1"), actions);
        QCOMPARE(state.InputMode(), 1);
        Run(QStringLiteral("setrepeat off"), actions);
        QCOMPARE(state.Repeat(), false);
        Run(QStringLiteral("setshuffle on"), actions);
        QCOMPARE(state.Shuffle(), true);
        // Four commands each changing a different value give four Changed signals, so each change
        // is reported once.
        QCOMPARE(changes.count(), 4);

        // The settings dialog copies its controls into Config and applies them.
        Config.OutputEnabled = true;
        // Config keeps the input mode by its name, while the state reports it as the index 0.
        Config.InputMode = InputModeNames[0];
        ApplyConfig();
        QCOMPARE(state.Output(), true);
        QCOMPARE(state.InputMode(), 0);
        // Only output and input mode differed from the state, so exactly two more changes follow.
        QCOMPARE(changes.count(), 6);
        // Applying an unchanged configuration tells nobody.
        ApplyConfig();
        QCOMPARE(changes.count(), 6);
    }

    void followsThePlaylistFileAndItsRows()
    {
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        PlayerStateServices services(playlist, runner);
        const PlayerState &state = services.State();
        QSignalSpy playlistChanges(&state, &PlayerState::PlaylistChanged);
        // A playlist file with repeat and shuffle on and a single entry.
        m_movies.Write(QStringLiteral("show.qpp"),
                       "[General]\nRepeat=1\nShuffle=1\nEntryCount=1\n"
                       "[Entry1]\nDescription=Eins\nFilename=a.qlm\n");

        QVERIFY(LoadPlaylist(playlist, m_movies.Path() + QStringLiteral("/show.qpp")));
        QCOMPARE(state.PlaylistPath(), m_movies.Path() + QStringLiteral("/show.qpp"));
        QCOMPARE(state.Shuffle(), true);
        // Loading may report the playlist more than once, so only a lower bound is checked.
        QVERIFY(playlistChanges.count() >= 1);

        // Saved under another name: the path follows, though no row changed.
        playlistChanges.clear();
        QVERIFY(SavePlaylist(playlist, m_movies.Path() + QStringLiteral("/copy.qpp")));
        QCOMPARE(state.PlaylistPath(), m_movies.Path() + QStringLiteral("/copy.qpp"));
        // A save under a new name reports exactly one change, for the path alone.
        QCOMPARE(playlistChanges.count(), 1);

        playlist.SetChecked(0, false);
        // Unchecking a row is reported as a playlist change too.
        QCOMPARE(playlistChanges.count(), 2);
    }

    void followsTheNotice()
    {
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        PlayerStateServices services(playlist, runner);
        QSignalSpy showing(&services.State(), &PlayerState::NoticeShowingChanged);
        // Enqueue returns true when the notice is accepted; it then shows and ends by itself.
        QVERIFY(services.Notices().Enqueue({ QStringLiteral("A"), 200, QStringLiteral("R->L") }));
        // Waits up to 20 s for the notice to start and finish: two signals, true then false.
        QTRY_COMPARE_WITH_TIMEOUT(showing.count(), 2, 20000);
        QCOMPARE(showing[0][0].toBool(), true);
        QCOMPARE(showing[1][0].toBool(), false);
    }

private:
    MovieFolder m_movies;
};

QTEST_MAIN(TestPlayerState)
#include "TestPlayerState.moc"
