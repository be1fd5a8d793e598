/*
 * Starts a headless chromium on a page and drives it through the DevTools protocol over a
 * WebSocket. Open must succeed before anything else: it reads the debugging port from chromium's
 * stderr, looks up the page's socket, and connects a handler that files every reply under its id.
 * Every public action goes through Call, which sends one numbered command and waits for the reply
 * with that id. The destructor closes the socket and kills chromium.
 */
#include "HeadlessBrowser.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Upper bound in milliseconds for each wait here: chromium's start, the DevTools connection, each
// protocol reply and each page lookup.
constexpr int WaitMs = 20000;

// The text as a JavaScript string literal.
QString JsString(const QString &text)
{
    // A one-element compact JSON array is a quoted, escaped string between brackets, and cutting
    // the first and last character keeps the string. For example, a"b becomes ["a\"b"] and then
    // "a\"b".
    return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

} // namespace

HeadlessBrowser::~HeadlessBrowser()
{
    // The socket is dropped first. A chromium that is still running is then killed and reaped,
    // waiting at most WaitMs.
    m_devTools.abort();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(WaitMs);
    }
}

bool HeadlessBrowser::Open(const QString &url, QString *error)
{
    // Port 0 makes chromium choose a free port, which it reports on stderr. The temporary profile
    // keeps each instance apart from any other chromium.
    m_process.start(QStringLiteral("chromium"),
                    { "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                      "--disable-extensions", "--disable-background-networking",
                      "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
                      "--user-data-dir=" + m_profile.path(), url });
    // Chromium tells its DevTools port on stderr once it is ready.
    const QRegularExpression listening(QStringLiteral("DevTools listening on ws://[^:]+:(\\d+)/"));
    QRegularExpressionMatch match;
    QDeadlineTimer deadline(WaitMs);
    // Polls in 100 ms steps and keeps all stderr so far in m_stderr, so the error can quote it. It
    // gives up when the deadline passes or chromium has exited.
    while (!(match = listening.match(QString::fromUtf8(m_stderr))).hasMatch()) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
            *error = "chromium did not start: " + QString::fromUtf8(m_stderr);
            return false;
        }
        m_process.waitForReadyRead(100);
        m_stderr += m_process.readAllStandardError();
    }
    // Capture 1 is the port number from the listening line.
    const QString page = PageSocketUrl(match.captured(1).toInt(), url);
    if (page.isEmpty()) {
        *error = QStringLiteral("chromium lists no page for ") + url;
        return false;
    }
    // Connected before the socket opens so no reply is missed. Only messages with an id are
    // replies, filed for Call. Protocol events carry no id and are dropped.
    QObject::connect(
        &m_devTools, &QWebSocket::textMessageReceived, &m_devTools, [this](const QString &text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message.contains("id"))
                m_replies.insert(message.value("id").toInt(), message);
        });
    m_devTools.open(QUrl(page));
    QDeadlineTimer connecting(WaitMs);
    // qWait runs the event loop, which the socket needs in order to connect and emit its signals.
    while (m_devTools.state() != QAbstractSocket::ConnectedState && !connecting.hasExpired())
        QTest::qWait(20);
    if (m_devTools.state() != QAbstractSocket::ConnectedState)
        *error = "no DevTools connection: " + m_devTools.errorString();
    return m_devTools.state() == QAbstractSocket::ConnectedState;
}

QJsonValue HeadlessBrowser::Evaluate(const QString &expression)
{
    // returnByValue asks for the result as plain JSON rather than as a remote object handle, and
    // awaitPromise resolves a promise before answering.
    const QJsonObject result = Call(
        "Runtime.evaluate",
        { { "expression", expression }, { "returnByValue", true }, { "awaitPromise", true } });
    if (result.contains("exceptionDetails"))
        return QJsonValue(QJsonValue::Undefined);
    return result.value("result").toObject().value("value");
}

void HeadlessBrowser::PressKey(const QString &key, int keyCode)
{
    // Each key is sent as a down event followed by an up event, with the key name also used as its
    // code.
    for (const char *type : { "rawKeyDown", "keyUp" })
        Call("Input.dispatchKeyEvent",
             { { "type", type },
               { "key", key },
               { "code", key },
               { "windowsVirtualKeyCode", keyCode } });
}

bool HeadlessBrowser::ChooseFile(const QString &selector, const QString &path)
{
    // Without returnByValue the element comes back as a remote object handle. A selector that
    // matches nothing gives null, which has no objectId, so the method returns false.
    const QJsonObject field
        = Call("Runtime.evaluate",
               { { "expression", "document.querySelector(" + JsString(selector) + ")" } });
    const QString object = field.value("result").toObject().value("objectId").toString();
    if (object.isEmpty())
        return false;
    // Chromium tells the page as the file dialog would (input and change events).
    Call("DOM.setFileInputFiles", { { "files", QJsonArray { path } }, { "objectId", object } });
    return true;
}

void HeadlessBrowser::SetViewport(int width, int height)
{
    // A width below 600 also switches on mobile emulation: 375 is laid out as a phone, 800 is not.
    Call("Emulation.setDeviceMetricsOverride",
         { { "width", width },
           { "height", height },
           { "deviceScaleFactor", 1 },
           { "mobile", width < 600 } });
}

QByteArray HeadlessBrowser::Screenshot()
{
    const QJsonObject shot = Call("Page.captureScreenshot", { { "format", "png" } });
    // A failed capture has no data field, so the empty string decodes to an empty array.
    return QByteArray::fromBase64(shot.value("data").toString().toLatin1());
}

QJsonObject HeadlessBrowser::Call(const QString &method, const QJsonObject &params)
{
    // Ids start at 1 and grow for each call on this object, so two replies never share a key.
    const int id = ++m_lastId;
    const QJsonObject call { { "id", id }, { "method", method }, { "params", params } };
    m_devTools.sendTextMessage(
        QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
    QDeadlineTimer deadline(WaitMs);
    // take removes the reply so m_replies stays small. If no reply arrives within WaitMs, take
    // returns an empty object and the result is empty.
    while (!m_replies.contains(id) && !deadline.hasExpired())
        QTest::qWait(20);
    return m_replies.take(id).value("result").toObject();
}

QString HeadlessBrowser::PageSocketUrl(int port, const QString &url)
{
    QNetworkAccessManager network;
    QDeadlineTimer deadline(WaitMs);
    while (!deadline.hasExpired()) {
        // The page may not be listed right after start-up, so the target list is fetched again
        // every 200 ms until the deadline.
        QNetworkReply *reply = network.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
        while (!reply->isFinished() && !deadline.hasExpired())
            QTest::qWait(20);
        const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
        reply->deleteLater();
        for (const QJsonValue &target : targets) {
            const QJsonObject object = target.toObject();
            if (object.value("type") == "page" && object.value("url").toString().startsWith(url))
                return object.value("webSocketDebuggerUrl").toString();
        }
        QTest::qWait(200);
    }
    return {};
}
