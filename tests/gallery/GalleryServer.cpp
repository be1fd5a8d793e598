/*
 * Implements the test web server. The constructor listens on localhost, and Accept parents each
 * new socket to the server. Read collects bytes until a request's header ends, then records its
 * line and path. Answer replies from the file under the root, or with the fault set for that path.
 * Answers go out at once or after DelayMs, and every kind except Silent ends by closing the
 * connection and calling OnServed.
 */
#include "GalleryServer.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

GalleryServer::GalleryServer(const QString &root) : m_root(root)
{
    connect(&m_server, &QTcpServer::newConnection, this, &GalleryServer::Accept);
    // No port is given, so the system picks a free one; Url reads it back through Port.
    m_server.listen(QHostAddress::LocalHost);
}

QString GalleryServer::Url() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(Port());
}

void GalleryServer::Accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Parented so that every socket is deleted along with the server.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    }
}

void GalleryServer::Read(QTcpSocket *socket)
{
    // The buffer persists across readyRead calls until the blank line that ends the header
    // arrives; any request body is ignored.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n"))
        return;
    const QString requestLine = QString::fromLatin1(buffer.left(buffer.indexOf("\r\n")));
    m_buffers.remove(socket);
    RequestLines.append(requestLine);
    const QString path = QUrl(requestLine.section(u' ', 1, 1)).path().mid(1);
    Paths.append(path);
    if (DelayMs > 0)
        QTimer::singleShot(DelayMs, socket, [this, socket, path] { Answer(socket, path); });
    else
        Answer(socket, path);
}

namespace {

// The length is passed apart from the body so that Truncated can announce more bytes than it
// sends.
QByteArray Response(const QByteArray &status, const QByteArray &body, qsizetype length)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(length)
        + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

void GalleryServer::Answer(QTcpSocket *socket, const QString &path)
{
    QFile file(QDir(m_root).filePath(path));
    // A missing or unreadable file gives an empty body, and with Fault::None an empty body is
    // answered 404, just as an existing but empty file is.
    const QByteArray body = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QByteArray notFound = Response("404 Not Found", "Not found", 9);
    switch (Faults.value(path, Fault::None)) {
    case Fault::None:
        socket->write(body.isEmpty() ? notFound : Response("200 OK", body, body.size()));
        break;
    case Fault::NotFound:
        socket->write(notFound);
        break;
    case Fault::Truncated:
        // Announces the full length but sends only the first half of the body.
        socket->write(Response("200 OK", body.left(body.size() / 2), body.size()));
        break;
    case Fault::Empty:
        socket->write(Response("200 OK", {}, 0));
        break;
    case Fault::Silent:
        // Silent writes nothing and returns before the disconnect and OnServed, leaving the
        // connection open.
        return;
    }
    socket->disconnectFromHost();
    if (OnServed)
        OnServed(path);
}
