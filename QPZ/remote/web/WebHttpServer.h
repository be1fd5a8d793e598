#pragma once

#include "web/GuardedListener.h"
#include "web/PasswordThrottle.h"
#include "web/WebApi.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTemporaryFile>

#include <atomic>
#include <memory>

class QWebSocket;

// The web remote's HTTP and WebSocket server, on a thread of its own: it serves the page, the
// state and the live view itself, from what the player last handed it, so that they never
// wait for the player's thread (which blocks now and then, asking the bus or loading files).
// The API's other requests, and finished uploads, are handed to the player's thread and their
// answers sent when they come back.
class WebHttpServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // Taken at the start, so that the server's thread never reads the player's settings.
    struct Access
    {
        bool NeedsPassword = false;
        QString Password;
        QString MoviesFolder; // where uploads are received
        qsizetype MaxUploadBytes = 0;
    };
    // Called on the server's thread; answer may be called from any thread.
    using Forward = std::function<void(const WebRequest &request, WebReply::Send answer)>;
    using ForwardUpload = std::function<void(std::shared_ptr<QTemporaryFile> upload,
                                             const QString &movieName, WebReply::Send answer)>;

    WebHttpServer(Access access, Forward forward, ForwardUpload forwardUpload);

    // On the server's thread.
    bool Listen(const QHostAddress &address, quint16 port);
    quint16 Port() const;
    // The state as /api/state answers it, and as the live views are told it.
    void SetState(const QByteArray &state, const QByteArray &liveMessage);
    void SendFrame(const QByteArray &columns);
    void CloseLiveViews();
    // From any thread.
    int LiveViewClients() const { return m_liveViews; }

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
    void AcceptWebSockets();
    void Reply(const QHttpServerRequest &request, QTcpSocket *socket, const WebReply &reply,
               bool challenge = false);
    // The answer comes from the player's thread.
    void ReplyLater(const QHttpServerRequest &request, QTcpSocket *socket,
                    const WebRequest &apiRequest);

    Access m_access;
    Forward m_forward;
    ForwardUpload m_forwardUpload;
    GuardedListener *m_listener = nullptr;
    PasswordThrottle m_throttle;
    QPointer<QTcpSocket> m_upload; // the upload being received, converted and answered
    QList<QPointer<QWebSocket>> m_clients;
    std::atomic<int> m_liveViews = 0;
    QByteArray m_state;
    QByteArray m_liveMessage;
    QByteArray m_frame;
};
