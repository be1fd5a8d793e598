// The web remote's page in a real browser: headless chromium loads it from the running player
// and is driven over its DevTools protocol; the test reads the display's cells from the DOM and
// clicks the page's buttons as a user would.
#include "PlayerUnderTest.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

constexpr int WaitMs = 20000;

// One headless chromium with a private profile, showing one page; killed with the object.
class Browser
{
public:
    ~Browser()
    {
        m_devTools.abort();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }

    bool Open(const QString &url, QString *error)
    {
        m_process.start(QStringLiteral("chromium"),
                        { "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                          "--disable-extensions", "--disable-background-networking",
                          "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
                          "--user-data-dir=" + m_profile.path(), url });
        // Chromium tells its DevTools port on stderr once it is ready.
        const QRegularExpression listening(
            QStringLiteral("DevTools listening on ws://[^:]+:(\\d+)/"));
        QRegularExpressionMatch match;
        QDeadlineTimer deadline(WaitMs);
        while (!(match = listening.match(QString::fromUtf8(m_stderr))).hasMatch()) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
                *error = "chromium did not start: " + QString::fromUtf8(m_stderr);
                return false;
            }
            m_process.waitForReadyRead(100);
            m_stderr += m_process.readAllStandardError();
        }
        const QString page = PageSocketUrl(match.captured(1).toInt(), url);
        if (page.isEmpty()) {
            *error = QStringLiteral("chromium lists no page for ") + url;
            return false;
        }
        QObject::connect(&m_devTools, &QWebSocket::textMessageReceived, &m_devTools,
                         [this](const QString &text) {
                             const QJsonObject message
                                 = QJsonDocument::fromJson(text.toUtf8()).object();
                             if (message.contains("id"))
                                 m_replies.insert(message.value("id").toInt(), message);
                         });
        m_devTools.open(QUrl(page));
        QDeadlineTimer connecting(WaitMs);
        while (m_devTools.state() != QAbstractSocket::ConnectedState && !connecting.hasExpired())
            QTest::qWait(20);
        if (m_devTools.state() != QAbstractSocket::ConnectedState)
            *error = "no DevTools connection: " + m_devTools.errorString();
        return m_devTools.state() == QAbstractSocket::ConnectedState;
    }

    // The value of a JavaScript expression in the page; an invalid value when it threw.
    QJsonValue Evaluate(const QString &expression)
    {
        const QJsonObject result
            = Call("Runtime.evaluate", { { "expression", expression }, { "returnByValue", true } });
        if (result.contains("exceptionDetails"))
            return QJsonValue(QJsonValue::Undefined);
        return result.value("result").toObject().value("value");
    }

    // A key pressed and released as on a keyboard, in the element that has the focus.
    void PressKey(const QString &key, int keyCode)
    {
        for (const char *type : { "rawKeyDown", "keyUp" })
            Call("Input.dispatchKeyEvent",
                 { { "type", type },
                   { "key", key },
                   { "code", key },
                   { "windowsVirtualKeyCode", keyCode } });
    }

private:
    // One DevTools method; its result.
    QJsonObject Call(const QString &method, const QJsonObject &params)
    {
        const int id = ++m_lastId;
        const QJsonObject call { { "id", id }, { "method", method }, { "params", params } };
        m_devTools.sendTextMessage(
            QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
        QDeadlineTimer deadline(WaitMs);
        while (!m_replies.contains(id) && !deadline.hasExpired())
            QTest::qWait(20);
        return m_replies.take(id).value("result").toObject();
    }

    // The DevTools socket of the page chromium opened with the url.
    static QString PageSocketUrl(int port, const QString &url)
    {
        QNetworkAccessManager network;
        QDeadlineTimer deadline(WaitMs);
        while (!deadline.hasExpired()) {
            QNetworkReply *reply = network.get(
                QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
            while (!reply->isFinished() && !deadline.hasExpired())
                QTest::qWait(20);
            const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
            reply->deleteLater();
            for (const QJsonValue &target : targets) {
                const QJsonObject object = target.toObject();
                if (object.value("type") == "page"
                    && object.value("url").toString().startsWith(url))
                    return object.value("webSocketDebuggerUrl").toString();
            }
            QTest::qWait(200);
        }
        return {};
    }

    QTemporaryDir m_profile;
    QProcess m_process;
    QByteArray m_stderr;
    QWebSocket m_devTools;
    QHash<int, QJsonObject> m_replies;
    int m_lastId = 0;
};

// Another site on loopback: answers every request with the same page.
class OtherSite
{
public:
    explicit OtherSite(QByteArray page) : m_page(std::move(page))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                        "Content-Length: "
                        + QByteArray::number(m_page.size()) + "\r\n\r\n" + m_page);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
    }

