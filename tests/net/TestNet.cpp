/*
 * Qt tests for the client that sends command lines to a display server over TCP, using an
 * in-process loopback server that records what arrives. Each test points the global Config at a
 * FakeServer port, picks kept or open-and-close mode through Config.KeepConnection, and then calls
 * AskTafelwerk, ResolvePlaceholders or CommunicateTafelwerk. Afterwards it checks the server's
 * command and connection counts, the state of wskMain(), the shared flags ServerBusy and
 * ServerWarned, and the messages or log lines that were recorded. init() resets all of that global
 * state before every test, because the socket and the flags outlive each test.
 */
#include "Recorders.h"

#include "config/ConfigRecord.h"
#include "net/modAnsiAscii.h"
#include "net/modNet.h"
#include "text/ScrollEntry.h"
#include "util/Ansi.h"

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// A display server on the loopback interface: greets each connection and answers each
// command line with the reply set for it, in raw bytes.
class FakeServer : public QObject
{
public:
    // Either behaviour can be switched off to make a silent server: greets=false sends no greeting
    // line, and answers=false records commands but never replies.
    explicit FakeServer(bool greets = true, bool answers = true)
        : m_greets(greets), m_answers(answers)
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        // Connections are taken only while the test's event loop runs, so a count checked straight
        // after a call shows what that call really opened.
        connect(&m_server, &QTcpServer::newConnection, this, [this] { Accept(); });
    }

    qint32 Port() const { return m_server.serverPort(); }

    // Keys are exact wire bytes without the line ending, so they must be built with Wire()
    // wherever a command holds non-ASCII characters such as "§".
    QHash<QByteArray, QByteArray> Replies;
    QList<QByteArray> Commands;
    // Counts accepted sockets, so each reconnect or each open-and-close exchange adds one.
    int Connections = 0;

private:
    void Accept()
    {
        // The sockets are children of m_server and are destroyed with it, which is why the lambdas
        // can keep a raw client pointer.
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            ++Connections;
            if (m_greets)
                client->write("Tafelwerk 1.0 bereit\r\n");
            connect(client, &QIODevice::readyRead, this, [this, client] { Read(client); });
        }
    }

    void Read(QTcpSocket *client)
    {
        while (client->canReadLine()) {
            // chopped(2) strips the two bytes of the CRLF that ends each command, so the recorded
            // text matches the Replies keys.
            const QByteArray command = client->readLine().chopped(2);
            Commands << command;
            if (m_answers)
                client->write(Replies.value(command, "?\r\n"));
        }
    }

    QTcpServer m_server;
    bool m_greets;
    bool m_answers;
};

// A command as it travels: Windows-1252, so "§" is one byte.
QByteArray Wire(const QString &command)
{
    return UnicodeToAnsi(command);
}

const QString Unreachable = QStringLiteral("Tafelwerk konnte nicht kontaktiert werden!");

} // namespace

class TestNet : public QObject
{
    Q_OBJECT

private slots:
    // 300 ms bounds how long each silent-server and busy test blocks.
    void initTestCase()
    {
        // Silent servers are given up on sooner than in the program.
        timTimeout().setInterval(300);
    }

    void init()
    {
        // Globals kept from the previous test would otherwise leak in: abort() drops a connection
        // that test kept open, and clearing both flags re-enables the one-time warning.
        SetDefaultConfig();
        Config.ServerHost = QStringLiteral("127.0.0.1");
        wskMain().abort();
        ServerBusy = false;
        ServerWarned = false;
        m_messages.Clear();
    }

