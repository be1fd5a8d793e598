// The web remote's page in a real browser: headless chromium loads it from the running player
// and is driven over its DevTools protocol; the test reads the display's cells from the DOM and
// clicks the page's buttons as a user would.
#include "HeadlessBrowser.h"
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

// The timeout for every wait in this file, in milliseconds.
constexpr int WaitMs = 20000;

// Another site on loopback: answers every request with the same page.
class OtherSite
{
public:
    // Port 0 lets the system pick a free port; `Url()` reads back the port actually bound.
    explicit OtherSite(QByteArray page) : m_page(std::move(page))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // Drains every queued connection, since one `newConnection` signal may stand for
            // several sockets.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The same page is sent only once a chunk holding the blank line that ends the
                    // request header has been read; any body is ignored.
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // `Content-Length` and `Connection: close` let the browser take the page as
                    // complete when the socket is closed just after.
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                        "Content-Length: "
                        + QByteArray::number(m_page.size()) + "\r\n\r\n" + m_page);
                    socket->disconnectFromHost();
                });
                // Each socket deletes itself once the browser has gone, so the server keeps no
                // finished connections.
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

// Yields -1 when "current" is not an object, so a wait for index 0 cannot match before an entry
// plays.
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
    HeadlessBrowser m_browser;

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
    // The display has 8 rows of 18 cells, 144 in all; until that many are drawn, the page has not
    // finished building.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(CellsScript).toString().size(), 144, WaitMs);
}

void TestWebPage::frameAppearsInTheCells()
{
    // Eight strings of 18 characters, row by row, match the 144 characters `CellsScript` returns.
    const QStringList rows { "#................#", ".#..............#.", "..................",
                             "..................", "..................", "..................",
                             "..................", "##################" };
    // This switches the input mode by its name; the guard below restores it by the number 0.
    QCOMPARE(m_player.Http("PUT", "/api/inputmode", R"({"mode":"UDP-Port"})").Status, 200);
    // Back to the generators shows the playlist's picture at once: only after the check.
    const auto backToGenerators
        = qScopeGuard([this] { m_player.Http("PUT", "/api/inputmode", R"({"mode":0})"); });
    const auto reply = m_player.Http(
        "PUT", "/api/frame",
        QJsonDocument(QJsonObject { { "rows", QJsonArray::fromStringList(rows) } }).toJson());
    QCOMPARE(reply.Status, 200);
    // Joining the rows without separators gives the same string as the page's cells read row by
    // row.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(CellsScript).toString(), rows.join(QString()),
                              WaitMs);
}

