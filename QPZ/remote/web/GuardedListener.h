#pragma once

#include <QByteArray>
#include <QTcpServer>

#include <functional>

// The web remote's listener: it looks at each connection's bytes as they arrive, before the
// HTTP server (which reads a request whole before it hands it on) and before a WebSocket
// handshake is taken over. It answers and closes the connection of a request whose request
// line is malformed (400), whose announced body is larger than the remote takes (413), whose
// body comes in chunks of unannounced length (411) or whose length is given twice (400), whose
// header does not end within 16 KiB (431), or that the cross-site rules refuse (403, 415; see
// CrossSite.h).
class GuardedListener : public QTcpServer
{
    Q_OBJECT

public:
    // The largest body a request of the method to the path may have.
    using BodyLimit = std::function<qsizetype(QByteArrayView method, QStringView path)>;

    // loopbackOnly: the listener is on a loopback address, so requests must name one.
    GuardedListener(BodyLimit maxBodyBytes, bool loopbackOnly, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    BodyLimit m_maxBodyBytes;
    bool m_loopbackOnly;
};