    void serverTextToAnsi_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("246") << QByteArray("\xf6") << "Ö";
        QTest::newRow("228") << QByteArray("\xe4") << "Ä";
        QTest::newRow("252") << QByteArray("\xfc") << "Ü";
        QTest::newRow("225") << QByteArray("\xe1") << "ä";
        QTest::newRow("239") << QByteArray("\xef") << "ö";
        QTest::newRow("245") << QByteArray("\xf5") << "ü";
        QTest::newRow("226") << QByteArray("\xe2") << "ß";
        // The later steps' results are not converted again.
        QTest::newRow("in order") << QByteArray("Gr\xef\xe2"
                                                "e \xe1\xe4\xf5\xfc\xef\xf6")
                                  << "Größe äÄüÜöÖ";
        // Bytes without a mapping pass through unchanged, so AnsiToUnicode decodes them as usual,
        // for example 0xe9 to é and 0x80 to €.
        QTest::newRow("others stay") << QByteArray("a\xe9\x80") << "aé€";
    }
    void serverTextToAnsi()
    {
        QFETCH(QByteArray, reply);
        // The server bytes go through ServerTextToAnsi first and only then are decoded, which is
        // the same order the placeholder path uses.
        QTEST(AnsiToUnicode(ServerTextToAnsi(reply)), "text");
    }

    // The placeholders of a scroll text, filled from a server in either mode.
    void placeholders_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<int>("questions");
        for (const bool keep : { true, false }) {
            const char *mode = keep ? "kept: " : "open-and-close: ";
            // Worked example: the reply "$21§\r\n" must reduce to "21", and the status reply "200
            // VAR    sonnig und warm" to its text after the padding.
            QTest::addRow("%splain value", mode) << keep << "Es sind $temp§ Grad"
                                                 << "Es sind 21 Grad" << 1;
            QTest::addRow("%sstatus answer", mode) << keep << "Heute: $status§"
                                                   << "Heute: sonnig und warm" << 1;
            // "Same twice" expects one question, so a repeated placeholder is asked once and its
            // value reused.
            QTest::addRow("%ssame twice", mode) << keep << "$temp§ und $temp§"
                                                << "21 und 21" << 1;
            QTest::addRow("%stwo", mode) << keep << "$temp§, $ort§"
                                         << "21, Köln" << 2;
        }
    }
    void placeholders()
    {
        QFETCH(bool, keep);
        QFETCH(QString, text);
        FakeServer server;
        server.Replies = { { Wire("getvar $temp§"), Wire("$21§\r\n") },
                           { Wire("getvar $status§"), "200 VAR    sonnig und warm\r\n" },
                           { Wire("getvar $ort§"), "K\xefln\r\n" } };
        Config.ServerPort = server.Port();
        Config.KeepConnection = keep;
        if (keep)
            ConnectTafelwerk();

        QTEST(ResolvePlaceholders(text, AskTafelwerk), "resolved");
        QTEST(int(server.Commands.size()), "questions");
        // A kept connection serves every question; otherwise each has its own.
        QCOMPARE(server.Connections, keep ? 1 : server.Commands.size());
        // Open-and-close mode must leave the socket closed after each exchange, while kept mode
        // leaves it connected.
        QCOMPARE(wskMain().state(),
                 keep ? QAbstractSocket::ConnectedState : QAbstractSocket::UnconnectedState);
        QVERIFY(!ServerBusy);
        QVERIFY(m_messages.Texts.isEmpty());
    }

    // When the kept connection is down, a call connects again and is still answered.
    void keptConnectionIsRestored()
    {
        FakeServer server;
        server.Replies = { { Wire("getvar $temp§"), "21\r\n" } };
        Config.ServerPort = server.Port();
        // With the default settings the connection is kept: the first call opens connection 1,
        // abort() drops it, the second call reconnects to make 2, and the third reuses it, so the
        // count stays at 2.
        QCOMPARE(AskTafelwerk("getvar $temp§"), "21\r\n");
        wskMain().abort();
        QCOMPARE(AskTafelwerk("getvar $temp§"), "21\r\n");
        QCOMPARE(server.Connections, 2);
        QCOMPARE(AskTafelwerk("getvar $temp§"), "21\r\n");
        QCOMPARE(server.Connections, 2);
    }

    void silentServerWarnsOnceWhenOpeningAndClosing_data()
    {
        QTest::addColumn<bool>("greets");
        QTest::newRow("no greeting") << false;
        QTest::newRow("no answer") << true;
    }
    void silentServerWarnsOnceWhenOpeningAndClosing()
    {
        QFETCH(bool, greets);
        FakeServer server(greets, false);
        Config.ServerPort = server.Port();
        Config.KeepConnection = false;
        // A silent server makes each call wait out the timer and return an empty string.
        QCOMPARE(AskTafelwerk("getvar $temp§"), QString());
        QCOMPARE(AskTafelwerk("getvar $temp§"), QString());
        // Two failed calls produce one warning, because ServerWarned, once set, suppresses any
        // later one.
        QCOMPARE(m_messages.Texts, QStringList { Unreachable });
        QCOMPARE(m_messages.Icons, QList<MessageIcon> { MessageIcon::NoIcon });
        QVERIFY(ServerWarned);
        QVERIFY(!ServerBusy);
        QCOMPARE(wskMain().state(), QAbstractSocket::UnconnectedState);
    }

    void silentServerIsQuietWithKeptConnection_data()
    {
        QTest::addColumn<bool>("greets");
        QTest::newRow("no greeting") << false;
        QTest::newRow("no answer") << true;
    }
    void silentServerIsQuietWithKeptConnection()
    {
        QFETCH(bool, greets);
        FakeServer server(greets, false);
        Config.ServerPort = server.Port();
        ConnectTafelwerk();
        // In kept mode a silent server yields an empty answer with no message, and ServerWarned
        // stays unset.
        QCOMPARE(AskTafelwerk("getvar $temp§"), QString());
        QVERIFY(m_messages.Texts.isEmpty());
        QVERIFY(!ServerWarned);
    }

    void noServerWarnsOnce()
    {
        // Listening and then closing at once leaves a loopback port that refuses connections.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        Config.ServerPort = closed.serverPort();
        closed.close();
        Config.KeepConnection = false;
        QCOMPARE(AskTafelwerk("getvar $temp§"), QString());
        QCOMPARE(AskTafelwerk("getvar $temp§"), QString());
        QCOMPARE(m_messages.Texts, QStringList { Unreachable });
    }

    void nothingToAsk_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("command");
        QTest::newRow("no host") << "" << -1 << "getvar $temp§";
        QTest::newRow("port 0") << "127.0.0.1" << 0 << "getvar $temp§";
        QTest::newRow("no command") << "127.0.0.1" << -1 << "";
    }
    void nothingToAsk()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, command);
        FakeServer server;
        // Each row must be rejected in both modes before any socket is opened: an empty host, port
        // 0, or an empty command.
        for (const bool keep : { true, false }) {
            Config.KeepConnection = keep;
            // A port of -1 in the data means "use the live server's port", so only the field under
            // test is invalid.
            QCOMPARE(CommunicateTafelwerk(wskMain(), timTimeout(), host,
                                          port < 0 ? server.Port() : port, command),
                     QString());
        }
        // The short wait lets any connection attempt reach the server before Connections is
        // counted.
        QTest::qWait(20);
        QCOMPARE(server.Connections, 0);
        QVERIFY(m_messages.Texts.isEmpty());
    }

    void portOutOfRangeIsReported()
    {
        Config.KeepConnection = false;
        // 70000 is above the 16-bit port maximum of 65535, so it is reported as an error rather
        // than quietly skipped.
        QCOMPARE(CommunicateTafelwerk(wskMain(), timTimeout(), "127.0.0.1", 70000, "getvar $a§"),
                 QString());
        QCOMPARE(m_messages.Texts.size(), 1);
        // Only the prefix is compared, because the rest of the text comes from the failing call.
        QVERIFY(m_messages.Texts[0].startsWith("Fehler in 'CommunicateTafelwerk' (Zeile 1): "));
    }

    // An exchange that finds another one running (further down the same call stack) gives up
    // after the time-out instead of taking over its endpoint.
    void busyExchangeIsLeftAlone()
    {
        FakeServer server;
        Config.ServerPort = server.Port();
        Config.KeepConnection = false;
        // A preset flag stands in for an exchange already running further down the stack.
        ServerBusy = true;
        QCOMPARE(AskTafelwerk("getvar $temp§"), QString());
        // The flag is still set afterwards, so a call that gave up does not clear a flag it did
        // not set.
        QVERIFY(ServerBusy);
        QCOMPARE(server.Connections, 0);
        QVERIFY(m_messages.Texts.isEmpty());
    }

    // The debug log of one exchange: opening and closing writes the greeting step, also when
    // no greeting came; a kept connection writes only the reply.
    void logLines_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("greets");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("open and close") << false << true
                                        << QStringList { "Connection established:",
                                                         "Tafelwerk 1.0 bereit\r\n",
                                                         "Recieved:", "21\r\n" };
        QTest::newRow("open and close, no greeting")
            << false << false << QStringList { "Connection established:", "" };
        QTest::newRow("kept, connecting")
            << true << true
            << QStringList { "Trying to connect to Tafelwerk", "Recieved:", "21\r\n" };
    }
    void logLines()
    {
        QFETCH(bool, keep);
        QFETCH(bool, greets);
        FakeServer server(greets);
        server.Replies = { { Wire("getvar $temp§"), "21\r\n" } };
        Config.ServerPort = server.Port();
        Config.KeepConnection = keep;
        // The recorder collects log lines only while it is alive, so it is created just before the
        // one exchange it covers.
        RecordingLog log;
        AskTafelwerk("getvar $temp§");
        QTEST(log.Lines, "lines");
    }

    void keptConnectionOpensAndCloses()
    {
        FakeServer server;
        Config.ServerPort = server.Port();
        ConnectTafelwerk();
        // QTRY is used because ConnectTafelwerk can return before the socket has finished
        // connecting.
        QTRY_COMPARE(server.Connections, 1);
        QTRY_COMPARE(wskMain().state(), QAbstractSocket::ConnectedState);
        DisconnectTafelwerk();
        QCOMPARE(wskMain().state(), QAbstractSocket::UnconnectedState);

        Config.KeepConnection = false;
        // With KeepConnection off, ConnectTafelwerk must open nothing, and the count stays at 1.
        ConnectTafelwerk();
        QTest::qWait(20);
        QCOMPARE(server.Connections, 1);
    }

    // Applied settings move a kept connection to a changed server and leave it otherwise.
    void keptConnectionFollowsAppliedSettings()
    {
        FakeServer first;
        FakeServer second;
        Config.ServerPort = first.Port();
        // Applying settings never opens a connection that was closed.
        FollowTafelwerkSettings(); // closed: stays closed
        QCOMPARE(wskMain().state(), QAbstractSocket::UnconnectedState);
        ConnectTafelwerk();
        QTRY_COMPARE(wskMain().state(), QAbstractSocket::ConnectedState);
        FollowTafelwerkSettings(); // unchanged: the same connection
        QCOMPARE(wskMain().state(), QAbstractSocket::ConnectedState);

        Config.ServerPort = second.Port();
        FollowTafelwerkSettings();
        QTRY_COMPARE(second.Connections, 1);
        QTRY_COMPARE(wskMain().state(), QAbstractSocket::ConnectedState);
        // The connection has moved: it is now connected to the second server's port, and the first
        // server saw no further connection.
        QCOMPARE(wskMain().peerPort(), quint16(second.Port()));
        QCOMPARE(first.Connections, 1);

        Config.KeepConnection = false;
        // Turning keeping off and applying it closes the kept connection.
        FollowTafelwerkSettings();
        QCOMPARE(wskMain().state(), QAbstractSocket::UnconnectedState);
    }

private:
    RecordingMessages m_messages; // installed while the test object lives
};

// The GUI-less main still runs an event loop, which the socket signals and the QTRY/qWait checks
// depend on.
QTEST_GUILESS_MAIN(TestNet)
#include "TestNet.moc"
