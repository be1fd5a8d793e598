#include "web/WebServer.h"

#include "config/ConfigRecord.h"
#include "display/ColumnBytes.h"
#include "display/modQuarnoleds.h"
#include "log/DebugLog.h"
#include "playback/PlayerState.h"
#include "web/GuardedListener.h"
#include "web/RawAnswer.h"
#include "web/UploadReceiver.h"
#include "web/WebAuth.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace {

// A live view that falls this far behind loses frames rather than filling the memory.
constexpr qint64 MaxQueuedFrameBytes = 256 * 1024;
const QString FramesPath = QStringLiteral("/ws/frames");
// Set on a connection that is closed after the answer it waits for: the client asked so
// ("Connection: close"), or it sent a wrong password. Whatever else it sends is not answered.
const char *const ClosingAfterAnswer = "qpzClosingAfterAnswer";
const QByteArray PasswordChallenge = QByteArrayLiteral("Basic realm=\"QPZ\"");

void CloseIfAsked(QTcpSocket *socket)
{
    if (socket->property(ClosingAfterAnswer).toBool())
        socket->disconnectFromHost();
}

QByteArray MethodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    default:
        return "OTHER";
    }
}

// The files of the page, built into the program.
struct PageFile
{
    const char *Path;
    const char *Resource;
    const char *MimeType;
};
constexpr PageFile PageFiles[] = {
    { "/", ":/web/index.html", "text/html; charset=utf-8" },
    { "/app.js", ":/web/app.js", "text/javascript; charset=utf-8" },
    { "/app.css", ":/web/app.css", "text/css; charset=utf-8" },
};

QString PasswordIfSet()
{
    return Config.RemotePasswordRequired ? Config.RemotePassword : QString();
}

} // namespace

WebServer::WebServer(WebPlayer player, QObject *parent) : QAbstractHttpServer(parent), m_api(player)
{
    // The page lives in this static library, whose resources the linker drops unless asked.
    Q_INIT_RESOURCE(web);
    // Every change, whoever made it, is pushed as it happens.
    connect(player.State, &PlayerState::Changed, this, &WebServer::PushState);
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &WebServer::AcceptWebSockets);
}

WebServer::~WebServer()
{
    Stop();
}

bool WebServer::Start(const WebSettings &settings)
{
    Stop();
    if (!settings.Enabled)
        return false;
    QHostAddress address(settings.Address);
    if (address.isNull()) {
        ReportStatus(QStringLiteral("Web-Fernsteuerung: die Adresse \"%1\" ist ungültig.")
                         .arg(settings.Address));
        return false;
    }
    m_needsPassword = ReachesBeyondLoopback(settings.Address);
    if (m_needsPassword && PasswordIfSet().isEmpty()) {
        // As the line says: the remote stays reachable from this machine.
        ReportStatus(QStringLiteral("Web-Fernsteuerung: ohne Passwort der Remote-Steuerung nur "
                                    "auf 127.0.0.1 erreichbar, nicht auf %1.")
                         .arg(settings.Address));
        address = QHostAddress::LocalHost;
        m_needsPassword = false;
    }
    m_api.SetMaxUploadBytes(qsizetype(settings.MaxUploadMiB) * 1024 * 1024);
    auto *listener = new GuardedListener(
        [this](QByteArrayView method, QStringView path) {
            return m_api.MaxBodyBytesFor(method, path);
        },
        [this](QTcpSocket *socket, const RequestHead &head) { TakeUpload(socket, head); },
        !m_needsPassword, this);
    if (!listener->listen(address, settings.Port)) {
        delete listener;
        ReportStatus(QStringLiteral("Web-Fernsteuerung: der Port %1 ist bereits belegt.")
                         .arg(settings.Port));
        return false;
    }
    bind(listener);
    m_listener = listener;
    SetFrameListener([this](const LedFrame &frame) { SendFrame(frame); });
    DebugLog(QStringLiteral("Web remote listening on %1:%2")
                 .arg(address.toString())
                 .arg(m_listener->serverPort()));
    return true;
}

void WebServer::Stop()
{
    SetFrameListener({});
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
        if (client)
            client->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    m_clients.clear();
    delete m_listener;
    m_listener = nullptr;
}

quint16 WebServer::Port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

