#pragma once

#include "web/WebApi.h"
#include "web/WebSettings.h"

#include <QObject>
#include <QThread>

class WebHttpServer;

// The web remote: the page, the JSON API under /api/ and the live view over the WebSocket
// /ws/frames (18 column bytes a frame, binary; state changes as JSON text messages). Its
// server runs on a thread of its own (WebHttpServer); the API's commands run here, on the
// player's thread, and the state and frames are handed over as they change.
class WebServer : public QObject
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
    bool IsListening() const { return m_server != nullptr; }
    quint16 Port() const { return m_port; }
    int LiveViewClients() const;

    // Hands the state to the server when it differs from the last one handed over (a playlist
    // change may leave what the views show as it was).
    void PushState();

private:
    void Handle(const WebRequest &request, const WebReply::Send &answer);

    WebApi m_api;
    QThread m_thread;
    QObject m_onThread; // lives on the server's thread, for making the server there
    WebHttpServer *m_server = nullptr;
    quint16 m_port = 0;
    QByteArray m_lastState;
};
