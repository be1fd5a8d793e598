#include "web/GuardedListener.h"

#include "log/DebugLog.h"
#include "web/MovieUpload.h"
#include "web/RawAnswer.h"
#include "web/WebApi.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype MaxHeaderBytes = 16 * 1024;
// A browser opens up to six connections to a server; a few browsers and scripts on one
// machine fit.
constexpr int MaxConnectionsPerAddress = 16;
// All clients together, live views included.
constexpr int MaxConnections = 64;
// Descriptors left to the rest of the player (its sound server's client, the files it reads,
// the plug-ins): when one of them cannot have one, it fails, and the sound server's client
// library aborts the program.
constexpr rlim_t ReservedDescriptors = 128;
// A listener that could not take a connection (no descriptor left) tries again after this.
constexpr int AcceptRetryMs = 1000;

// Where one connection's byte stream is.
enum class Phase {
    AwaitingHeader, // between requests, or within a header
    InBody,
    AwaitingAnswer, // a request is complete: the client now waits, the connection does not idle
    Handed, // taken over by a WebSocket or an upload: no longer watched
};

// What the bytes so far ask for.
struct Verdict
{
    Refusal Refused; // status 0: acceptable
    // An upload whose header ended after Consumed bytes of the latest chunk.
    std::optional<RequestHead> Upload;
    qsizetype Consumed = 0;
};

Verdict Refused(int status, const QString &reason)
{
    Verdict verdict;
    verdict.Refused = { status, reason };
    return verdict;
}

// Follows the requests of one connection through its byte stream: the header of each, then
// as many body bytes as it announced.
class RequestWatch
{
public:
    RequestWatch(GuardedListener::BodyLimit maxBodyBytes, quint16 port, bool loopbackOnly)
        : m_maxBodyBytes(std::move(maxBodyBytes)), m_port(port), m_loopbackOnly(loopbackOnly)
    { }

    Phase Where() const { return m_phase; }
    // An answer went out: the next request may come.
    void Answered()
    {
        if (m_phase == Phase::AwaitingAnswer)
            m_phase = Phase::AwaitingHeader;
    }

    Verdict Take(QByteArrayView bytes)
    {
        const qsizetype chunkSize = bytes.size();
        while (!bytes.isEmpty() && m_phase != Phase::Handed) {
            if (m_bodyLeft > 0) {
                const qsizetype taken = qMin(m_bodyLeft, bytes.size());
                m_bodyLeft -= taken;
                bytes = bytes.sliced(taken);
                if (m_bodyLeft == 0)
                    m_phase = Phase::AwaitingAnswer;
                continue;
            }
            const qsizetype before = m_header.size();
            m_header += bytes;
            const qsizetype end = m_header.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_header.size() > MaxHeaderBytes)
                    return Refused(431, QStringLiteral("the request header is too large"));
                m_phase = Phase::AwaitingHeader;
                return {};
            }
            RequestHead head;
            const Refusal refusal = ReadHeader(m_header.left(end + 2), &head);
            if (refusal.Status != 0)
                return Refused(refusal.Status, refusal.Reason);
            bytes = bytes.sliced(end + 4 - before);
            m_header.clear();
            if (head.Field("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
                m_phase = Phase::Handed;
            } else if (IsMovieUpload(head.Method, head.Path)) {
                m_phase = Phase::Handed;
                Verdict verdict;
                verdict.Upload = head;
                verdict.Consumed = chunkSize - bytes.size();
                return verdict;
            } else {
                m_phase = m_bodyLeft > 0 ? Phase::InBody : Phase::AwaitingAnswer;
            }
        }
        return {};
    }

private:
    Refusal ReadHeader(const QByteArray &header, RequestHead *head)
    {
        // Empty lines before a request are allowed and skipped.
        QList<QByteArray> lines = header.trimmed().split('\n');
        static const QRegularExpression requestLine(
            QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z-]+ [^ ]+ HTTP/1\\.[01]\r?$"));
        if (!requestLine.match(QString::fromLatin1(lines.first())).hasMatch())
            return { 400, QStringLiteral("malformed request line") };
        const QList<QByteArray> requestParts = lines.first().split(' ');
        head->Method = requestParts[0];
        // As the HTTP server reads it.
        head->Path = QUrl::fromEncoded(requestParts[1]).path();
        head->Target = requestParts[1];
        const qsizetype maxBodyBytes = m_maxBodyBytes(head->Method, head->Path);
        bool lengthGiven = false;
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            head->Fields.append({ name, value });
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
        return CheckCrossSite(*head, m_port, m_loopbackOnly);
    }

    GuardedListener::BodyLimit m_maxBodyBytes;
    quint16 m_port;
    bool m_loopbackOnly;
    QByteArray m_header;
    qsizetype m_bodyLeft = 0;
    Phase m_phase = Phase::AwaitingHeader;
};

