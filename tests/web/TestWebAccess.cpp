// Who may use the web remote of the real program: beyond loopback only with the remote-control
// password, and on loopback only without one; a taken port leaves the player running without
// it.
// Other web pages may not drive it: requests from another origin, for another host or with a
// body that is not JSON are refused before they reach the player.
#include "PlayerUnderTest.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

bool Answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(3000);
}

int InState(const std::vector<std::unique_ptr<QTcpSocket>> &sockets,
            QAbstractSocket::SocketState state)
{
    return int(std::count_if(sockets.begin(), sockets.end(),
                             [state](const auto &socket) { return socket->state() == state; }));
}

} // namespace

class TestWebAccess : public QObject
{
    Q_OBJECT

private slots:
    void crossSiteRequestsAreRefused_data();
    void crossSiteRequestsAreRefused();
    void liveViewFromAnotherOriginIsRefused();
    void passwordGuardsEveryRequestBeyondLoopback_data();
    void passwordGuardsEveryRequestBeyondLoopback();
    void liveViewNeedsThePasswordToo();
    void wrongPasswordsAreAnsweredSlowly();
    void notListeningWhereItMustNot_data();
    void notListeningWhereItMustNot();
    void idleConnectionsCannotExhaustThePlayer();
    void connectionCloseIsHonoured();

private:
    std::unique_ptr<PlayerUnderTest> m_local;
    PlayerUnderTest &Local()
    {
        if (!m_local) {
            PlayerUnderTest::Options options;
            options.WithPlaylist = false;
            m_local = std::make_unique<PlayerUnderTest>(options);
            if (!m_local->Start())
                qWarning() << m_local->Log();
        }
        return *m_local;
    }

    std::unique_ptr<PlayerUnderTest> m_guarded;
    PlayerUnderTest &Guarded()
    {
        if (!m_guarded) {
            PlayerUnderTest::Options options;
            options.Address = QStringLiteral("0.0.0.0"); // reached here over loopback only
            options.Password = QStringLiteral("Sesam");
            options.WithPlaylist = false;
            m_guarded = std::make_unique<PlayerUnderTest>(options);
            if (!m_guarded->Start())
                qWarning() << m_guarded->Log();
        }
        return *m_guarded;
    }
};

void TestWebAccess::crossSiteRequestsAreRefused_data()
{
    // "%" stands for the player's port, "!" for another one; "-" leaves the header out.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("status");

    const QByteArray put = "PUT";
    const QByteArray json = "application/json";
    const QByteArray own = "http://127.0.0.1:%";
    const QByteArray none = "-";
    const QByteArray local = "127.0.0.1:%";
    // The player's own page and programs that are no web page (curl sends no Origin).
    QTest::newRow("own page") << put << own << local << json << 200;
    QTest::newRow("own page, localhost")
        << put << QByteArray("http://localhost:%") << QByteArray("localhost:%") << json << 200;
    QTest::newRow("own page, [::1]")
        << put << QByteArray("http://[::1]:%") << QByteArray("[::1]:%") << json << 200;
    QTest::newRow("own page, upper case")
        << put << QByteArray("http://LOCALHOST:%") << QByteArray("localhost:%") << json << 200;
    QTest::newRow("no origin") << put << none << local << json << 200;
    QTest::newRow("JSON with charset")
        << put << none << local << QByteArray("application/json; charset=utf-8") << 200;
    // Other web pages.
    QTest::newRow("other loopback port")
        << put << QByteArray("http://127.0.0.1:!") << local << json << 403;
    QTest::newRow("other site") << put << QByteArray("http://example.com") << local << json << 403;
    // Origins that begin or end as the own one does: only the very same passes.
    QTest::newRow("longer host")
        << put << QByteArray("http://127.0.0.1:%.example.org") << local << json << 403;
    QTest::newRow("longer port") << put << QByteArray("http://127.0.0.1:%0") << local << json
                                 << 403;
    QTest::newRow("host within another")
        << put << QByteArray("http://localhost.127.0.0.1:%") << local << json << 403;
    QTest::newRow("own origin inside another")
        << put << QByteArray("http://example.com/http://127.0.0.1:%") << local << json << 403;
    QTest::newRow("own origin with a path")
        << put << QByteArray("http://127.0.0.1:%/") << local << json << 403;
    QTest::newRow("WebSocket scheme") << put << QByteArray("ws://127.0.0.1:%") << local << json
                                      << 403;
    QTest::newRow("opaque origin") << put << QByteArray("null") << local << json << 403;
    QTest::newRow("other scheme") << put << QByteArray("https://127.0.0.1:%") << local << json
                                  << 403;
    QTest::newRow("origin of another loopback name")
        << put << QByteArray("http://localhost:%") << local << json << 403;
    QTest::newRow("preflight from other site")
        << QByteArray("OPTIONS") << QByteArray("http://example.com") << local << none << 403;
    // A foreign name pointed at 127.0.0.1, or no name at all.
    QTest::newRow("rebound host") << put << none << QByteArray("example.com:%") << json << 403;
    QTest::newRow("rebound host, reading")
        << QByteArray("GET") << none << QByteArray("example.com:%") << none << 403;
    QTest::newRow("host without port") << put << none << QByteArray("127.0.0.1") << json << 403;
    QTest::newRow("host with other port")
        << put << none << QByteArray("localhost:!") << json << 403;
    QTest::newRow("no host") << put << none << none << json << 403;
    // Bodies that a browser sends across sites without asking first.
    QTest::newRow("text/plain") << put << none << local << QByteArray("text/plain") << 415;
    QTest::newRow("form") << put << none << local << QByteArray("application/x-www-form-urlencoded")
                          << 415;
    QTest::newRow("multipart") << put << none << local
                               << QByteArray("multipart/form-data; boundary=x") << 415;
    QTest::newRow("no content type") << put << none << local << none << 415;
    // Reading from another page is harmless: the browser keeps the answer from it.
    QTest::newRow("reading from other site")
        << QByteArray("GET") << QByteArray("http://example.com") << local << none << 200;
}