bool WebServer::Authorized(const QHttpServerRequest &request) const
{
    if (!m_needsPassword)
        return true;
    return AuthorizationMatches(request.value(QByteArrayLiteral("authorization")), PasswordIfSet());
}

void WebServer::DenyLater(const QHttpServerRequest &request, QTcpSocket *socket)
{
    socket->setProperty(ClosingAfterAnswer, true);
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    QTimer::singleShot(m_throttle.WrongPassword(socket->peerAddress()), socket,
                       [this, responder, head, socket] {
                           Write(*responder, head,
                                 ErrorReply(401, QStringLiteral("the password is wrong")), true);
                           socket->disconnectFromHost();
                       });
}

bool WebServer::UploadBusy() const
{
    return m_upload || m_api.UploadBusy();
}

void WebServer::TakeUpload(QTcpSocket *socket, const RequestHead &head)
{
    const auto answer = [socket](const QByteArray &raw) {
        socket->write(raw);
        socket->disconnectFromHost();
    };
    const QByteArray authorization = head.Field("authorization");
    if (m_needsPassword && !AuthorizationMatches(authorization, PasswordIfSet())) {
        const QByteArray denied
            = RawErrorAnswer(401, QStringLiteral("the password is missing or wrong"),
                             { { QByteArrayLiteral("WWW-Authenticate"), PasswordChallenge } });
        if (authorization.isEmpty())
            answer(denied);
        else
            QTimer::singleShot(m_throttle.WrongPassword(socket->peerAddress()), socket,
                               [answer, denied] { answer(denied); });
        return;
    }
    const QString name = QUrlQuery(QUrl::fromEncoded(head.Target))
                             .queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    const QString nameError = WebApi::UploadNameError(name);
    const qint64 length = head.Field("content-length").toLongLong();
    if (!nameError.isEmpty())
        answer(RawErrorAnswer(400, nameError));
    else if (length <= 0)
        answer(RawErrorAnswer(400, QStringLiteral("the body must be a picture or a video clip")));
    else if (UploadBusy())
        answer(RawErrorAnswer(409, QStringLiteral("another movie is being uploaded or converted")));
    else
        ReceiveUpload(socket, length, name.trimmed());
}

void WebServer::ReceiveUpload(QTcpSocket *socket, qint64 length, const QString &movieName)
{
    m_upload = socket;
    const auto answer = [this, socket = QPointer<QTcpSocket>(socket)](const WebReply &reply) {
        if (socket) {
            socket->write(RawAnswer(reply.Status, reply.Body));
            socket->disconnectFromHost();
        }
        if (m_upload == socket)
            m_upload = nullptr;
        PushState();
    };
    new UploadReceiver(socket, length, Config.MoviesDir,
                       [this, answer, movieName](std::shared_ptr<QTemporaryFile> file,
                                                 const QString &error) {
                           if (!file)
                               return answer(ErrorReply(500, error));
                           m_api.ConvertUpload(std::move(file), movieName).Later(answer);
                       });
}

void WebServer::Reply(const QHttpServerRequest &request, QTcpSocket *socket, const WebReply &reply,
                      bool challenge)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    Write(responder, request.method() == QHttpServerRequest::Method::Head, reply, challenge);
    CloseIfAsked(socket);
}

void WebServer::ReplyLater(const QHttpServerRequest &request, QTcpSocket *socket,
                           const WebReply &pending)
{
    // The connection waits; the player goes on meanwhile. A client that leaves before the
    // answer takes its socket along. The API, and with it the conversion, ends with the server.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    pending.Later(
        [this, responder, head, socket = QPointer<QTcpSocket>(socket)](const WebReply &answer) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState) {
                Write(*responder, head, answer);
                CloseIfAsked(socket);
            }
            PushState();
        });
}

void WebServer::Write(QHttpServerResponder &responder, bool head, const WebReply &reply,
                      bool challenge)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.Status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.MimeType);
    responder.writeHeader(QByteArrayLiteral("Content-Length"),
                          QByteArray::number(reply.Body.size()));
    responder.writeHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    if (challenge)
        responder.writeHeader(QByteArrayLiteral("WWW-Authenticate"), PasswordChallenge);
    for (const auto &[name, value] : reply.Headers)
        responder.writeHeader(name, value);
    // HEAD gets the header of the answer GET would get, without its body.
    responder.writeBody(head ? QByteArray() : reply.Body);
}

