// The web remote of the real program, driven over loopback: every endpoint with its errors,
// the live view, a notification during a movie, and who may listen where.
#include "../net/RemoteClient.h"
#include "PlayerUnderTest.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <sys/ptrace.h>
#include <sys/wait.h>

namespace {

// Timeout in milliseconds shared by every QTRY wait and every socket wait in this file, so slow
// starts of the program under test do not fail a check.
constexpr int WaitMs = 20000;

// Eight rows of 18 characters with '#' only at both ends of the first and last row. It is accepted
// as a frame while the UDP input mode is on, and refused with 409 while the generators are in use.
const QByteArray LitCorners = R"({"rows":["#................#","..................",
    "..................","..................","..................","..................",
    "..................","#................#"]})";

// Holds one thread of a child process still (the main thread's id is the process id), as a
// blocking call would, and lets it go on when it leaves the scope.
class FrozenThread
{
public:
    // The thread counts as frozen only if seizing, interrupting and waiting for its stop all
    // succeed; the && chain skips the later calls once one fails. __WALL lets waitpid see the stop
    // of a thread as well as of a whole process.
    explicit FrozenThread(qint64 thread) : m_thread(pid_t(thread))
    {
        m_frozen = ptrace(PTRACE_SEIZE, m_thread, nullptr, nullptr) == 0
            && ptrace(PTRACE_INTERRUPT, m_thread, nullptr, nullptr) == 0
            && waitpid(m_thread, nullptr, __WALL) == m_thread;
    }
    // Letting go in the destructor means a failing QVERIFY, which returns early from the test
    // function, still leaves the program running.
    ~FrozenThread() { LetGo(); }
    bool Frozen() const { return m_frozen; }
    // Can be called more than once: it detaches only while frozen and then clears the flag, so the
    // destructor after an explicit LetGo does nothing.
    void LetGo()
    {
        if (m_frozen)
            ptrace(PTRACE_DETACH, m_thread, nullptr, nullptr);
        m_frozen = false;
    }

private:
    // Thread id as handed in; for the main thread this is the process id.
    pid_t m_thread;
    // True between a successful freeze and LetGo.
    bool m_frozen = false;
};

// Yields -1 whenever "current" is not an object, for example the null that a stopped player
// reports, so callers can wait for a real index.
int CurrentIndex(const QJsonObject &state)
{
    const QJsonValue current = state.value("current");
    return current.isObject() ? current.toObject().value("index").toInt() : -1;
}

} // namespace

// Every slot runs against the one program started in initTestCase, so state carries over between
// tests. Tests that change output, repeat, input mode or playlist set them back to the values the
// later tests expect.
class TestWebProgram : public QObject
{
    Q_OBJECT

private:
    // The line remote is switched on so that lineRemoteChangesReachTheLiveView can send commands
    // to the same program through it.
    PlayerUnderTest m_player { { .LineRemote = true } };

private slots:
    // If the start fails, the program's log is the failure message.
    void initTestCase() { QVERIFY2(m_player.Start(), m_player.Log().constData()); }
    void stateDescribesThePlaylist();
    void requestsWithErrors_data();
    void requestsWithErrors();
    void switchesChangeTheState_data();
    void switchesChangeTheState();
    void playlistLoadsByName_data();
    void playlistLoadsByName();
    void transportFollowsThePlayer();
    void lineRemoteChangesReachTheLiveView();
    void frameShownAsTheUdpInputDoes();
    void oversizedBodiesAreRefused();
    void notificationPausesTheMovieAndResumesIt();
    void notificationShownWhileStopped();
    void answersAsHttpAsks_data();
    void answersAsHttpAsks();
    void headAnsweredAsGet();
    void stateAnsweredWhilePlayerThreadIsBusy();
};

