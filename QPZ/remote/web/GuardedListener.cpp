#include "web/GuardedListener.h"

#include "log/DebugLog.h"
#include "web/CrossSite.h"
#include "web/WebApi.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace {

constexpr qsizetype MaxHeaderBytes = 16 * 1024;

// Follows the requests of one connection through its byte stream: the header of each, then
// as many body bytes as it announced.
class RequestWatch
{
public:
    RequestWatch(GuardedListener::BodyLimit maxBodyBytes, quint16 port, bool loopbackOnly)
        : m_maxBodyBytes(std::move(maxBodyBytes)), m_port(port), m_loopbackOnly(loopbackOnly)
    { }

    // Why to refuse the request, or status 0 while the stream is acceptable.
    Refusal Take(QByteArrayView bytes)
    {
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
            if (end < 0)
                return m_header.size() > MaxHeaderBytes
                    ? Refusal { 431, QStringLiteral("the request header is too large") }
                    : Refusal {};
            const Refusal refusal = ReadHeader(m_header.left(end + 2));
            if (refusal.Status != 0)
                return refusal;
            bytes = bytes.sliced(end + 4 - before);
            m_header.clear();
        }
        return {};
    }

private:
    Refusal ReadHeader(const QByteArray &header)
    {
        // Empty lines before a request are allowed and skipped.
        QList<QByteArray> lines = header.trimmed().split('\n');
        static const QRegularExpression requestLine(
            QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z-]+ [^ ]+ HTTP/1\\.[01]\r?$"));
        if (!requestLine.match(QString::fromLatin1(lines.first())).hasMatch())
            return { 400, QStringLiteral("malformed request line") };
        const QList<QByteArray> requestParts = lines.first().split(' ');
        RequestHead head;
        head.Method = requestParts[0];
        // As the HTTP server reads it.
        head.Path = QUrl::fromEncoded(requestParts[1]).path();
        const qsizetype maxBodyBytes = m_maxBodyBytes(head.Method, head.Path);
        bool lengthGiven = false;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            head.Fields.append({ name, value });
            if (name == "transfer-encoding" && value.toLower() != "identity")
                return { 411, QStringLiteral("a body must be sent with its Content-Length") };
            if (name == "content-length") {
                // The HTTP server takes the first, this watch would take the last: with two,
                // the body it checked would not be the body the server reads.
                if (lengthGiven)
                    return { 400, QStringLiteral("more than one Content-Length") };
                lengthGiven = true;
                bool isNumber = false;
                const qlonglong length = value.toLongLong(&isNumber);
                if (!isNumber || length < 0)
                    return { 400, QStringLiteral("bad Content-Length") };
                if (length > maxBodyBytes)
                    return { 413, BodyTooLargeText(maxBodyBytes) };
                m_bodyLeft = qsizetype(length);
            }
        }
        return CheckCrossSite(head, m_port, m_loopbackOnly);
    }

    GuardedListener::BodyLimit m_maxBodyBytes;
    quint16 m_port;
    bool m_loopbackOnly;
    QByteArray m_header;
    qsizetype m_bodyLeft = 0;
};

QByteArray Answer(const Refusal &refusal)
{
    const int status = refusal.Status;
    const QByteArray reason = status == 413 ? "Payload Too Large"
        : status == 411                     ? "Length Required"
        : status == 431                     ? "Request Header Fields Too Large"
        : status == 403                     ? "Forbidden"
        : status == 415                     ? "Unsupported Media Type"
                                            : "Bad Request";
    const QByteArray body
        = QJsonDocument(QJsonObject { { QStringLiteral("error"), refusal.Reason } })
              .toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

GuardedListener::GuardedListener(BodyLimit maxBodyBytes, bool loopbackOnly, QObject *parent)
    : QTcpServer(parent), m_maxBodyBytes(std::move(maxBodyBytes)), m_loopbackOnly(loopbackOnly)
{ }

void GuardedListener::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server's own reader, so it sees every byte first.
    auto watch = std::make_shared<RequestWatch>(m_maxBodyBytes, serverPort(), m_loopbackOnly);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, watch] {
        const Refusal refusal = watch->Take(socket->peek(socket->bytesAvailable()));
        if (refusal.Status == 0)
            return;
        // Nobody else reads this connection any more.
        disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        DebugLog(QStringLiteral("Web remote refused a request: %1 %2")
                     .arg(refusal.Status)
                     .arg(refusal.Reason));
        socket->write(Answer(refusal));
        socket->disconnectFromHost();
    });
    addPendingConnection(socket);
}