private:
    QByteArray m_page;
    QTcpServer m_server;
};

// The page's 144 cells, row by row, '#' for a lit one.
const QString CellsScript = QStringLiteral("Array.from(document.querySelectorAll('#display .led'), "
                                           "c => c.classList.contains('on') ? '#' : '.').join('')");

int CurrentIndex(const QJsonObject &state)
{
    const QJsonValue current = state.value("current");
    return current.isObject() ? current.toObject().value("index").toInt() : -1;
}

} // namespace

class TestWebPage : public QObject
{
    Q_OBJECT

private:
    PlayerUnderTest m_player;
    Browser m_browser;

private slots:
    void initTestCase();
    void frameAppearsInTheCells();
    void nextButtonChangesTheEntry();
    void otherPagesCannotDriveThePlayer();
    void serverErrorsAppearInGerman_data();
    void serverErrorsAppearInGerman();
    void speedValueFollowsTheSlider();
};

void TestWebPage::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("chromium is not installed (scripts/install-deps.sh installs it)");
    QVERIFY2(m_player.Start(), m_player.Log().constData());
    QString error;
    QVERIFY2(m_browser.Open(m_player.Url("/"), &error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(CellsScript).toString().size(), 144, WaitMs);
}

void TestWebPage::frameAppearsInTheCells()
{
    const QStringList rows { "#................#", ".#..............#.", "..................",
                             "..................", "..................", "..................",
                             "..................", "##################" };
    QCOMPARE(m_player.Http("PUT", "/api/inputmode", R"({"mode":"UDP-Port"})").Status, 200);
    const auto reply = m_player.Http(
        "PUT", "/api/frame",
        QJsonDocument(QJsonObject { { "rows", QJsonArray::fromStringList(rows) } }).toJson());
    m_player.Http("PUT", "/api/inputmode", R"({"mode":0})");
    QCOMPARE(reply.Status, 200);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(CellsScript).toString(), rows.join(QString()),
                              WaitMs);
}

void TestWebPage::nextButtonChangesTheEntry()
{
    StopPlayback stop { m_player };
    // The counting movie 50 times over: the player stays on the first entry until told.
    QFile playlist(m_player.Folder() + "/long.qpp");
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    playlist.write("[General]\nEntryCount=2\nRepeat=1\nShuffle=0\n"
                   "[Entry1]\nChecked=1\nDescription=Zaehler\nDuration=-\nRepitions=50\nBoost=0\n"
                   "Filename=count.qlm\n"
                   "[Entry2]\nChecked=1\nDescription=Anders\nDuration=-\nRepitions=1\nBoost=0\n"
                   "Filename=other.qlm\n");
    playlist.close();
    QCOMPARE(m_player.Http("POST", "/api/playlist", R"({"name":"long"})").Status, 200);
    QCOMPARE(m_player.Http("POST", "/api/play").Status, 202);
    QTRY_COMPARE_WITH_TIMEOUT(CurrentIndex(m_player.State()), 0, WaitMs);
    // The page enables its button when it hears that the player plays.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate("document.getElementById('next').disabled"),
                              QJsonValue(false), WaitMs);
    QCOMPARE(m_browser.Evaluate("document.getElementById('next').click(), true"), QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(CurrentIndex(m_player.State()), 1, WaitMs);
    // The page marks the entry now playing.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_browser.Evaluate("[...document.querySelectorAll('#playlist li')]"
                           ".findIndex(li => li.classList.contains('playing'))"),
        QJsonValue(1), WaitMs);
}

