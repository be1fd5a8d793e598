#pragma once

#include "display/LedFrame.h"
#include "web/WebApi.h"
#include "web/WebSettings.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QPointer>
#include <QTimer>

class GuardedListener;
class QHttpServerResponder;
class QWebSocket;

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

    // Sends the state to the live views when it differs from the last one sent.
    void PushState();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    bool Authorized(const QHttpServerRequest &request) const;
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
    QList<QPointer<QWebSocket>> m_clients;
    QByteArray m_lastState;
    // Changes made elsewhere (the main window, the line remote control) have no signal of
    // their own; while a live view is open they are looked for a few times a second.
    QTimer m_stateCheck;
};
