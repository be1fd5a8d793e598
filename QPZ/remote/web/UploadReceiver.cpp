/*
 * Streams a declared number of body bytes from a socket into a temporary file in 64 KiB chunks. It
 * restarts an idle timer after each chunk, and the timer aborts the socket when it runs out.
 * Finish stops the timer and the reading, then hands the done callback either the file or null
 * with a reason.
 */
#include "web/UploadReceiver.h"

#include "web/GuardedListener.h"

#include <QTcpSocket>

namespace {

constexpr qint64 ChunkBytes = 64 * 1024;

} // namespace

UploadReceiver::UploadReceiver(QTcpSocket *socket, qint64 length, const QString &folder, Done done)
    : QObject(socket), m_socket(socket), m_left(length),
      m_file(std::make_shared<QTemporaryFile>(folder + QStringLiteral("/.upload-XXXXXX"))),
      m_done(std::move(done))
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(GuardedListener::IdleTimeoutMs);
    connect(&m_idle, &QTimer::timeout, m_socket, &QTcpSocket::abort);
    if (!m_file->open()) {
        Finish(QStringLiteral("the upload cannot be stored: ") + m_file->errorString());
        return;
    }
    connect(m_socket, &QTcpSocket::readyRead, this, &UploadReceiver::Read);
    m_idle.start();
    // Bytes that arrived before readyRead was connected raise no new signal, so they are read now.
    Read();
}

void UploadReceiver::Read()
{
    char chunk[ChunkBytes];
    while (m_left > 0 && m_socket->bytesAvailable() > 0) {
        // Never reads past the declared length.
        const qint64 read = m_socket->read(chunk, qMin(m_left, ChunkBytes));
        if (read <= 0)
            break;
        if (m_file->write(chunk, read) != read) {
            Finish(QStringLiteral("the upload cannot be stored: ") + m_file->errorString());
            return;
        }
        m_left -= read;
        m_idle.start();
    }
    if (m_left == 0)
        Finish({});
}

void UploadReceiver::Finish(const QString &error)
{
    m_idle.stop();
    disconnect(m_socket, &QTcpSocket::readyRead, this, nullptr);
    // A flush failure calls Finish again with its reason, and that second call skips the flush.
    if (error.isEmpty() && !m_file->flush())
        return Finish(QStringLiteral("the upload cannot be stored: ") + m_file->errorString());
    const Done done = std::move(m_done);
    if (done)
        done(error.isEmpty() ? std::move(m_file) : nullptr, error);
}
