#pragma once

#include "display/LedFrame.h"
#include "web/PasswordThrottle.h"
#include "web/WebApi.h"
#include "web/WebSettings.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QPointer>

class GuardedListener;
class QHttpServerResponder;
class QWebSocket;
struct RequestHead;

// The web remote: the page, the JSON API under /api/ and the live view over the WebSocket
// /ws/frames (18 column bytes a frame, binary; state changes as JSON text messages).
class WebServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit WebServer(WebPlayer player, QObject *parent = nullptr);
    ~WebServer() override;

    // Listens as the settings say, after closing a listener that runs. A taken port or a bad
    // address gives one status-bar line, and the player goes on without the service; an
    // address beyond loopback without a remote-control password says so and listens on
    // 127.0.0.1 instead.
    bool Start(const WebSettings &settings);
    void Stop();
    bool IsListening() const { return m_listener != nullptr; }
    quint16 Port() const;
    int LiveViewClients() const { return int(m_clients.size()); }

    // Sends the state to the live views when it differs from the last one sent (a playlist
    // change may leave what the views show as it was).
    void PushState();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    bool Authorized(const QHttpServerRequest &request) const;
    // Answers a wrong password once the throttle lets it, and reads nothing more from the
    // connection.
    void DenyLater(const QHttpServerRequest &request, QTcpSocket *socket);
    // A movie upload whose header the listener has checked: its password, name and the busy
    // state are checked before its body is read into a file and converted.
    void TakeUpload(QTcpSocket *socket, const RequestHead &head);
    void ReceiveUpload(QTcpSocket *socket, qint64 length, const QString &movieName);
    bool UploadBusy() const;
    void AcceptWebSockets();
    void SendFrame(const LedFrame &frame);
    QByteArray StateMessage() const;
    void Reply(const QHttpServerRequest &request, QTcpSocket *socket, const WebReply &reply,
               bool challenge = false);
    void ReplyLater(const QHttpServerRequest &request, QTcpSocket *socket, const WebReply &pending);
    void Write(QHttpServerResponder &responder, bool head, const WebReply &reply,
               bool challenge = false);

    WebApi m_api;
    GuardedListener *m_listener = nullptr;
    bool m_needsPassword = false;
    PasswordThrottle m_throttle;
    QPointer<QTcpSocket> m_upload; // the upload being received, converted and answered
    QList<QPointer<QWebSocket>> m_clients;
    QByteArray m_lastState;
};