void TestWebPage::nextButtonChangesTheEntry()
{
    StopPlayback stop { m_player };
    // The counting movie 50 times over: the player stays on the first entry until told.
    QFile playlist(m_player.Folder() + "/long.qpp");
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    // Entry 1 repeats the 40-frame, 100 ms movie 50 times, 40 × 100 ms × 50 = 200 s, well past
    // every wait here.
    playlist.write("[General]\nEntryCount=2\nRepeat=1\nShuffle=0\n"
                   "[Entry1]\nChecked=1\nDescription=Zaehler\nDuration=-\nRepitions=50\nBoost=0\n"
                   "Filename=count.qlm\n"
                   "[Entry2]\nChecked=1\nDescription=Anders\nDuration=-\nRepitions=1\nBoost=0\n"
                   "Filename=other.qlm\n");
    playlist.close();
    // The playlist is chosen by its name without ".qpp".
    QCOMPARE(m_player.Http("POST", "/api/playlist", R"({"name":"long"})").Status, 200);
    QCOMPARE(m_player.Http("POST", "/api/play").Status, 202);
    // The player must be on entry 0 before the click, or a move to index 1 would prove nothing.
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
    // The player must be stopped beforehand, so a play request that got through would show.
    QVERIFY(!before.value("playing").toBool());
    const QByteArray refused = "Web remote refused a request: 403";
    // The log already holds refusals from other tests, so only the growth from here on is counted.
    const qsizetype refusedBefore = m_player.Log().count(refused);
    // What any page may send to a local service without asking: "no-cors" requests with
    // bodies of a plain type, and a form posted into a frame.
    OtherSite site("<!DOCTYPE html><iframe name=\"sink\"></iframe>");
    // A separate browser loads the foreign page, leaving `m_browser` on the remote's page for the
    // other tests.
    HeadlessBrowser browser;
    QString error;
    QVERIFY2(browser.Open(site.Url(), &error), qPrintable(error));
    // The form below posts into the iframe, so the iframe must exist before the script runs.
    QTRY_COMPARE_WITH_TIMEOUT(browser.Evaluate("document.readyState === 'complete' && "
                                               "document.querySelector('iframe') !== null"),
                              QJsonValue(true), WaitMs);
    // These are three `no-cors` fetches with plain-text bodies, then a form in `text/plain`
    // encoding. That encoding joins the field name, "=" and the value, so the form body reads
    // `{"name":"second","x":"="}`, which is valid JSON.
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
    // The flag is set when the iframe loads the reply to the form, so all four requests have been
    // sent by then.
    QTRY_COMPARE_WITH_TIMEOUT(browser.Evaluate("window.attacked"), QJsonValue(true), WaitMs);

    const QJsonObject after = m_player.State();
    // Nothing the four requests asked for happened: no playback, no notice, and the same playlist.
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
    // `%1` takes a JavaScript string literal, quotes included, as the notice text.
    const QString sendNotice
        = QStringLiteral("document.getElementById('notify-text').value = %1;"
                         "document.getElementById('notify').requestSubmit(); true");
    // The page's button still enabled, as when another remote started playback a moment ago.
    QTest::newRow("already playing")
        << "playing"
        << "const b = document.getElementById('play'); b.disabled = false; b.click(); true"
        << "Die Wiedergabe läuft bereits.";
    // Text of blanks alone gets the length message.
    QTest::newRow("notice of blanks") << "stopped" << sendNotice.arg("'   '")
                                      << "Die Nachricht muss 1 bis 1000 Zeichen lang sein und "
                                         "auf eine Zeile passen.";
    // The notice itself is fine; it is refused only because input mode 1 is set for this row.
    QTest::newRow("notice over the UDP input")
        << "udp" << sendNotice.arg("'Hallo'")
        << "Die Anzeige zeigt gerade die UDP-Eingabe, dort erscheint keine Nachricht.";
}

void TestWebPage::serverErrorsAppearInGerman()
{
    QFETCH(QString, playerState);
    QFETCH(QString, userAction);
    QFETCH(QString, message);
    // The destructor also runs when a failed check returns early. It puts back input mode 0 and
    // stops playback, so the next row starts from stopped generators.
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
        // The action must be sent only once the player reports playing, or the page would get no
        // error.
        QTRY_VERIFY_WITH_TIMEOUT(m_player.State().value("playing").toBool(), WaitMs);
    } else if (playerState == "udp") {
        QCOMPARE(m_player.Http("PUT", "/api/inputmode", R"({"mode":1})").Status, 200);
    }
    // Each case expects a message of its own, so one left from before cannot pass for it.
    const QString shown = QStringLiteral("document.getElementById('message').textContent");
    // Each action script ends in `true`, so this proves the script ran to its end.
    QCOMPARE(m_browser.Evaluate(userAction), QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(shown), QJsonValue(message), WaitMs);
}

void TestWebPage::speedValueFollowsTheSlider()
{
    const QString shown
        = QStringLiteral("document.getElementById('notify-speed-value').textContent");
    // Before any key is pressed, the page shows 165.
    QCOMPARE(m_browser.Evaluate(shown), QJsonValue("165"));
    QCOMPARE(m_browser.Evaluate("document.getElementById('notify-speed').focus(), "
                                "document.activeElement.id"),
             QJsonValue("notify-speed"));
    // End moves the slider to its maximum, 200; ArrowLeft then moves it down by one step, to 199.
    m_browser.PressKey("End", 35);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(shown), QJsonValue("200"), WaitMs);
    m_browser.PressKey("ArrowLeft", 37);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(shown), QJsonValue("199"), WaitMs);
}

// This main needs no GUI; the .moc include is needed for the `Q_OBJECT` class in this file.
QTEST_GUILESS_MAIN(TestWebPage)
#include "TestWebPage.moc"
