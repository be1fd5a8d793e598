// The remote control in-process, on a port of its own: the command tables against recorded
// actions, the line buffer, the slots, toggleplay's late reply and the bounds that keep a
// client from holding memory or connections.
#include "RemoteClient.h"

#include "../common/HostileFiles.h"
#include "../common/Recorders.h"
#include "line/RemoteControl.h"
#include "playlists/IniDocument.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"
#include "shell/CommandLine.h"
#include "timing/FrameTimingReport.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace {

// Expected greeting text, built from ReleaseVersion(); when a password is required the
// LoginRequest line follows it, as loginTable checks.
QByteArray Greeting()
{
    return "QuarnoPlayer ZORVIK Version " + ReleaseVersion().toLatin1()
        + " TCP/IP remote interface ready.\r\nEnter 'help' for a list of commands\r\n";
}

} // namespace

class TestRemoteControl : public QObject
{
    Q_OBJECT

private:
    // Each recorded action appends one text line here, which the command rows compare against
    // their "calls" column.
    QStringList m_calls;
    bool m_playing = false;
    std::unique_ptr<RemoteControl> m_remote;
    // Created before the remote in init and reset after it in cleanup, so the log outlives the
    // service and catches lines such as "WSK 1: noop" and "Loaded WSK 2".
    std::unique_ptr<RecordingLog> m_log;

    // Actions that only record their name and argument; the bool of Repeat and Shuffle is
    // formatted as a number, so the rows expect "Repeat 0" or "Repeat 1".
    RemoteActions RecordingActions()
    {
        RemoteActions actions;
        actions.IsPlaying = [this] { return m_playing; };
        actions.TogglePlay = [this] { m_calls << "TogglePlay"; };
        actions.NextEntry = [this] { m_calls << "NextEntry"; };
        actions.NextMovie = [this] { m_calls << "NextMovie"; };
        actions.SetRepeat = [this](bool on) { m_calls << QStringLiteral("Repeat %1").arg(on); };
        actions.SetShuffle = [this](bool on) { m_calls << QStringLiteral("Shuffle %1").arg(on); };
        actions.LoadPlaylist = [this](const QString &path) { m_calls << "Load " + path; };
        return actions;
    }
    // The service is built with port 0 and listens on a free one, read back here.
    quint16 Port() const { return m_remote->ListeningPort(); }
    // A client that has read its greeting.
    std::unique_ptr<RemoteClient> Connect()
    {
        // The greeting's last line depends on Config at call time, so a test must set
        // RemotePasswordRequired before it connects.
        auto client = std::make_unique<RemoteClient>(Port());
        const QByteArray ending = Config.RemotePasswordRequired ? LoginRequest : "commands\r\n";
        client->ReceiveThrough(ending);
        return client;
    }

private slots:
    // Defaults come first, so no test sees the Config changes of the one before.
    void init()
    {
        SetDefaultConfig();
        m_calls.clear();
        m_playing = false;
        m_log = std::make_unique<RecordingLog>();
        m_remote = std::make_unique<RemoteControl>(RecordingActions(), 0);
        QVERIFY(m_remote->Listen());
    }
    void cleanup()
    {
        m_remote.reset();
        m_log.reset();
    }

    void greetingAndHelp()
    {
        RemoteClient client(Port());
        // Without a password the greeting ends with the "commands" line and no login request
        // follows.
        QCOMPARE(client.ReceiveThrough("commands\r\n"), Greeting());
        // The help reply is read up to "(.qpp optional)", the end of its last line.
        QCOMPARE(client.Ask("help", "(.qpp optional)\r\n"), HelpReply());
    }