void TestWebAccess::crossSiteRequestsAreRefused()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, origin);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);
    PlayerUnderTest &player = Local();
    const QByteArray port = QByteArray::number(player.Port());
    const QByteArray otherPort = QByteArray::number(player.Port() == 80 ? 81 : player.Port() + 1);
    const auto header = [&](const char *name, QByteArray value) {
        return QByteArray(name) + ": "
            + (value == "-" ? QByteArray() : value.replace('%', port).replace('!', otherPort));
    };
    QCOMPARE(player.Http("PUT", "/api/output", R"({"on":true})").Status, 200);

    // Switching the output off is the change that must not happen when refused.
    const bool changes = method == "PUT";
    const QString path = changes ? "/api/output" : "/api/state";
    const auto reply = player.Http(
        method, path, changes ? R"({"on":false})" : "",
        { header("Origin", origin), header("Host", host), header("Content-Type", contentType) });
    QCOMPARE(reply.Status, status);
    if (status != 200)
        QVERIFY2(!reply.Json().value("error").toString().isEmpty(), reply.Body.constData());
    QCOMPARE(player.State().value("output").toBool(), !(changes && status == 200));
}

void TestWebAccess::liveViewFromAnotherOriginIsRefused()
{
    PlayerUnderTest &player = Local();
    const QString url = player.Url("/ws/frames").replace("http", "ws");
    LiveView foreign(QStringLiteral("http://example.com"));
    QVERIFY(!foreign.Open(url));
    LiveView own(player.Url(QString()));
    QVERIFY(own.Open(url));
    QTRY_VERIFY_WITH_TIMEOUT(!own.States.isEmpty(), 20000);
}

void TestWebAccess::passwordGuardsEveryRequestBeyondLoopback_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");

    const QByteArray basicRight = "Authorization: Basic " + QByteArray("user:Sesam").toBase64();
    const QByteArray basicWrong = "Authorization: Basic " + QByteArray("user:sesam").toBase64();
    QTest::newRow("none") << QByteArray("GET") << "/api/state" << QByteArray() << 401;
    QTest::newRow("page without") << QByteArray("GET") << "/" << QByteArray() << 401;
    QTest::newRow("change without") << QByteArray("PUT") << "/api/output" << QByteArray() << 401;
    QTest::newRow("wrong token") << QByteArray("GET") << "/api/state"
                                 << QByteArray("Authorization: Bearer Sesa") << 401;
    QTest::newRow("token too long")
        << QByteArray("GET") << "/api/state" << QByteArray("Authorization: Bearer SesamX") << 401;
    QTest::newRow("wrong basic") << QByteArray("GET") << "/api/state" << basicWrong << 401;
    QTest::newRow("broken basic") << QByteArray("GET") << "/api/state"
                                  << QByteArray("Authorization: Basic !!!") << 401;
    QTest::newRow("right token") << QByteArray("GET") << "/api/state"
                                 << QByteArray("Authorization: Bearer Sesam") << 200;
    QTest::newRow("right basic") << QByteArray("GET") << "/" << basicRight << 200;
}

void TestWebAccess::passwordGuardsEveryRequestBeyondLoopback()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    QList<QByteArray> headers;
    if (!authorization.isEmpty())
        headers << authorization;
    const auto reply
        = Guarded().Http(method, path, method == "PUT" ? R"({"on":false})" : "", headers);
    QCOMPARE(reply.Status, status);
    if (status == 401)
        QVERIFY(!reply.Json().value("error").toString().isEmpty());
}

void TestWebAccess::liveViewNeedsThePasswordToo()
{
    const QString url = Guarded().Url("/ws/frames").replace("http", "ws");
    LiveView without;
    QVERIFY(!without.Open(url));
    LiveView wrong;
    QVERIFY(!wrong.Open(url + "?token=sesam"));
    LiveView right;
    QVERIFY(right.Open(url + "?token=Sesam"));
    QTRY_VERIFY_WITH_TIMEOUT(!right.States.isEmpty(), 20000);
}

