/*
 * Serves each request on the server's own thread. WebSocket handshakes are left to
 * AcceptWebSockets; then the password is checked, and the frames path, the built-in page files and
 * GET of the state are answered from local copies. Every other request is forwarded with a
 * callback that ReturnTo brings back here. Movie uploads come through TakeUpload before their body
 * is read, are received into a file and are forwarded for conversion. The latest state, live
 * message and frame are kept for new live views.
 */
#include "web/WebHttpServer.h"

#include "web/RawAnswer.h"
#include "web/UploadReceiver.h"
#include "web/WebAuth.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

namespace {

// A live view that falls this far behind loses frames rather than filling the memory.
constexpr qint64 MaxQueuedFrameBytes = 256 * 1024;
// The only path whose WebSocket handshakes are kept; plain HTTP requests to it get 426.
const QString FramesPath = QStringLiteral("/ws/frames");
// Set on a connection that is closed after the answer it waits for: the client asked so
// ("Connection: close"), or it sent a wrong password. Whatever else it sends is not answered.
const char *const ClosingAfterAnswer = "qpzClosingAfterAnswer";
// Sent with each 401, so that a browser asks for the password and retries with basic auth.
const QByteArray PasswordChallenge = QByteArrayLiteral("Basic realm=\"QPZ\"");
const QString StatePath = QStringLiteral("/api/state");

// An answer from the player's thread, sent on the server's thread (never once it has ended).
WebReply::Send ReturnTo(QObject *server, WebReply::Send send)
{
    // Holding the server as a QPointer drops an answer that arrives after the server was deleted;
    // otherwise send runs queued on the server's thread, where the sockets live.
    return [server = QPointer<QObject>(server), send = std::move(send)](const WebReply &reply) {
        QMetaObject::invokeMethod(
            server, [send, reply] { send(reply); }, Qt::QueuedConnection);
    };
}

// HEAD gets the header of the answer GET would get, without its body.
void Send(QTcpSocket *socket, bool head, const WebReply &reply, bool challenge = false)
{
    RawAnswer answer { reply.Status, reply.Body, reply.MimeType, reply.Headers };
    if (challenge)
        answer.Fields.append({ QByteArrayLiteral("WWW-Authenticate"), PasswordChallenge });
    // Once a connection is marked closing, the answer says so, and the socket is disconnected
    // after the written bytes are flushed.
    answer.KeepOpen = !socket->property(ClosingAfterAnswer).toBool();
    answer.HeadOnly = head;
    socket->write(answer.Bytes());
    if (!answer.KeepOpen)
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
// Matched by exact path, so "/app.js?x" is served as "/app.js", while "/index.html" is no page
// file and is forwarded.
constexpr PageFile PageFiles[] = {
    { "/", ":/web/index.html", "text/html; charset=utf-8" },
    { "/app.js", ":/web/app.js", "text/javascript; charset=utf-8" },
    { "/server.js", ":/web/server.js", "text/javascript; charset=utf-8" },
    { "/leds.js", ":/web/leds.js", "text/javascript; charset=utf-8" },
    { "/movies.js", ":/web/movies.js", "text/javascript; charset=utf-8" },
    { "/app.css", ":/web/app.css", "text/css; charset=utf-8" },
};

} // namespace

WebHttpServer::WebHttpServer(Access access, Forward forward, ForwardUpload forwardUpload)
    : m_access(std::move(access)), m_forward(std::move(forward)),
      m_forwardUpload(std::move(forwardUpload))
{
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this,
            &WebHttpServer::AcceptWebSockets);
}

bool WebHttpServer::Listen(const QHostAddress &address, quint16 port)
{
    const qsizetype maxUploadBytes = m_access.MaxUploadBytes;
    // The body limit comes from a copy of the upload size passed to the static MaxBodyBytesFor, so
    // the listener reads no member for it.
    auto *listener = new GuardedListener(
        [maxUploadBytes](QByteArrayView method, QStringView path) {
            return WebApi::MaxBodyBytesFor(method, path, maxUploadBytes);
        },
        [this](QTcpSocket *socket, const RequestHead &head) { TakeUpload(socket, head); },
        !m_access.NeedsPassword, this);
    if (!listener->listen(address, port)) {
        delete listener;
        return false;
    }
    bind(listener);
    m_listener = listener;
    return true;
}