void TestWebPage::otherPagesCannotDriveThePlayer()
{
    const QJsonObject before = m_player.State();
    QVERIFY(!before.value("playing").toBool());
    const QByteArray refused = "Web remote refused a request: 403";
    const qsizetype refusedBefore = m_player.Log().count(refused);
    // What any page may send to a local service without asking: "no-cors" requests with
    // bodies of a plain type, and a form posted into a frame.
    OtherSite site("<!DOCTYPE html><iframe name=\"sink\"></iframe>");
    Browser browser;
    QString error;
    QVERIFY2(browser.Open(site.Url(), &error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(browser.Evaluate("document.readyState === 'complete' && "
                                               "document.querySelector('iframe') !== null"),
                              QJsonValue(true), WaitMs);
    const QString script = QStringLiteral(R"(
        const api = "%1api/";
        const post = (path, body) => fetch(api + path, { method: "POST", mode: "no-cors",
            headers: { "Content-Type": "text/plain" }, body });
        window.attacked = false;
        Promise.allSettled([post("play", ""), post("notify", '{"text":"Angriff"}'),
                            post("playlist", '{"name":"second"}')]).then(() => {
          const form = document.createElement("form");
          Object.assign(form, { method: "post", enctype: "text/plain", target: "sink",
                                action: api + "playlist" });
          const field = document.createElement("input");
          Object.assign(field, { name: '{"name":"second","x":"', value: '"}' });
          form.append(field);
          document.body.append(form);
          document.querySelector("iframe").onload = () => { window.attacked = true; };
          form.submit();
        });
        true)")
                               .arg(m_player.Url("/"));
    QCOMPARE(browser.Evaluate(script), QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(browser.Evaluate("window.attacked"), QJsonValue(true), WaitMs);

    const QJsonObject after = m_player.State();
    QCOMPARE(after.value("playing").toBool(), false);
    QCOMPARE(after.value("notifying").toBool(), false);
    QCOMPARE(after.value("playlist").toObject().value("path"),
             before.value("playlist").toObject().value("path"));
    // All four reached the player and were turned away.
    QTRY_COMPARE_WITH_TIMEOUT(m_player.Log().count(refused) - refusedBefore, 4, WaitMs);
}

void TestWebPage::serverErrorsAppearInGerman_data()
{
    QTest::addColumn<QString>("playerState");
    QTest::addColumn<QString>("userAction");
    QTest::addColumn<QString>("message");
    const QString sendNotice
        = QStringLiteral("document.getElementById('notify-text').value = %1;"
                         "document.getElementById('notify').requestSubmit(); true");
    // The page's button still enabled, as when another remote started playback a moment ago.
    QTest::newRow("already playing")
        << "playing"
        << "const b = document.getElementById('play'); b.disabled = false; b.click(); true"
        << "Die Wiedergabe läuft bereits.";
    QTest::newRow("notice of blanks") << "stopped" << sendNotice.arg("'   '")
                                      << "Die Nachricht muss 1 bis 1000 Zeichen lang sein und "
                                         "auf eine Zeile passen.";
    QTest::newRow("notice over the UDP input")
        << "udp" << sendNotice.arg("'Hallo'")
        << "Die Anzeige zeigt gerade die UDP-Eingabe, dort erscheint keine Nachricht.";
}

void TestWebPage::serverErrorsAppearInGerman()
{
    QFETCH(QString, playerState);
    QFETCH(QString, userAction);
    QFETCH(QString, message);
    struct Restore
    {
        PlayerUnderTest &player;
        ~Restore()
        {
            player.Http("PUT", "/api/inputmode", R"({"mode":0})");
            if (player.State().value("playing").toBool())
                player.Http("POST", "/api/stop");
        }
    } restore { m_player };
    if (playerState == "playing") {
        QCOMPARE(m_player.Http("POST", "/api/play").Status, 202);
        QTRY_VERIFY_WITH_TIMEOUT(m_player.State().value("playing").toBool(), WaitMs);
    } else if (playerState == "udp") {
        QCOMPARE(m_player.Http("PUT", "/api/inputmode", R"({"mode":1})").Status, 200);
    }
    // Each case expects a message of its own, so one left from before cannot pass for it.
    const QString shown = QStringLiteral("document.getElementById('message').textContent");
    QCOMPARE(m_browser.Evaluate(userAction), QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(shown), QJsonValue(message), WaitMs);
}

void TestWebPage::speedValueFollowsTheSlider()
{
    const QString shown
        = QStringLiteral("document.getElementById('notify-speed-value').textContent");
    QCOMPARE(m_browser.Evaluate(shown), QJsonValue("165"));
    QCOMPARE(m_browser.Evaluate("document.getElementById('notify-speed').focus(), "
                                "document.activeElement.id"),
             QJsonValue("notify-speed"));
    m_browser.PressKey("End", 35);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(shown), QJsonValue("200"), WaitMs);
    m_browser.PressKey("ArrowLeft", 37);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(shown), QJsonValue("199"), WaitMs);
}

QTEST_GUILESS_MAIN(TestWebPage)
#include "TestWebPage.moc"
