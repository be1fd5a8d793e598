/*
 * Carries a second start's request to the running player as lines of text over a local socket. The
 * sender connects, retrying until its deadline while the player may not be listening yet, then
 * writes the encoded lines and disconnects. The receiver reads each connection line by line and
 * turns the lines it knows into signals. A token from an "activate" line is kept on that
 * connection's socket and handed over with the next "front" line, so "activate" must come before
 * "front".
 */
#include "platform/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace {

// A player that is not listening yet is tried again after this pause rather than in a tight loop.
constexpr int RetryPauseMs = 100;

const QByteArray ActivateCommand = QByteArrayLiteral("activate ");
const QByteArray FrontCommand = QByteArrayLiteral("front");
const QByteArray OpenCommand = QByteArrayLiteral("open ");
// Where a connection keeps the token until its "front".
const char *const TokenProperty = "activationToken";

// Tokens are opaque printable words; anything else is no token.
bool IsToken(const QByteArray &text)
{
    // Only the bytes from '!' to '~' count, so a token holds no space, control character or
    // non-ASCII byte that could break its line; "ab c" fails on its space.
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

QByteArray Encode(const SecondStartRequest &request)
{
    QByteArray text;
    const QByteArray token = request.ActivationToken.toUtf8();
    // The token line goes before "front" because the receiver attaches a token only to the "front"
    // that follows it. An unusable token is left out, and "front" then goes alone.
    if (request.ComeToFront && IsToken(token))
        text += ActivateCommand + token + '\n';
    if (request.ComeToFront)
        text += FrontCommand + '\n';
    if (!request.File.isEmpty())
        text += OpenCommand + QUrl::fromLocalFile(request.File).toEncoded() + '\n';
    return text;
}

bool ConnectWithin(QLocalSocket &socket, const QString &path, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        socket.connectToServer(path);
        // Each wait gets at least 1 ms, so an expired deadline still allows one short try rather
        // than a zero wait.
        if (socket.waitForConnected(qMax(qint64(1), deadline.remainingTime())))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(RetryPauseMs);
    }
}

} // namespace

InstanceChannel::InstanceChannel(QObject *parent) : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &InstanceChannel::Accept);
}

InstanceChannel::~InstanceChannel()
{
    Close();
}

bool InstanceChannel::Listen(const QString &path)
{
    QLocalServer::removeServer(path);
    return m_server.listen(path);
}

void InstanceChannel::Close()
{
    // Closing removes the socket file, so the next start does not find a dead one.
    m_server.close();
}

bool InstanceChannel::Send(const QString &path, const SecondStartRequest &request, int waitMs)
{
    QLocalSocket socket;
    if (!ConnectWithin(socket, path, waitMs))
        return false;
    const QByteArray text = Encode(request);
    if (!text.isEmpty()) {
        socket.write(text);
        // The socket closes when it goes out of scope, so bytes not written within waitMs count as
        // a failed handover.
        if (!socket.waitForBytesWritten(waitMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

void InstanceChannel::Accept()
{
    // A single newConnection signal can stand for several connections, so every pending one is
    // taken.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadLines(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The request may have come whole before the connection was taken.
        ReadLines(socket);
    }
}

void InstanceChannel::ReadLines(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        // A line longer than MaxLineLength comes back cut off and without its newline, and the
        // connection is dropped.
        const QByteArray line = socket->readLine(MaxLineLength + 1);
        if (!line.endsWith('\n')) {
            socket->abort();
            return;
        }
        Obey(socket, line.chopped(1));
    }
    // A sender that never ends its line is cut off here, so the buffer cannot keep growing.
    if (socket->bytesAvailable() > MaxLineLength)
        socket->abort();
}

void InstanceChannel::Obey(QLocalSocket *socket, const QByteArray &line)
{
    if (line.startsWith(ActivateCommand)) {
        const QByteArray token = line.mid(ActivateCommand.size());
        // An invalid token leaves any token already stored on this connection as it was.
        if (IsToken(token))
            socket->setProperty(TokenProperty, QString::fromLatin1(token));
        return;
    }
    if (line == FrontCommand) {
        const QString token = socket->property(TokenProperty).toString();
        // The token is cleared after use, so a later "front" on the same connection gets an empty
        // token unless it has its own "activate".
        socket->setProperty(TokenProperty, QVariant());
        emit ComeToFrontRequested(token);
        return;
    }
    // Lines the player does not know fall through to here and are ignored.
    if (!line.startsWith(OpenCommand))
        return;
    // Only an absolute path: the running player's working folder is not the sender's.
    const QUrl url = QUrl::fromEncoded(line.mid(OpenCommand.size()), QUrl::StrictMode);
    if (url.isLocalFile() && QDir::isAbsolutePath(url.toLocalFile()))
        emit FileHandedOver(url.toLocalFile());
}