quint16 WebHttpServer::Port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

void WebHttpServer::CloseLiveViews()
{
    // The QPointers skip views already destroyed; clearing the list sets the count to 0 at once,
    // not as each disconnect arrives.
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
        if (client)
            client->close(QWebSocketProtocol::CloseCodeGoingAway);
    }
    m_clients.clear();
    m_liveViews = 0;
}

bool WebHttpServer::Authorized(const QHttpServerRequest &request) const
{
    if (!m_access.NeedsPassword)
        return true;
    return AuthorizationMatches(request.value(QByteArrayLiteral("authorization")),
                                m_access.Password);
}

void WebHttpServer::DenyLater(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // The connection is marked first, so that handleRequest leaves every further request on it
    // unanswered while the delay runs.
    socket->setProperty(ClosingAfterAnswer, true);
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    // The delay is the throttle's for this peer address; because the socket is the timer's
    // context, the timer is dropped if the socket is deleted first.
    QTimer::singleShot(m_throttle.WrongPassword(socket->peerAddress()), socket, [head, socket] {
        Send(socket, head, ErrorReply(401, QStringLiteral("the password is wrong")), true);
    });
}

void WebHttpServer::TakeUpload(QTcpSocket *socket, const RequestHead &head)
{
    const auto answer = [socket](const QByteArray &raw) {
        socket->write(raw);
        socket->disconnectFromHost();
    };
    const QByteArray authorization = head.Field("authorization");
    if (m_access.NeedsPassword && !AuthorizationMatches(authorization, m_access.Password)) {
        const QByteArray denied
            = RawErrorAnswer(401, QStringLiteral("the password is missing or wrong"),
                             { { QByteArrayLiteral("WWW-Authenticate"), PasswordChallenge } });
        // A request with no credentials at all is refused at once; wrong ones wait for the
        // throttle, as in handleRequest and AcceptWebSockets.
        if (authorization.isEmpty())
            answer(denied);
        else
            QTimer::singleShot(m_throttle.WrongPassword(socket->peerAddress()), socket,
                               [answer, denied] { answer(denied); });
        return;
    }
    // The name comes fully decoded from the target's query; it is checked untrimmed and passed on
    // trimmed.
    const QString name = QUrlQuery(QUrl::fromEncoded(head.Target))
                             .queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    const QString nameError = WebApi::UploadNameError(name);
    // A missing or non-numeric Content-Length reads as 0, so such an upload is refused with 400
    // below.
    const qint64 length = head.Field("content-length").toLongLong();
    // The checks run in this order: the name, the length, then whether m_upload still holds a live
    // upload, which gives 409.
    if (!nameError.isEmpty())
        answer(RawErrorAnswer(400, nameError));
    else if (length <= 0)
        answer(RawErrorAnswer(400, QStringLiteral("the body must be a picture or a video clip")));
    else if (m_upload)
        answer(RawErrorAnswer(409, QStringLiteral("another movie is being uploaded or converted")));
    else
        ReceiveUpload(socket, length, name.trimmed());
}

void WebHttpServer::ReceiveUpload(QTcpSocket *socket, qint64 length, const QString &movieName)
{
    // m_upload is set before the body is read, so a second upload gets 409 through the whole
    // receiving and converting.
    m_upload = socket;
    // Both QPointers follow the same socket. When the client leaves, nothing is written, and
    // m_upload turns null with it, so the busy mark ends even while a conversion runs.
    const auto answer = [this, socket = QPointer<QTcpSocket>(socket)](const WebReply &reply) {
        if (socket) {
            socket->write(RawAnswer { reply.Status, reply.Body }.Bytes());
            socket->disconnectFromHost();
        }
        if (m_upload == socket)
            m_upload = nullptr;
    };
    new UploadReceiver(
        socket, length, m_access.MoviesFolder,
        [this, answer, movieName](std::shared_ptr<QTemporaryFile> file, const QString &error) {
            if (!file)
                return answer(ErrorReply(500, error));
            // The player's thread answers through ReturnTo, so the reply is written back on this
            // thread.
            m_forwardUpload(std::move(file), movieName, ReturnTo(this, answer));
        });
}