bool WebServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // A WebSocket handshake is claimed without an answer; the WebSocket server takes the
    // connection over, and AcceptWebSockets checks its path and password (also from the URL,
    // as a browser's WebSocket sends no header of its own).
    if (request.value(QByteArrayLiteral("upgrade")).compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    if (socket->property(ClosingAfterAnswer).toBool())
        return true;
    if (request.value(QByteArrayLiteral("connection")).toLower().contains("close"))
        socket->setProperty(ClosingAfterAnswer, true);
    if (!Authorized(request)) {
        if (request.value(QByteArrayLiteral("authorization")).isEmpty())
            Reply(request, socket, ErrorReply(401, QStringLiteral("the password is missing")),
                  true);
        else
            DenyLater(request, socket);
        return true;
    }
    const QString path = request.url().path();
    const QByteArray method = MethodName(request.method());
    if (path == FramesPath) {
        WebReply reply = ErrorReply(426,
                                    QStringLiteral("%1 takes WebSocket connections only "
                                                   "(Upgrade: websocket)")
                                        .arg(FramesPath));
        reply.Headers.append({ QByteArrayLiteral("Upgrade"), QByteArrayLiteral("websocket") });
        Reply(request, socket, reply);
        return true;
    }
    for (const PageFile &file : PageFiles) {
        if (path != QLatin1String(file.Path))
            continue;
        if (method != "GET" && method != "HEAD") {
            Reply(request, socket, MethodNotAllowed(method, path, { "GET" }));
            return true;
        }
        QFile resource(QString::fromLatin1(file.Resource));
        resource.open(QIODevice::ReadOnly);
        Reply(request, socket, { 200, resource.readAll(), file.MimeType });
        return true;
    }
    const WebRequest apiRequest { method, path, QUrlQuery(request.url()), request.body() };
    const WebReply reply = m_api.Handle(apiRequest);
    if (reply.Later) {
        ReplyLater(request, socket, reply);
        return true;
    }
    Reply(request, socket, reply);
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Reply(request, socket, ErrorReply(404, QStringLiteral("not found")));
}

void WebServer::AcceptWebSockets()
{
    while (hasPendingWebSocketConnections()) {
        QWebSocket *client = nextPendingWebSocketConnection().release();
        client->setParent(this);
        const QString token
            = QUrlQuery(client->requestUrl()).queryItemValue(QStringLiteral("token"));
        const bool allowed = !m_needsPassword
            || AuthorizationMatches(client->request().rawHeader("Authorization"), PasswordIfSet())
            || TokenMatches(token, PasswordIfSet());
        if (client->requestUrl().path() != FramesPath || !allowed) {
            const auto refuse = [client, allowed] {
                client->close(QWebSocketProtocol::CloseCodePolicyViolated,
                              allowed ? QStringLiteral("not found")
                                      : QStringLiteral("unauthorized"));
                client->deleteLater();
            };
            const bool wrongPassword = !allowed
                && !(token.isEmpty() && client->request().rawHeader("Authorization").isEmpty());
            if (wrongPassword)
                QTimer::singleShot(m_throttle.WrongPassword(client->peerAddress()), client, refuse);
            else
                refuse();
            continue;
        }
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            m_clients.removeAll(client);
            client->deleteLater();
        });
        m_clients.append(client);
        // A new view starts with the state and the picture on the display; the state is the
        // last one sent from now on, so a change back to what a view saw before is pushed.
        m_lastState = StateMessage();
        client->sendTextMessage(QString::fromUtf8(m_lastState));
        client->sendBinaryMessage(ColumnBytes(LastFrame));
    }
}

void WebServer::SendFrame(const LedFrame &frame)
{
    if (m_clients.isEmpty())
        return;
    const QByteArray bytes = ColumnBytes(frame);
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
        if (client && client->bytesToWrite() < MaxQueuedFrameBytes)
            client->sendBinaryMessage(bytes);
    }
}

QByteArray WebServer::StateMessage() const
{
    QJsonObject state = m_api.State();
    state.insert(QStringLiteral("event"), QStringLiteral("state"));
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

void WebServer::PushState()
{
    if (m_clients.isEmpty())
        return;
    const QByteArray json = StateMessage();
    if (json == m_lastState)
        return;
    m_lastState = json;
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
        if (client)
            client->sendTextMessage(QString::fromUtf8(json));
    }
}
