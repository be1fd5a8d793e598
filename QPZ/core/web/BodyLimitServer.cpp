/*
 * Screens each accepted connection's HTTP byte stream before the HTTP server reads it.
 * incomingConnection wraps the descriptor in a socket, attaches a RequestWatch that peeks at the
 * buffered bytes on every readyRead, and queues the socket as a pending connection. The watch
 * alternates between collecting a header up to its blank line and skipping as many body bytes as
 * that header announced. A nonzero status makes the socket send a short JSON refusal and close.
 */
#include "web/BodyLimitServer.h"

#include <QTcpSocket>

#include <memory>

namespace {

constexpr qsizetype MaxHeaderBytes = 16 * 1024;

// Follows the requests of one connection through its byte stream: the header of each, then
// as many body bytes as it announced.
class RequestWatch
{
public:
    explicit RequestWatch(qsizetype maxBodyBytes)
        : m_maxBodyBytes(maxBodyBytes)
    {
    }

    // The status to refuse with, or 0 while the stream is within bounds.
    int Take(QByteArrayView bytes)
    {
        // One call's bytes can hold the end of a body, whole further requests and the start of
        // another header, so the loop consumes each part in turn.
        while (!bytes.isEmpty()) {
            if (m_bodyLeft > 0) {
                const qsizetype taken = qMin(m_bodyLeft, bytes.size());
                m_bodyLeft -= taken;
                bytes = bytes.sliced(taken);
                continue;
            }
            const qsizetype before = m_header.size();
            m_header += bytes;
            const qsizetype end = m_header.indexOf("\r\n\r\n");
            // Until the blank line arrives, the partial header is kept for the next call; it is
            // refused once it grows past 16 KiB.
            if (end < 0)
                return m_header.size() > MaxHeaderBytes ? 431 : 0;
            const int status = ReadHeader(m_header.left(end + 2));
            if (status != 0)
                return status;
            // end is counted from the start of the accumulated header, so subtracting the bytes
            // held before this call gives the body's offset within bytes: with 10 bytes held and
            // end at 20, the body starts at offset 14.
            bytes = bytes.sliced(end + 4 - before);
            m_header.clear();
        }
        return 0;
    }

private:
    int ReadHeader(const QByteArray &header)
    {
        for (const QByteArray &line : header.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "transfer-encoding" && value.toLower() != "identity")
                return 411;
            if (name == "content-length") {
                bool isNumber = false;
                const qlonglong length = value.toLongLong(&isNumber);
                if (!isNumber || length < 0)
                    return 400;
                if (length > m_maxBodyBytes)
                    return 413;
                // Each Content-Length line sets the remaining body count, so a later one replaces
                // an earlier one.
                m_bodyLeft = qsizetype(length);
            }
        }
        return 0;
    }

    qsizetype m_maxBodyBytes;
    QByteArray m_header;
    qsizetype m_bodyLeft = 0;
};

QByteArray Refusal(int status)
{
    const QByteArray reason = status == 413 ? "Payload Too Large"
        : status == 411                     ? "Length Required"
        : status == 431                     ? "Request Header Fields Too Large"
                                            : "Bad Request";
    // The JSON message is the reason phrase in lower case, for example {"error":"payload too
    // large"}.
    const QByteArray body = "{\"error\":\"" + reason.toLower() + "\"}";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

BodyLimitServer::BodyLimitServer(qsizetype maxBodyBytes, QObject *parent)
    : QTcpServer(parent)
    , m_maxBodyBytes(maxBodyBytes)
{
}

void BodyLimitServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server's own reader, so it sees every byte first.
    auto watch = std::make_shared<RequestWatch>(m_maxBodyBytes);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, watch] {
        const int status = watch->Take(socket->peek(socket->bytesAvailable()));
        if (status == 0)
            return;
        // Nobody else reads this connection any more.
        disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        socket->write(Refusal(status));
        socket->disconnectFromHost();
    });
    addPendingConnection(socket);
}
