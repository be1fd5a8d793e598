#pragma once

#include "web/CrossSite.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>

#include <functional>

// The web remote's listener: it looks at each connection's bytes as they arrive, before the
// HTTP server (which reads a request whole before it hands it on) and before a WebSocket
// handshake is taken over. It answers and closes the connection of a request whose request
// line is malformed (400), whose announced body is larger than the remote takes (413), whose
// body comes in chunks of unannounced length (411) or whose length is given twice (400), whose
// header does not end within 16 KiB (431), or that the cross-site rules refuse (403, 415; see
// CrossSite.h).
// It also keeps the connections from using up the player's descriptors: it takes only so many
// from one address and in all, none when few descriptors are left, and closes a connection
// that idles or whose request header does not come whole in time.
class GuardedListener : public QTcpServer
{
    Q_OBJECT

public:
    // A client that sends nothing for this long is closed; so is one whose request header is
    // not complete this long after the connection was opened or the last answer sent.
    static constexpr int IdleTimeoutMs = 5000;

    // The largest body a request of the method to the path may have.
    using BodyLimit = std::function<qsizetype(QByteArrayView method, QStringView path)>;
    // Takes over a connection whose movie upload has passed the checks above, right after its
    // header: the HTTP server never sees it, and the body is read from the socket from here.
    using UploadTaker = std::function<void(QTcpSocket *socket, const RequestHead &head)>;

    // loopbackOnly: the listener is on a loopback address, so requests must name one.
    GuardedListener(BodyLimit maxBodyBytes, UploadTaker takeUpload, bool loopbackOnly,
                    QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // Why a new connection is turned away; empty when it is taken.
    QString Crowded(qintptr descriptor, const QHostAddress &peer);
    void Watch(QTcpSocket *socket);

    BodyLimit m_maxBodyBytes;
    UploadTaker m_takeUpload;
    bool m_loopbackOnly;
    // The connections taken, counted by their state rather than by signals: the HTTP server
    // drops every connection of a socket whose request it cannot parse.
    struct Client
    {
        QPointer<QTcpSocket> Socket;
        QHostAddress Peer;
    };
    QList<Client> m_clients;
};