void TestWebAccess::wrongPasswordsAreAnsweredSlowly()
{
    // Each wrong one held back at least twice as long as the one before, from 200 ms on.
    constexpr int Guesses = 4;
    constexpr int LeastMs = 200 + 400 + 800 + 1600;
    QElapsedTimer clock;
    clock.start();
    for (int guess = 0; guess < Guesses; ++guess) {
        const QByteArray wrong = "Authorization: Bearer guess" + QByteArray::number(guess);
        QCOMPARE(Guarded().Http("GET", "/api/state", {}, { wrong }).Status, 401);
    }
    QVERIFY2(clock.elapsed() >= LeastMs, qPrintable(QString::number(clock.elapsed())));
    // The right one is still let in, and the burst is logged once.
    QCOMPARE(Guarded().Http("GET", "/api/state", {}, { "Authorization: Bearer Sesam" }).Status,
             200);
    QTRY_COMPARE_WITH_TIMEOUT(Guarded().Log().count("Web remote: wrong password from"), 1, 10000);
}

void TestWebAccess::notListeningWhereItMustNot_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("portTaken");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<bool>("onLoopback");

    QTest::newRow("beyond loopback without password")
        << "0.0.0.0" << false << QByteArray("nur auf 127.0.0.1 erreichbar") << true;
    QTest::newRow("port taken") << "127.0.0.1" << true << QByteArray("bereits belegt") << false;
}

void TestWebAccess::notListeningWhereItMustNot()
{
    QFETCH(QString, address);
    QFETCH(bool, portTaken);
    QFETCH(QByteArray, statusLine);
    QFETCH(bool, onLoopback);
    QTcpServer holder;
    PlayerUnderTest::Options options;
    options.Address = address;
    options.WithPlaylist = false;
    if (portTaken) {
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        options.Port = holder.serverPort();
    }
    PlayerUnderTest player(options);
    QVERIFY2(player.Start(), player.Log().constData()); // the player goes on
    QVERIFY2(player.Log().contains("Web-Fernsteuerung: "), player.Log().constData());
    QVERIFY(player.Log().contains(statusLine));
    if (!onLoopback) {
        QVERIFY(!player.Log().contains("Web remote listening on"));
        return;
    }
    // What the line says: reachable on 127.0.0.1, and only there.
    QVERIFY2(player.Log().contains("Web remote listening on 127.0.0.1:"), player.Log().constData());
    QCOMPARE(player.Http("GET", "/api/state").Status, 200);
    QVERIFY(Answers(player.Port()));
}

void TestWebAccess::idleConnectionsCannotExhaustThePlayer()
{
    // More connections than the player may open descriptors: everything else it runs (the
    // sound server's client, its files) must still find some.
    constexpr int Descriptors = 256;
    PlayerUnderTest::Options options;
    options.MaxDescriptors = Descriptors;
    PlayerUnderTest player(options);
    QVERIFY2(player.Start(), player.Log().constData());
    // Each begins a request and never ends its header. (A connection the server could not
    // take yet looks open to the client until the client sends something.)
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < Descriptors + 100; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, player.Port());
        idle.back()->write("GET /api/state HTTP/1.1\r\n");
    }
    QTRY_COMPARE_WITH_TIMEOUT(InState(idle, QAbstractSocket::ConnectingState), 0, 20000);
    // Those beyond the limits are turned away, the others closed once they idled too long.
    QTRY_COMPARE_WITH_TIMEOUT(InState(idle, QAbstractSocket::ConnectedState), 0, 60000);
    QTRY_VERIFY2_WITH_TIMEOUT(player.Http("GET", "/api/state").Status == 200,
                              player.Log().right(3000).constData(), 20000);
    // Playing starts the sound server's client.
    StopPlayback stop { player };
    QVERIFY2(player.Http("POST", "/api/play").Status == 202, player.Log().constData());
    QTRY_VERIFY_WITH_TIMEOUT(player.State().value("current").isObject(), 20000);
    QVERIFY2(player.Running(), player.Log().constData());
}

void TestWebAccess::connectionCloseIsHonoured()
{
    // Two requests in one go, the first asking to close: only it is answered.
    PlayerUnderTest &player = Local();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, player.Port());
    QVERIFY(socket.waitForConnected(10000));
    const QByteArray request = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:"
        + QByteArray::number(player.Port()) + "\r\n";
    socket.write(request + "Connection: close\r\n\r\n" + request + "\r\n");
    QByteArray answers;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20000))
        answers += socket.readAll();
    answers += socket.readAll();
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(answers.count("HTTP/1.1 200"), 1);
}

QTEST_GUILESS_MAIN(TestWebAccess)
#include "TestWebAccess.moc"