// Checks the state right after start: not playing, generator input, playlist show.qpp with two
// entries and other.qlm second. It also checks that the page and its script are served.
void TestWebProgram::stateDescribesThePlaylist()
{
    const QJsonObject state = m_player.State();
    QCOMPARE(state.value("playing").toBool(), false);
    QCOMPARE(state.value("inputMode").toString(), QStringLiteral("Internem Generator"));
    const QJsonObject playlist = state.value("playlist").toObject();
    // The whole state is printed when the path does not match.
    QVERIFY2(playlist.value("path").toString().endsWith("show.qpp"), QJsonDocument(state).toJson().constData());
    const QJsonArray entries = playlist.value("entries").toArray();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1].toObject().value("filename").toString(), QStringLiteral("other.qlm"));

    const auto page = m_player.Http("GET", "/");
    QCOMPARE(page.Status, 200);
    QVERIFY(page.Body.contains("<div id=\"display\""));
    QCOMPARE(m_player.Http("GET", "/app.js").Status, 200);
}

void TestWebProgram::requestsWithErrors_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    // Each row gives method, path, body and the expected status. Every row must also come back
    // with an "error" text.
    QTest::newRow("unknown path") << QByteArray("GET") << "/api/nothing" << QByteArray() << 404;
    QTest::newRow("wrong method") << QByteArray("DELETE") << "/api/state" << QByteArray() << 405;
    QTest::newRow("bad JSON") << QByteArray("PUT") << "/api/output" << QByteArray("{\"on\":") << 400;
    QTest::newRow("not an object") << QByteArray("PUT") << "/api/output" << QByteArray("[true]") << 400;
    QTest::newRow("switch not bool") << QByteArray("PUT") << "/api/repeat" << QByteArray(R"({"on":"yes"})") << 400;
    QTest::newRow("unknown mode") << QByteArray("PUT") << "/api/inputmode" << QByteArray(R"({"mode":2})") << 400;
    QTest::newRow("playlist no name") << QByteArray("POST") << "/api/playlist" << QByteArray("{}") << 400;
    QTest::newRow("playlist two lines") << QByteArray("POST") << "/api/playlist" << QByteArray(R"({"name":"show\nexit"})") << 400;
    QTest::newRow("playlist missing") << QByteArray("POST") << "/api/playlist" << QByteArray(R"({"name":"gone"})") << 404;
    QTest::newRow("frame short row") << QByteArray("PUT") << "/api/frame" << QByteArray(R"({"rows":["#"]})") << 400;
    // Refused as a conflict because the input mode is still 0 (generators); the same frame is
    // accepted only after switching to the UDP input.
    QTest::newRow("frame in own mode") << QByteArray("PUT") << "/api/frame" << LitCorners << 409;
    QTest::newRow("notify empty") << QByteArray("POST") << "/api/notify" << QByteArray(R"({"text":""})") << 400;
    // Speeds 190 and 195 are accepted in the notification tests, so the allowed range lies
    // somewhere between those and excludes both 500 and -5.
    QTest::newRow("notify speed") << QByteArray("POST") << "/api/notify" << QByteArray(R"({"text":"a","speed":500})") << 400;
    QTest::newRow("notify speed below 0") << QByteArray("POST") << "/api/notify" << QByteArray(R"({"text":"a","speed":-5})") << 400;
    QTest::newRow("notify direction") << QByteArray("POST") << "/api/notify" << QByteArray(R"({"text":"a","direction":"up"})") << 400;
    // No playback runs at this point, so the transport commands that need one answer 409.
    QTest::newRow("stop when stopped") << QByteArray("POST") << "/api/stop" << QByteArray() << 409;
    QTest::newRow("next when stopped") << QByteArray("POST") << "/api/next" << QByteArray() << 409;
    QTest::newRow("next movie when stopped") << QByteArray("POST") << "/api/next-movie" << QByteArray() << 409;
}

void TestWebProgram::requestsWithErrors()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const auto reply = m_player.Http(method, path, body);
    QCOMPARE(reply.Status, status);
    // Whatever the status, the body must parse as JSON with a non-empty "error" string; the body
    // is printed otherwise.
    QVERIFY2(!reply.Json().value("error").toString().isEmpty(), reply.Body.constData());
}

