// Who may use the web remote of the real program: beyond loopback only with the remote-control
// password, and not at all without one; a taken port leaves the player running without it.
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

} // namespace

class TestWebAccess : public QObject
{
    Q_OBJECT

private slots:
    void passwordGuardsEveryRequestBeyondLoopback_data();
    void passwordGuardsEveryRequestBeyondLoopback();
    void liveViewNeedsThePasswordToo();
    void notListeningWhereItMustNot_data();
    void notListeningWhereItMustNot();

private:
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
    QTest::newRow("wrong token") << QByteArray("GET") << "/api/state" << QByteArray("Authorization: Bearer Sesa") << 401;
    QTest::newRow("token too long") << QByteArray("GET") << "/api/state" << QByteArray("Authorization: Bearer SesamX") << 401;
    QTest::newRow("wrong basic") << QByteArray("GET") << "/api/state" << basicWrong << 401;
    QTest::newRow("broken basic") << QByteArray("GET") << "/api/state" << QByteArray("Authorization: Basic !!!") << 401;
    QTest::newRow("right token") << QByteArray("GET") << "/api/state" << QByteArray("Authorization: Bearer Sesam") << 200;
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
    const auto reply = Guarded().Http(method, path, method == "PUT" ? R"({"on":false})" : "",
                                      headers);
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

void TestWebAccess::notListeningWhereItMustNot_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("portTaken");
    QTest::addColumn<QByteArray>("statusLine");

    QTest::newRow("beyond loopback without password")
        << "0.0.0.0" << false << QByteArray("nur auf 127.0.0.1 erreichbar");
    QTest::newRow("port taken") << "127.0.0.1" << true << QByteArray("bereits belegt");
}

void TestWebAccess::notListeningWhereItMustNot()
{
    QFETCH(QString, address);
    QFETCH(bool, portTaken);
    QFETCH(QByteArray, statusLine);
    QTcpServer holder;
    PlayerUnderTest::Options options;
    options.Address = address;
    options.WithPlaylist = false;
    if (portTaken) {
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        options.Port = holder.serverPort();
    }
    PlayerUnderTest player(options);
    QVERIFY2(player.Start(), player.Log().constData()); // the player goes on without it
    QVERIFY2(player.Log().contains("Web-Fernsteuerung: "), player.Log().constData());
    QVERIFY(player.Log().contains(statusLine));
    QVERIFY(!player.Log().contains("Web remote listening on"));
    if (!portTaken)
        QVERIFY(!Answers(player.Port()));
}

QTEST_GUILESS_MAIN(TestWebAccess)
#include "TestWebAccess.moc"