// The descriptors this process may have open at once.
rlim_t DescriptorLimit()
{
    rlimit limit {};
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
}

QHostAddress PeerOf(qintptr descriptor)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr *>(&address));
}

} // namespace

GuardedListener::GuardedListener(BodyLimit maxBodyBytes, UploadTaker takeUpload, bool loopbackOnly,
                                 QObject *parent)
    : QTcpServer(parent), m_maxBodyBytes(std::move(maxBodyBytes)),
      m_takeUpload(std::move(takeUpload)), m_loopbackOnly(loopbackOnly)
{
    // Out of descriptors the server stops taking connections; it takes them again once some
    // may have been freed.
    connect(this, &QTcpServer::acceptError, this, [this] {
        pauseAccepting();
        QTimer::singleShot(AcceptRetryMs, this, &QTcpServer::resumeAccepting);
    });
}

QString GuardedListener::Crowded(qintptr descriptor, const QHostAddress &peer)
{
    // The system hands out the lowest free descriptor: this one's number says how many below
    // it are taken.
    const rlim_t limit = DescriptorLimit();
    if (limit != RLIM_INFINITY && rlim_t(descriptor) + ReservedDescriptors >= limit)
        return QStringLiteral("few file descriptors left");
    m_clients.removeIf([](const Client &client) {
        return !client.Socket || client.Socket->state() == QAbstractSocket::UnconnectedState;
    });
    if (m_clients.size() >= MaxConnections)
        return QStringLiteral("too many connections");
    if (std::count_if(m_clients.begin(), m_clients.end(),
                      [&peer](const Client &client) { return client.Peer == peer; })
        >= MaxConnectionsPerAddress)
        return QStringLiteral("too many connections from %1").arg(peer.toString());
    return {};
}

void GuardedListener::incomingConnection(qintptr descriptor)
{
    const QHostAddress peer = PeerOf(descriptor);
    const QString crowded = Crowded(descriptor, peer);
    if (!crowded.isEmpty()) {
        DebugLog(QStringLiteral("Web remote turned a connection away: ") + crowded);
        // Tried once, without waiting: the descriptor is given back at once either way.
        const QByteArray answer = RawErrorAnswer(503, crowded);
        ::send(int(descriptor), answer.constData(), size_t(answer.size()),
               MSG_DONTWAIT | MSG_NOSIGNAL);
        ::close(int(descriptor));
        return;
    }
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    m_clients.append({ socket, peer });
    Watch(socket);
    addPendingConnection(socket);
}

void GuardedListener::Watch(QTcpSocket *socket)
{
    auto watch = std::make_shared<RequestWatch>(m_maxBodyBytes, serverPort(), m_loopbackOnly);
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(IdleTimeoutMs);
    connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
    idle->start();
    // Connected before the HTTP server's own reader, so it sees every byte first.
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, watch, idle] {
        const qint64 available = socket->bytesAvailable();
        const Verdict verdict = watch->Take(socket->peek(available));
        if (verdict.Refused.Status == 0) {
            switch (watch->Where()) {
            case Phase::AwaitingHeader:
                break; // a header keeps the deadline it started with
            case Phase::InBody:
                idle->start();
                break;
            case Phase::AwaitingAnswer:
            case Phase::Handed:
                idle->stop();
                break;
            }
            if (!verdict.Upload)
                return;
        }
        // Nobody else reads this connection any more.
        disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        disconnect(socket, &QTcpSocket::bytesWritten, nullptr, nullptr);
        if (verdict.Upload) {
            socket->skip(verdict.Consumed);
            m_takeUpload(socket, *verdict.Upload);
            return;
        }
        DebugLog(QStringLiteral("Web remote refused a request: %1 %2")
                     .arg(verdict.Refused.Status)
                     .arg(verdict.Refused.Reason));
        socket->write(RawErrorAnswer(verdict.Refused.Status, verdict.Refused.Reason));
        socket->disconnectFromHost();
    });
    // An answer sent: the connection may idle from now on.
    connect(socket, &QTcpSocket::bytesWritten, socket, [watch, idle] {
        watch->Answered();
        if (watch->Where() == Phase::AwaitingHeader && !idle->isActive())
            idle->start();
    });
}
