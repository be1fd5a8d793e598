#include "platform/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

namespace {

constexpr int RetryPauseMs = 100;

const QByteArray FrontCommand = QByteArrayLiteral("front");
const QByteArray OpenCommand = QByteArrayLiteral("open ");

QByteArray Encode(const SecondStartRequest &request)
{
    QByteArray text;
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
        if (!socket.waitForBytesWritten(waitMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

void InstanceChannel::Accept()
{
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
        const QByteArray line = socket->readLine(MaxLineLength + 1);
        if (!line.endsWith('\n')) {
            socket->abort();
            return;
        }
        Obey(line.chopped(1));
    }
    if (socket->bytesAvailable() > MaxLineLength)
        socket->abort();
}

void InstanceChannel::Obey(const QByteArray &line)
{
    if (line == FrontCommand) {
        emit ComeToFrontRequested();
        return;
    }
    if (!line.startsWith(OpenCommand))
        return;
    // Only an absolute path: the running player's working folder is not the sender's.
    const QUrl url = QUrl::fromEncoded(line.mid(OpenCommand.size()), QUrl::StrictMode);
    if (url.isLocalFile() && QDir::isAbsolutePath(url.toLocalFile()))
        emit FileHandedOver(url.toLocalFile());
}