void WebHttpServer::Reply(const QHttpServerRequest &request, QTcpSocket *socket,
                          const WebReply &reply, bool challenge)
{
    Send(socket, request.method() == QHttpServerRequest::Method::Head, reply, challenge);
}

void WebHttpServer::ReplyLater(const QHttpServerRequest &request, QTcpSocket *socket,
                               const WebRequest &apiRequest)
{
    // The connection waits; a client that leaves before the answer takes its socket along.
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    // The socket is guarded: an answer for a client that has disconnected, or whose socket is
    // gone, is dropped.
    m_forward(apiRequest,
              ReturnTo(this, [head, socket = QPointer<QTcpSocket>(socket)](const WebReply &answer) {
                  if (socket && socket->state() == QAbstractSocket::ConnectedState)
                      Send(socket, head, answer);
              }));
}

bool WebHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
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
    // The password is checked before any path, so beyond loopback even the page files need it.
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
    // Served from what the player last handed over, whatever its thread does meanwhile.
    if (path == StatePath && (method == "GET" || method == "HEAD")) {
        // m_state is the last JSON that SetState received; before the first one, the body is
        // empty.
        Reply(request, socket, { 200, m_state });
        return true;
    }
    // Every other path and method, unknown ones included, goes to the player's thread with its
    // query and body.
    ReplyLater(request, socket, { method, path, QUrlQuery(request.url()), request.body() });
    return true;
}

void WebHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Reply(request, socket, ErrorReply(404, QStringLiteral("not found")));
}

void WebHttpServer::AcceptWebSockets()
{
    while (hasPendingWebSocketConnections()) {
        // Each view is released from the unique_ptr and parented to this server, so deleting the
        // server also deletes any view still open.
        QWebSocket *client = nextPendingWebSocketConnection().release();
        client->setParent(this);
        const QString token
            = QUrlQuery(client->requestUrl()).queryItemValue(QStringLiteral("token"));
        // Beyond loopback, a view may carry the password in an Authorization header or as the
        // token in its URL.
        const bool allowed = !m_access.NeedsPassword
            || AuthorizationMatches(client->request().rawHeader("Authorization"), m_access.Password)
            || TokenMatches(token, m_access.Password);
        // A wrong path is refused as "not found" even with the right password; either refusal
        // closes with a policy violation and deletes the socket later.
        if (client->requestUrl().path() != FramesPath || !allowed) {
            const auto refuse = [client, allowed] {
                client->close(QWebSocketProtocol::CloseCodePolicyViolated,
                              allowed ? QStringLiteral("not found")
                                      : QStringLiteral("unauthorized"));
                client->deleteLater();
            };
            // Only given but wrong credentials are delayed: with no token and no header the
            // refusal is immediate, while token=x against another password waits for the throttle.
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
            m_liveViews = int(m_clients.size());
            client->deleteLater();
        });
        m_clients.append(client);
        m_liveViews = int(m_clients.size());
        // A new view starts with the state and the picture on the display.
        client->sendTextMessage(QString::fromUtf8(m_liveMessage));
        client->sendBinaryMessage(m_frame);
    }
}

void WebHttpServer::SendFrame(const QByteArray &columns)
{
    // The frame is stored even when no views are open, for the next one that connects.
    m_frame = columns;
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
        // A view with 256 KiB or more still waiting to be written skips this frame, and gets later
        // ones once its queue drains below that.
        if (client && client->bytesToWrite() < MaxQueuedFrameBytes)
            client->sendBinaryMessage(columns);
    }
}

void WebHttpServer::SetState(const QByteArray &state, const QByteArray &liveMessage)
{
    m_state = state;
    // The state for /api/state is always replaced; live views are told only when their message
    // changed.
    if (liveMessage == m_liveMessage)
        return;
    m_liveMessage = liveMessage;
    for (const QPointer<QWebSocket> &client : std::as_const(m_clients)) {
        if (client)
            client->sendTextMessage(QString::fromUtf8(liveMessage));
    }
}