    void commands_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("output");
        QTest::addColumn<QString>("inputMode");
        // inputMode column: the mode Config holds after the command; "unchanged" is the marker the
        // test stores first, so it remains when a command leaves the mode alone.
        const QString internal = InputModeNames[0];
        const QString same = QStringLiteral("unchanged");
        const QString udp = InputModeNames[1];
        QTest::newRow("noop") << QByteArray("noop") << QByteArray("Keeping connection alive!")
                              << QStringList() << true << same;
        QTest::newRow("setoutput off")
            << QByteArray("setoutput off") << QByteArray("Output is now off") << QStringList()
            << false << same;
        // The word is lowercased, but "off" is looked for as written.
        QTest::newRow("SETOUTPUT OFF")
            << QByteArray("SETOUTPUT OFF") << QByteArray("Output is now on") << QStringList()
            << true << same;
        // The number indexes InputModeNames; 1 selects "UDP-Port".
        QTest::newRow("setinputmode 1")
            << QByteArray("setinputmode 1") << QByteArray("Inputmode is now 'UDP-Port'")
            << QStringList() << true << udp;
        // Without a number the mode becomes InputModeNames[0].
        QTest::newRow("setinputmode alone")
            << QByteArray("setinputmode") << QByteArray("Inputmode is now 'Internem Generator'")
            << QStringList() << true << internal;
        // 12 is out of range: the reply says so and the marker mode stays.
        QTest::newRow("setinputmode 12")
            << QByteArray("setinputmode 12") << QByteArray("Invalid input-code") << QStringList()
            << true << same;
        QTest::newRow("next movie") << QByteArray("next movie") << QByteArray("Next movie selected")
                                    << QStringList { "NextMovie" } << true << same;
        // "Movie" with a capital is not taken as "movie": the next playlist entry is chosen
        // instead of the next movie.
        QTest::newRow("next Movie")
            << QByteArray("next Movie") << QByteArray("Next playlist entry selected")
            << QStringList { "NextEntry" } << true << same;
        QTest::newRow("setrepeat off")
            << QByteArray("setrepeat off") << QByteArray("Repeat is now off")
            << QStringList { "Repeat 0" } << true << same;
        QTest::newRow("setrepeat on")
            << QByteArray("setrepeat on") << QByteArray("Repeat is now on")
            << QStringList { "Repeat 1" } << true << same;
        QTest::newRow("setshuffle off")
            << QByteArray("setshuffle off") << QByteArray("Shuffle is now off")
            << QStringList { "Shuffle 0" } << true << same;
        // Without an argument shuffle is switched on.
        QTest::newRow("setshuffle") << QByteArray("setshuffle") << QByteArray("Shuffle is now on")
                                    << QStringList { "Shuffle 1" } << true << same;
        // With no password required, "login" is no command at all.
        QTest::newRow("login without password")
            << QByteArray("login x") << QByteArray("Unknown command!") << QStringList() << true
            << same;
        // Neither the name nor the name with ".qpp" exists, so LoadPlaylist is never called and
        // the reply names the ".qpp" path.
        QTest::newRow("loadplaylist missing")
            << QByteArray("loadplaylist /nonexistent/show")
            << QByteArray("Playlist '/nonexistent/show.qpp' not found!") << QStringList() << true
            << same;
    }
    void commands()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, inputMode);
        // Set before connecting so any row that changes no mode still reads the marker afterwards.
        Config.InputMode = QStringLiteral("unchanged");
        auto client = Connect();
        QFETCH(QByteArray, reply);
        QCOMPARE(client->Ask(line), reply + "\r\n");
        QTEST(m_calls, "calls");
        // Defaults have output on; only "setoutput off" turns it off.
        QTEST(Config.OutputEnabled, "output");
        QCOMPARE(Config.InputMode, inputMode);
        // Each command is logged exactly once under slot 1, as typed, case included.
        QCOMPARE(m_log->Lines.filter("WSK 1: "), QStringList { "WSK 1: " + line });
    }

    // "stats" answers the frame timing, one line per producer, the UDP input's dropped
    // frames and the LED packets it refused, and stays out of the help.
    void statsAnswersFrameTiming()
    {
        // Clears counts left by other tests; two scroll-text frames are recorded, only the second
        // with an interval error of 0.5 ms, so the median and p99 both come out as 0.50 ms.
        ResetFrameTiming();
        RecordFrameTiming(FrameProducer::ScrollText, 2.5, {});
        RecordFrameTiming(FrameProducer::ScrollText, 0.0, 0.5);
        auto client = Connect();
        // The reply is read through " bad header", the end of its last line.
        const QByteArray reply = client->Ask("stats", " bad header\r\n");
        // Seven lines in all; the movie line comes first.
        QCOMPARE(reply.count("\r\n"), 7);
        QVERIFY(
            reply.contains("\r\nUDP input dropped: 0 superseded frames\r\nLED input refused: "));
        QVERIFY(reply.startsWith("movie: 0 frames, 0 late"));
        QVERIFY(reply.contains("\r\nscroll text: 2 frames, 1 late, interval error median 0.50 ms, "
                               "p99 0.50 ms\r\n"));
        QVERIFY(!HelpReply().contains("stats"));
        // Reset again so later tests start with no timing recorded.
        ResetFrameTiming();
    }

    // Two lines in one piece are one command line, which matches nothing.
    void linesArrivingTogetherAreOneCommand()
    {
        auto client = Connect();
        // The CRLF inside the piece does not split it, so "noop\r\nhelp" is looked up as one word.
        QCOMPARE(client->Ask("noop\r\nhelp"), "Unknown command!\r\n");
    }

    // A terminal in character mode: one key per packet, backspaces edit the line.
    void characterModeWithBackspaces()
    {
        auto client = Connect();
        client->Socket().setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Two backspaces remove the two x, so the line becomes "noop", as the log then shows.
        for (const char key : QByteArray("nxx\b\boop\r\n")) {
            client->Say(QByteArray(1, key));
            QTest::qWait(2);
        }
        QCOMPARE(client->ReceiveThrough("\r\n"), "Keeping connection alive!\r\n");
        QCOMPARE(m_log->Lines.filter("WSK 1: "), QStringList { "WSK 1: noop" });
    }

    // The name as given, else with ".qpp". A file that is there is reported loaded even when
    // the loader refuses it (too large here): the playlist stays and ".qpp" is not tried.
    void loadPlaylist_data()
    {
        QTest::addColumn<QString>("name");
        // The reply holds %1, replaced by the temporary folder's path before comparing.
        QTest::addColumn<QString>("reply"); // %1: the folder
        QTest::addColumn<QString>("firstRow"); // the playlist's first row afterwards
        QTest::newRow("name, then .qpp") << "show"
                                         << "Playlist '%1/show.qpp' loaded"
                                         << "Show";
        QTest::newRow("the name as given") << "plain"
                                           << "Playlist '%1/plain' loaded"
                                           << "Plain";
        // "huge" exists, so ".qpp" is not tried though huge.qpp is there; the loader refuses the
        // file and the kept row stays.
        QTest::newRow("refused file") << "huge"
                                      << "Playlist '%1/huge' loaded"
                                      << "kept";
        QTest::newRow("missing") << "nichts"
                                 << "Playlist '%1/nichts.qpp' not found!"
                                 << "kept";
    }
    void loadPlaylist()
    {
        QFETCH(QString, name);
        QFETCH(QString, reply);
        QTemporaryDir folder;
        // Writes a one-entry playlist whose Description names the file, so the first row tells
        // which file was loaded.
        const auto playlistFile = [&](const QString &file, const QString &description) {
            QFile out(folder.filePath(file));
            return out.open(QIODevice::WriteOnly)
                && out.write("[General]\nEntryCount=1\n[Entry1]\nDescription="
                             + description.toLatin1() + "\n")
                > 0;
        };
        QVERIFY(playlistFile("show.qpp", "Show"));
        QVERIFY(playlistFile("plain", "Plain"));
        QVERIFY(playlistFile("huge.qpp", "Huge"));
        // A sparse file of IniDocument::MaxFileSize bytes, enough for the loader to refuse it.
        QVERIFY(MakeSparseFile(folder.filePath("huge"), IniDocument::MaxFileSize));
        PlaylistModel playlist;
        // A known row that marks the playlist as left alone when no load replaces it.
        PlaylistEntry kept;
        kept.Description = QStringLiteral("kept");
        playlist.Append(kept);
        RemoteActions actions = RecordingActions();
        // The real loader works on the model here instead of a recording, so the rows show what a
        // load does.
        actions.LoadPlaylist = [&playlist](const QString &path) { LoadPlaylist(playlist, path); };
        m_remote = std::make_unique<RemoteControl>(actions, 0);
        QVERIFY(m_remote->Listen());
        RecordingStatus status;

        auto client = Connect();
        QCOMPARE(client->Ask("loadplaylist " + folder.filePath(name).toUtf8()),
                 reply.arg(folder.path()).toUtf8() + "\r\n");
        // Each row ends with a single entry: either the loaded file's or the kept one.
        QCOMPARE(playlist.Count(), 1);
        QTEST(playlist.Entry(0).Description, "firstRow");
    }

    void loginTable()
    {
        Config.RemotePasswordRequired = true;
        Config.RemotePassword = QStringLiteral("Geheim 1");
        RemoteClient client(Port());
        QCOMPARE(client.ReceiveThrough(LoginRequest), Greeting() + LoginRequest);
        // Before login only noop is answered; help and other commands get the login request.
        QCOMPARE(client.Ask("noop"), "Keeping connection alive!\r\n");
        QCOMPARE(client.Ask("help"), LoginRequest);
        QCOMPARE(client.Ask("setoutput off"), LoginRequest);
        // The password is compared case-sensitively, so "geheim 1" fails against "Geheim 1".
        QCOMPARE(client.Ask("login geheim 1"), "Authentication failed!\r\n");
        // Without a space the whole line is the password.
        Config.RemotePassword = QStringLiteral("login");
        // The whole line "LOGIN" is the password tried, and it differs in case from "login".
        QCOMPARE(client.Ask("LOGIN"), "Authentication failed!\r\n");
        QCOMPARE(client.Ask("login"), "Authentication successful!\r\n");
        QCOMPARE(client.Ask("setoutput off"), "Output is now off\r\n");
        // Once logged in, "login" is no longer a known command.
        QCOMPARE(client.Ask("login login"), "Unknown command!\r\n");
        QVERIFY(!Config.OutputEnabled);

        // A new connection starts locked again.
        auto second = Connect();
        // A second client must log in on its own; slot 1's login does not carry over.
        QCOMPARE(second->Ask("setoutput on"), LoginRequest);
    }

    void exitSendsBothLinesThenCloses()
    {
        Config.RemotePasswordRequired = true;
        auto client = Connect();
        client->Say("exit\r\n");
        QVERIFY(client->WaitClosed());
        // Both lines arrive before the close, and the slot is unloaded afterwards.
        QCOMPARE(client->Pending(), "Closing connection...\r\nGoodbye!\r\n");
        QTRY_VERIFY(m_log->Lines.contains("Unloaded WSK 1"));
    }

    void slotsAreReusedAndTheHighestReleased()
    {
        auto first = Connect();
        auto second = Connect();
        auto third = Connect();
        // Three clients give a slot count of 4.
        QCOMPARE(m_remote->SlotCount(), 4);
        second.reset();
        QTRY_VERIFY(m_log->Lines.contains("Closed WSK 2"));
        // Slot 2 is free but not the highest, so the count stays.
        QCOMPARE(m_remote->SlotCount(), 4);
        auto fourth = Connect();
        QCOMPARE(fourth->Ask("noop"), "Keeping connection alive!\r\n");
        // The fourth client took the freed slot 2.
        QVERIFY(m_log->Lines.contains("WSK 2: noop"));
        third.reset();
        QTRY_VERIFY(m_log->Lines.contains("Unloaded WSK 3"));
        // Slot 3 was the highest, so releasing it lowers the count to 3.
        QCOMPARE(m_remote->SlotCount(), 3);
        QCOMPARE(m_log->Lines.filter("Loaded WSK"),
                 QStringList({ "Loaded WSK 1", "Loaded WSK 2", "Loaded WSK 3", "Loaded WSK 2" }));
    }

    // Starting playback runs the playlist inside the call; the connections go on being served
    // meanwhile (the stand-in playback below talks to the service from inside), and the reply
    // comes when the call returns.
    void togglePlayRepliesWhenPlaybackReturns()
    {
        std::unique_ptr<RemoteClient> first;
        QByteArray servedWhilePlaying;
        QByteArray stopReply;
        bool stopRequested = false;
        RemoteActions actions = RecordingActions();
        actions.TogglePlay = [&] {
            if (m_playing) {
                stopRequested = true;
                return;
            }
            m_playing = true;
            // Asked from inside TogglePlay: the answer shows connections are served while the call
            // runs.
            servedWhilePlaying = first->Ask("noop");
            auto second = Connect();
            // With m_playing set, this second toggleplay only requests the stop and returns, so
            // its reply comes at once.
            stopReply = second->Ask("toggleplay");
            // Ends on its own should the stop never come, so a failure cannot hang the test.
            (void)QTest::qWaitFor([&] { return stopRequested; }, 10000);
            m_playing = false;
        };
        m_remote = std::make_unique<RemoteControl>(actions, 0);
        QVERIFY(m_remote->Listen());

        first = Connect();
        // The first client's reply comes only after the action has returned.
        QCOMPARE(first->Ask("toggleplay"), "New state: Wiedergabe\r\n");
        QCOMPARE(servedWhilePlaying, "Keeping connection alive!\r\n");
        QCOMPARE(stopReply, "New state: Stop\r\n");
        QVERIFY(stopRequested);
    }

    // A client starts playback and leaves; its slot, the highest, is released, and the next
    // client gets it again. When playback returns, the late reply must not go to that client.
    void lateToggleReplyNeverReachesTheSlotsNextClient()
    {
        std::unique_ptr<RemoteClient> first;
        std::unique_ptr<RemoteClient> second;
        QByteArray stopReply;
        bool stopRequested = false;
        RemoteActions actions = RecordingActions();
        actions.TogglePlay = [&] {
            if (m_playing) {
                stopRequested = true;
                return;
            }
            m_playing = true;
            first.reset();
            (void)QTest::qWaitFor([&] { return m_log->Lines.contains("Unloaded WSK 1"); }, 10000);
            second = Connect();
            // Served while the first client's TogglePlay is still running.
            stopReply = second->Ask("toggleplay");
            (void)QTest::qWaitFor([&] { return stopRequested; }, 10000);
            m_playing = false;
        };
        m_remote = std::make_unique<RemoteControl>(actions, 0);
        QVERIFY(m_remote->Listen());

        first = Connect();
        first->Say("toggleplay\r\n");
        QTRY_VERIFY(stopRequested && !m_playing);
        // Slot 1 is loaded twice: once for the first client, once for the second.
        QCOMPARE(m_log->Lines.filter("Loaded WSK"),
                 QStringList({ "Loaded WSK 1", "Loaded WSK 1" }));
        QCOMPARE(stopReply, "New state: Stop\r\n");
        // A late reply would have been written before this one.
        QCOMPARE(second->Ask("noop"), "Keeping connection alive!\r\n");
    }

    void boundsOfLinesConnectionsAndIdleLogins()
    {
        RemoteControl::Limits limits;
        // Small limits so the test reaches each of them quickly.
        limits.MaxLineBytes = 1000;
        limits.MaxConnections = 2;
        limits.LoginIdleMs = 200;
        m_remote->SetLimits(limits);

        auto chatty = Connect();
        // 1001 bytes with no line feed exceed MaxLineBytes.
        chatty->Say(QByteArray(1001, 'x'));
        QVERIFY(chatty->WaitClosed());
        QCOMPARE(chatty->Pending(), "Line too long, closing connection.\r\n");

        auto first = Connect();
        auto second = Connect();
        // Both slots are taken, so this third connection is told so and closed.
        RemoteClient refused(Port());
        QVERIFY(refused.WaitClosed());
        QCOMPARE(refused.Pending(), "Too many connections, please try again later.\r\n");
        QCOMPARE(first->Ask("noop"), "Keeping connection alive!\r\n");

        // Only connections that have to log in are dropped when idle.
        first.reset();
        second.reset();
        // Waits until both slots are free before the idle checks.
        QTRY_VERIFY(m_log->Lines.contains("Unloaded WSK 2"));
        auto open = Connect();
        // Twice LoginIdleMs; without a password the idle client is still served.
        QTest::qWait(400);
        QCOMPARE(open->Ask("noop"), "Keeping connection alive!\r\n");
        Config.RemotePasswordRequired = true;
        // This client has to log in and sends nothing, so it is dropped after LoginIdleMs.
        auto locked = Connect();
        QVERIFY(locked->WaitClosed());
        QCOMPARE(locked->Pending(), "Login timed out, closing connection.\r\n");
    }

    void takenPortIsReported()
    {
        // Catches the message the service shows instead of a real message box.
        RecordingMessages messages;
        QTcpServer holder;
        // Holding the port on any address makes the service's Listen on it fail.
        QVERIFY(holder.listen(QHostAddress::Any, 0));
        RemoteControl remote(RecordingActions(), holder.serverPort());
        QVERIFY(!remote.Listen());
        // One critical message, naming the taken port.
        QCOMPARE(messages.Texts,
                 QStringList { "Der Port für Remote-Steuerung ("
                               + QString::number(holder.serverPort())
                               + ") ist bereits belegt.\r\nMöglicherweise läuft bereits eine "
                                 "Instanz des QPZ." });
        QCOMPARE(messages.Icons, QList<MessageIcon> { MessageIcon::Critical });
    }
};

QTEST_GUILESS_MAIN(TestRemoteControl)
#include "TestRemoteControl.moc"