void TestWebProgram::switchesChangeTheState_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("on");
    QTest::addColumn<QByteArray>("off");

    QTest::newRow("output") << "/api/output" << "output" << QByteArray(R"({"on":true})") << QByteArray(R"({"on":false})");
    QTest::newRow("repeat") << "/api/repeat" << "repeat" << QByteArray(R"({"on":true})") << QByteArray(R"({"on":false})");
    QTest::newRow("shuffle") << "/api/shuffle" << "shuffle" << QByteArray(R"({"on":true})") << QByteArray(R"({"on":false})");
    // The input mode is set once by its name and once by its index. Reading the field as an int
    // makes "on" mean index 1 and "off" mean index 0.
    QTest::newRow("input mode") << "/api/inputmode" << "inputModeIndex" << QByteArray(R"({"mode":"UDP-Port"})") << QByteArray(R"({"mode":0})");
}

void TestWebProgram::switchesChangeTheState()
{
    QFETCH(QString, path);
    QFETCH(QString, field);
    QFETCH(QByteArray, on);
    QFETCH(QByteArray, off);
    LiveView view;
    QVERIFY(view.Open(m_player.Url("/ws/frames").replace("http", "ws")));
    // Waiting for the first pushed state guarantees that States.last() exists in the loop below.
    QTRY_VERIFY_WITH_TIMEOUT(!view.States.isEmpty(), WaitMs);

    // Starting with off forces a real change even if the switch was already on. Each step is then
    // checked three ways: in the reply, in a fresh GET of the state and in the live view.
    for (const QByteArray &body : { off, on, off }) {
        const bool wanted = body == on;
        const auto reply = m_player.Http("PUT", path, body);
        QCOMPARE(reply.Status, 200);
        // toVariant().toInt() maps true to 1 and false to 0, so booleans and the mode index
        // compare the same way against zero.
        QCOMPARE(reply.Json().value(field).toVariant().toInt() != 0, wanted);
        QCOMPARE(m_player.State().value(field).toVariant().toInt() != 0, wanted);
        // The live view hears of it without asking.
        QTRY_COMPARE_WITH_TIMEOUT(view.States.last().value(field).toVariant().toInt() != 0, wanted,
                                  WaitMs);
    }
    // Leaves output and repeat on; oversizedBodiesAreRefused relies on output still being true.
    m_player.Http("PUT", "/api/output", R"({"on":true})");
    m_player.Http("PUT", "/api/repeat", R"({"on":true})");
}

void TestWebProgram::playlistLoadsByName_data()
{
    // A name of the program folder, as the remote control's command takes it; -1 entries: the
    // playlist "show" (2 entries) stays.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    // Expected entry count after the load, or -1 when the request must fail.
    QTest::addColumn<int>("entries");

    QTest::newRow("without .qpp") << "second" << 200 << 1;
    QTest::newRow("with .qpp") << "second.qpp" << 200 << 1;
    QTest::newRow("empty playlist") << "empty" << 200 << 0;
    // notes.qpp exists but has no [General] section, so it is refused with 400 rather than 404.
    QTest::newRow("no playlist") << "notes" << 400 << -1;
    QTest::newRow("not there") << "gone" << 404 << -1;
    // The file "hostname" exists but has no .qpp ending. The name resolves only to a .qpp file, so
    // the answer is 404.
    QTest::newRow("not there with .qpp") << "hostname" << 404 << -1;
    QTest::newRow("absolute path") << "/etc/passwd" << 400 << -1;
    QTest::newRow("climbing out") << "../../../etc/passwd" << 400 << -1;
    // '%' is replaced with the program folder, so this row sends an absolute path to a playlist
    // that exists; it is still refused.
    QTest::newRow("own playlist by path") << "%/second.qpp" << 400 << -1;
    QTest::newRow("subfolder") << "sub/second" << 400 << -1;
}

