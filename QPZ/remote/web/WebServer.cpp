/*
 * Runs the web remote for the player. Start picks the address and password rules, builds a
 * WebHttpServer on its own thread and waits until it listens; Stop closes the live views and ends
 * that thread. Forwarded requests and uploads are queued onto this object's thread for WebApi, and
 * the state is pushed before each answer and on every PlayerState change.
 */
#include "web/WebServer.h"

#include "config/ConfigRecord.h"
#include "display/ColumnBytes.h"
#include "display/modQuarnoleds.h"
#include "log/DebugLog.h"
#include "playback/PlayerState.h"
#include "web/WebAuth.h"
#include "web/WebHttpServer.h"

#include <QJsonDocument>

namespace {

QString PasswordIfSet()
{
    return Config.RemotePasswordRequired ? Config.RemotePassword : QString();
}

QByteArray Json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

WebServer::WebServer(WebPlayer player, QObject *parent) : QObject(parent), m_api(player)
{
    // The page lives in this static library, whose resources the linker drops unless asked.
    Q_INIT_RESOURCE(web);
    m_thread.setObjectName(QStringLiteral("web remote"));
    m_onThread.moveToThread(&m_thread);
    // Every change, whoever made it, is handed over as it happens.
    connect(player.State, &PlayerState::Changed, this, &WebServer::PushState);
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
    WebHttpServer::Access access;
    access.NeedsPassword = ReachesBeyondLoopback(settings.Address);
    access.Password = PasswordIfSet();
    if (access.NeedsPassword && access.Password.isEmpty()) {
        // As the line says: the remote stays reachable from this machine.
        ReportStatus(QStringLiteral("Web-Fernsteuerung: ohne Passwort der Remote-Steuerung nur "
                                    "auf 127.0.0.1 erreichbar, nicht auf %1.")
                         .arg(settings.Address));
        address = QHostAddress::LocalHost;
        access.NeedsPassword = false;
    }
    access.MoviesFolder = Config.MoviesDir;
    // The size is cast before multiplying, so the product is a qsizetype: 200 MiB gives 209 715
    // 200 bytes.
    access.MaxUploadBytes = qsizetype(settings.MaxUploadMiB) * 1024 * 1024;
    m_api.SetMaxUploadBytes(access.MaxUploadBytes);

    const auto forward = [this](const WebRequest &request, WebReply::Send answer) {
        QMetaObject::invokeMethod(
            this, [this, request, answer] { Handle(request, answer); }, Qt::QueuedConnection);
    };
    // QObject::moveToThread may only be called from the object's current thread, so the file is
    // handed to this object's thread here, before the queued call.
    const auto forwardUpload = [this](std::shared_ptr<QTemporaryFile> upload,
                                      const QString &movieName, WebReply::Send answer) {
        // Let go of on this thread, where its conversion ends.
        upload->moveToThread(thread());
        QMetaObject::invokeMethod(
            this,
            [this, upload, movieName, answer] {
                // The server's own busy mark ends when the uploading client's socket goes, while
                // its conversion may still run here, so the check is repeated on this thread.
                if (m_api.UploadBusy())
                    return answer(
                        ErrorReply(409, QStringLiteral("another movie is being converted")));
                m_api.ConvertUpload(upload, movieName).Later([this, answer](auto &reply) {
                    PushState();
                    answer(reply);
                });
            },
            Qt::QueuedConnection);
    };
    // Made on its thread, with everything it makes inside (the WebSocket server, the sockets).
    m_thread.start();
    WebHttpServer *server = nullptr;
    bool listening = false;
    // The call blocks, so the lambda may capture the locals by reference, and Start reads
    // listening and the port only after Listen has returned.
    QMetaObject::invokeMethod(
        &m_onThread,
        [&] {
            server = new WebHttpServer(access, forward, forwardUpload);
            // The server is deleted when the thread ends, in Stop or below when it fails to
            // listen.
            connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
            listening = server->Listen(address, settings.Port);
            m_port = server->Port();
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        m_thread.quit();
        m_thread.wait();
        ReportStatus(QStringLiteral("Web-Fernsteuerung: der Port %1 ist bereits belegt.")
                         .arg(settings.Port));
        return false;
    }
    m_server = server;
    // Clearing the last state makes the new server get the state even if it equals what an earlier
    // server got.
    m_lastState.clear();
    PushState();
    SetFrameListener([this](const LedFrame &frame) {
        QMetaObject::invokeMethod(
            m_server,
            [server = m_server, columns = ColumnBytes(frame)] { server->SendFrame(columns); },
            Qt::QueuedConnection);
    });
    // The frame on the display now is sent, so that the first live view gets a picture before the
    // next frame.
    QMetaObject::invokeMethod(
        m_server,
        [server = m_server, columns = ColumnBytes(LastFrame)] { server->SendFrame(columns); },
        Qt::QueuedConnection);
    DebugLog(QStringLiteral("Web remote listening on %1:%2").arg(address.toString()).arg(m_port));
    return true;
}

void WebServer::Stop()
{
    SetFrameListener({});
    if (!m_server)
        return;
    // The call blocks, so the views are closed on the server's thread before that thread ends.
    QMetaObject::invokeMethod(m_server, &WebHttpServer::CloseLiveViews,
                              Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_server = nullptr;
    m_port = 0;
}

int WebServer::LiveViewClients() const
{
    return m_server ? m_server->LiveViewClients() : 0;
}

void WebServer::Handle(const WebRequest &request, const WebReply::Send &answer)
{
    // The state is queued to the server before the answer; both go to the same thread in that
    // order, so /api/state already shows the change when the client gets the answer.
    const WebReply reply = m_api.Handle(request);
    if (!reply.Later) {
        // The state it led to is handed over before the answer.
        PushState();
        answer(reply);
        return;
    }
    reply.Later([this, answer](const WebReply &later) {
        PushState();
        answer(later);
    });
}

void WebServer::PushState()
{
    if (!m_server)
        return;
    const QJsonObject stateObject = m_api.State();
    const QByteArray state = Json(stateObject);
    if (state == m_lastState)
        return;
    m_lastState = state;
    QJsonObject message = stateObject;
    message.insert(QStringLiteral("event"), QStringLiteral("state"));
    QMetaObject::invokeMethod(
        m_server,
        [server = m_server, state, live = Json(message)] { server->SetState(state, live); },
        Qt::QueuedConnection);
}