void TestWebProgram::playlistLoadsByName()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(int, entries);
    // Writes the three helper files before every row; later rows simply overwrite them.
    for (const auto &[file, bytes] : { std::pair { "notes.qpp", QByteArray("Einkaufen\n") },
                                       std::pair { "empty.qpp", QByteArray("[General]\nEntryCount=0\n") },
                                       std::pair { "hostname", QByteArray("zorvik\n") } }) {
        QFile out(m_player.Folder() + '/' + file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Reloads "show" first so that every row starts from the known two-entry playlist, whatever
    // the previous row loaded.
    QCOMPARE(m_player.Http("POST", "/api/playlist", R"({"name":"show"})").Status, 200);

    const QByteArray body = QJsonDocument(
        QJsonObject { { "name", QString(name).replace('%', m_player.Folder()) } }).toJson();
    const auto reply = m_player.Http("POST", "/api/playlist", body);
    QCOMPARE(reply.Status, status);
    const QJsonObject playlist = m_player.State().value("playlist").toObject();
    // On a failure the playlist must stay "show" with 2 entries. On success the reply must carry
    // exactly the playlist the state now reports.
    if (entries < 0) {
        QVERIFY2(!reply.Json().value("error").toString().isEmpty(), reply.Body.constData());
        QVERIFY(playlist.value("path").toString().endsWith("/show.qpp"));
        QCOMPARE(playlist.value("entries").toArray().size(), 2);
    } else {
        QCOMPARE(reply.Json().value("playlist").toObject(), playlist);
        QCOMPARE(playlist.value("entries").toArray().size(), entries);
    }
    // Only the notes row checks the exact message, which names the full path and the missing
    // section.
    if (name == "notes")
        QCOMPARE(reply.Json().value("error").toString(),
                 "Keine Playlist: " + m_player.Folder()
                     + "/notes.qpp (der Abschnitt [General] fehlt)");
}

void TestWebProgram::transportFollowsThePlayer()
{
    StopPlayback stop { m_player };
    const auto started = m_player.Http("POST", "/api/play");
    // 202 means the request was accepted: the reply already says playing, but the current entry is
    // only reached later, hence the QTRY.
    QCOMPARE(started.Status, 202);
    QCOMPARE(started.Json().value("playing"), QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(CurrentIndex(m_player.State()), 0, WaitMs);
    // A second play while playing is a conflict.
    QCOMPARE(m_player.Http("POST", "/api/play").Status, 409);

    // next moves from entry 0 to entry 1.
    QCOMPARE(m_player.Http("POST", "/api/next").Status, 200);
    QTRY_COMPARE_WITH_TIMEOUT(CurrentIndex(m_player.State()), 1, WaitMs);
    QCOMPARE(m_player.Http("POST", "/api/next-movie").Status, 200);
    // A movie entry ends with its movie, so the playlist goes on.
    QTRY_COMPARE_WITH_TIMEOUT(CurrentIndex(m_player.State()), 0, WaitMs);

    // Accepted, with the state it heads for.
    const auto stopped = m_player.Http("POST", "/api/stop");
    QCOMPARE(stopped.Status, 202);
    QCOMPARE(stopped.Json().value("playing"), QJsonValue(false));
    QCOMPARE(stopped.Json().value("current"), QJsonValue(QJsonValue::Null));
    // The stop reply reports the target state; the live state reaches it only later.
    QTRY_COMPARE_WITH_TIMEOUT(m_player.State().value("playing").toBool(), false, WaitMs);
    QCOMPARE(m_player.State().value("current"), QJsonValue(QJsonValue::Null));
}

void TestWebProgram::lineRemoteChangesReachTheLiveView()
{
    LiveView view;
    QVERIFY(view.Open(m_player.Url("/ws/frames").replace("http", "ws")));
    QTRY_VERIFY_WITH_TIMEOUT(!view.States.isEmpty(), WaitMs);
    // Reading through the greeting keeps it from being mixed into the answers to later commands.
    RemoteClient line(m_player.RemotePort());
    line.ReceiveThrough("Enter 'help' for a list of commands\r\n");

    // Reads the field from the most recent state the live view was pushed.
    const auto pushed = [&](const QString &field) { return view.States.last().value(field); };
    // Each command comes in a pair with the one that sets the value back, so the program ends as
    // it started.
    const struct
    {
        QByteArray Command;
        QString Field;
        QJsonValue Value;
    } changes[] = {
        { "setoutput off", "output", false },      { "setoutput on", "output", true },
        { "setinputmode 1", "inputModeIndex", 1 }, { "setinputmode 0", "inputModeIndex", 0 },
        { "setshuffle on", "shuffle", true },      { "setshuffle off", "shuffle", false },
    };
    for (const auto &change : changes) {
        line.Ask(change.Command);
        QTRY_COMPARE_WITH_TIMEOUT(pushed(change.Field), change.Value, WaitMs);
    }
    // "second" holds one entry; loading "show" afterwards restores the two-entry playlist the
    // other tests expect.
    line.Ask("loadplaylist second");
    QTRY_VERIFY_WITH_TIMEOUT(
        pushed("playlist").toObject().value("path").toString().endsWith("/second.qpp"), WaitMs);
    QCOMPARE(pushed("playlist").toObject().value("entries").toArray().size(), 1);
    line.Ask("loadplaylist show");
    QTRY_COMPARE_WITH_TIMEOUT(pushed("playlist").toObject().value("entries").toArray().size(), 2,
                              WaitMs);
}

void TestWebProgram::frameShownAsTheUdpInputDoes()
{
    LiveView view;
    QVERIFY(view.Open(m_player.Url("/ws/frames").replace("http", "ws")));
    // Mode 1 is the UDP input; only in that mode is a frame from the API accepted.
    QCOMPARE(m_player.Http("PUT", "/api/inputmode", R"({"mode":1})").Status, 200);
    // Back to the generators shows the playlist's picture at once: only after the checks.
    const auto backToGenerators
        = qScopeGuard([this] { m_player.Http("PUT", "/api/inputmode", R"({"mode":0})"); });
    const auto reply = m_player.Http("PUT", "/api/frame", LitCorners);
    QCOMPARE(reply.Status, 200);
    // GET /api/frame returns the shown frame as rows again, so the round trip can be checked
    // character by character.
    const QJsonArray rows = m_player.Http("GET", "/api/frame").Json().value("rows").toArray();
    QCOMPARE(rows.size(), 8);
    QCOMPARE(rows[0].toString(), QStringLiteral("#................#"));
    QCOMPARE(rows[1].toString(), QStringLiteral(".................."));
    QCOMPARE(rows[7].toString(), QStringLiteral("#................#"));
    // Columns 1 and 18 hold rows 1 and 8: bits 7 and 0.
    const QByteArray expected = "\x81" + QByteArray(16, '\0') + "\x81";
    // Frames from the live view are raw bytes, one per column (18 here). The expected frame is
    // checked among every frame received so far, not just the last.
    QTRY_VERIFY_WITH_TIMEOUT(view.Frames.contains(expected), WaitMs);
}

void TestWebProgram::oversizedBodiesAreRefused()
{
    // A 70 KiB text is over the limit for a JSON body, so the answer is 413.
    const QByteArray big = "{\"text\":\"" + QByteArray(70 * 1024, 'a') + "\"}";
    QCOMPARE(m_player.Http("POST", "/api/notify", big).Status, 413);
    // A chunked body without a length is refused with 411 (Length Required).
    QCOMPARE(m_player.Http("POST", "/api/notify", "x", { "Transfer-Encoding: chunked" }).Status,
             411);
    // Read as one length by the guard and as the other by the server, a body could carry a
    // request the guard never saw.
    const QByteArray smuggled = R"({"text":"a"})"
                                "PUT /api/output HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nContent-Length: 12\r\n\r\n"
                                R"({"on":false})";
    // Two different Content-Length headers on one request must lead to 400, not to either length
    // being chosen.
    QCOMPARE(m_player.Http("POST", "/api/notify", smuggled,
                           { "Content-Length: 12", "Content-Length: "
                                 + QByteArray::number(smuggled.size()) })
                 .Status,
             400);
    // Output is still on, which shows that the PUT hidden in the body never ran.
    QCOMPARE(m_player.State().value("output").toBool(), true);
    // The server goes on serving.
    QCOMPARE(m_player.Http("GET", "/api/state").Status, 200);
}

void TestWebProgram::notificationPausesTheMovieAndResumesIt()
{
    StopPlayback stop { m_player };
    LiveView view;
    QVERIFY(view.Open(m_player.Url("/ws/frames").replace("http", "ws")));
    QCOMPARE(m_player.Http("POST", "/api/play").Status, 202);
    // A few frames into the counting movie.
    QTRY_VERIFY_WITH_TIMEOUT(!view.Frames.isEmpty() && CountFrameNumber(view.Frames.last()) >= 4,
                             WaitMs);
    const auto reply = m_player.Http("POST", "/api/notify",
                                     R"({"text":"Hallo Welt","speed":190,"direction":"R->L"})");
    QCOMPARE(reply.Status, 202);
    // Frames received before the notification was accepted are ignored when looking for the text
    // and the resume.
    const qsizetype sentAt = view.Frames.size();
    // Highest count number seen before the notification, -1 if none yet.
    int before = -1;
    for (const QByteArray &frame : view.Frames)
        before = qMax(before, CountFrameNumber(frame));

    // The text passes, then the movie goes on.
    auto resumedAt = [&] {
        bool inText = false;
        for (qsizetype i = sentAt; i < view.Frames.size(); ++i) {
            const int number = CountFrameNumber(view.Frames[i]);
            if (number < 0)
                inText = true;
            else if (inText)
                return i;
        }
        return qsizetype(-1);
    };
    QTRY_VERIFY_WITH_TIMEOUT(resumedAt() >= 0, WaitMs);
    const qsizetype resumed = resumedAt();
    // Counts the text frames between the request and the resume; the bool adds 1 for each frame
    // without a count number.
    qsizetype textFrames = 0;
    for (qsizetype i = sentAt; i < resumed; ++i)
        textFrames += CountFrameNumber(view.Frames[i]) < 0;
    QVERIFY2(textFrames >= 5, "the text scrolled across");
    const int after = CountFrameNumber(view.Frames[resumed]);
    // The frame that was on, or the next one: neither the start again nor the other movie.
    QVERIFY2(after >= before && after <= before + 2,
             qPrintable(QStringLiteral("before %1, after %2").arg(before).arg(after)));
    // The movie resumed within the same playlist entry.
    QCOMPARE(CurrentIndex(m_player.State()), 0);
    // The count goes on rising, so the movie plays again instead of holding its frame.
    QTRY_VERIFY_WITH_TIMEOUT(CountFrameNumber(view.Frames.last()) > after, WaitMs);
}

void TestWebProgram::notificationShownWhileStopped()
{
    // Played and stopped before: the stop's abort request is still pending.
    {
        // The block ends StopPlayback's scope before the live view opens, so the notification
        // arrives after a stop.
        StopPlayback stop { m_player };
        QCOMPARE(m_player.Http("POST", "/api/play").Status, 202);
        QTRY_COMPARE_WITH_TIMEOUT(CurrentIndex(m_player.State()), 0, WaitMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_player.State().value("playing").toBool(), false, WaitMs);
    LiveView view;
    QVERIFY(view.Open(m_player.Url("/ws/frames").replace("http", "ws")));
    QTRY_VERIFY_WITH_TIMEOUT(!view.Frames.isEmpty(), WaitMs);
    // A dark frame is 18 zero bytes, one per column.
    const QByteArray dark(18, '\0');
    QCOMPARE(view.Frames.last(), dark);

    QCOMPARE(m_player.Http("POST", "/api/notify", R"({"text":"Hallo","speed":195})").Status, 202);
    // The text scrolls across, then the display is dark again.
    QTRY_VERIFY_WITH_TIMEOUT(std::count_if(view.Frames.begin(), view.Frames.end(),
                                           [&dark](const QByteArray &f) { return f != dark; })
                                 >= 5,
                             WaitMs);
    // "notifying" turns false once the text is through.
    QTRY_COMPARE_WITH_TIMEOUT(m_player.State().value("notifying").toBool(), false, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(view.Frames.last(), dark, WaitMs);
    // A notification does not start playback.
    QCOMPARE(m_player.State().value("playing").toBool(), false);
}

void TestWebProgram::answersAsHttpAsks_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // The header is given as "name: value" in lower case, as the reply's header map keys it.
    QTest::addColumn<QByteArray>("header"); // "Name: value" the answer carries

    QTest::newRow("405 on the API") << QByteArray("DELETE") << "/api/state" << 405 << QByteArray("allow: GET, HEAD");
    QTest::newRow("405 with two methods") << QByteArray("DELETE") << "/api/frame" << 405 << QByteArray("allow: GET, PUT, HEAD");
    QTest::newRow("405 on a change") << QByteArray("GET") << "/api/play" << 405 << QByteArray("allow: POST");
    QTest::newRow("405 on the page") << QByteArray("POST") << "/" << 405 << QByteArray("allow: GET, HEAD");
    // A plain GET on the live view path without an Upgrade header is answered 426 (Upgrade
    // Required).
    QTest::newRow("live view without upgrade") << QByteArray("GET") << "/ws/frames" << 426 << QByteArray("upgrade: websocket");
    // The space in the path gives the request line four parts; the server answers 400 and closes
    // the connection.
    QTest::newRow("malformed request line") << QByteArray("GET") << "/a b" << 400 << QByteArray("connection: close");
}

void TestWebProgram::answersAsHttpAsks()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, header);
    const auto reply = m_player.Http(method, path);
    QCOMPARE(reply.Status, status);
    QVERIFY2(!reply.Json().value("error").toString().isEmpty(), reply.Body.constData());
    // Example: "allow: GET, HEAD" gives the name "allow" and, after skipping ": ", the value "GET,
    // HEAD".
    const QByteArray name = header.left(header.indexOf(':'));
    QCOMPARE(reply.Headers.value(name), header.mid(name.size() + 2));
    // The server goes on serving.
    QCOMPARE(m_player.Http("GET", "/api/state").Status, 200);
}

void TestWebProgram::headAnsweredAsGet()
{
    // HEAD is checked for the page, the script and an API answer alike.
    for (const QString path : { "/", "/app.js", "/api/frame" }) {
        const auto get = m_player.Http("GET", path);
        const auto head = m_player.Http("HEAD", path);
        QCOMPARE(head.Status, 200);
        QVERIFY(head.Body.isEmpty());
        // HEAD sends no body but announces the length of the body GET would send.
        QCOMPARE(head.Headers.value("content-length").toInt(), get.Body.size());
        QCOMPARE(head.Headers.value("content-type"), get.Headers.value("content-type"));
    }
}

void TestWebProgram::stateAnsweredWhilePlayerThreadIsBusy()
{
    // The player's thread blocks now and then (a bus call, a file): the state, the page and
    // the live view do not wait for it; commands are answered once it goes on.
    LiveView view;
    QVERIFY(view.Open(m_player.Url("/ws/frames").replace("http", "ws")));
    QByteArray commandAnswer;
    {
        // Freezes the program's main thread. Answers that still arrive must come from other
        // threads.
        FrozenThread frozen(m_player.ProcessId());
        QVERIFY(frozen.Frozen());
        const auto state = m_player.Http("GET", "/api/state");
        QCOMPARE(state.Status, 200);
        // The state is answered in full, not with an empty playlist, while the thread stands
        // still.
        QCOMPARE(state.Json().value("playlist").toObject().value("entries").toArray().size(), 2);
        QCOMPARE(m_player.Http("GET", "/").Status, 200);
        LiveView another;
        QVERIFY(another.Open(m_player.Url("/ws/frames").replace("http", "ws")));
        // A command waits in its connection until the thread goes on.
        QTcpSocket command;
        command.connectToHost(QHostAddress::LocalHost, m_player.Port());
        QVERIFY(command.waitForConnected(WaitMs));
        // Content-Length 11 is the length of {"on":true}. "Connection: close" makes the server
        // close the connection after its answer.
        command.write("PUT /api/repeat HTTP/1.1\r\nHost: 127.0.0.1:"
                      + QByteArray::number(m_player.Port())
                      + "\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                        "Connection: close\r\n\r\n{\"on\":true}");
        QVERIFY(command.waitForBytesWritten(WaitMs));
        // 300 ms is long enough to show that no answer is on its way while the thread stands
        // still.
        command.waitForReadyRead(300);
        commandAnswer = command.readAll();
        QVERIFY2(commandAnswer.isEmpty(), commandAnswer.constData());
        // Once the thread goes on, the waiting command is answered.
        frozen.LetGo();
        QVERIFY(command.waitForReadyRead(WaitMs));
        commandAnswer = command.readAll();
    }
    // Checked outside the block, after FrozenThread's destructor has run.
    QVERIFY2(commandAnswer.startsWith("HTTP/1.1 200"), commandAnswer.constData());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestWebProgram)
#include "TestWebProgram.moc"
