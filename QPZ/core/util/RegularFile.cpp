/*
 * Opens a path as a size-capped regular file and reads a device in chunks under a byte cap.
 * OpenRegularFile checks type and size on the descriptor it opened itself, clears non-blocking
 * mode, and then hands that descriptor to the QFile, which closes it from then on. ReadInChunks
 * passes a device's bytes to a callback through one reused 64 KiB buffer.
 */
#include "util/RegularFile.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when there is one and stores the reason if error is given; it always
// returns false, so callers can return its result directly.
bool Refuse(int fd, QString *error, const QString &reason)
{
    if (fd >= 0)
        ::close(fd);
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool OpenRegularFile(QFile &file, const QString &path, qint64 maxSize, QString *error)
{
    // O_NONBLOCK only so that opening a FIFO returns at once; the type is checked on the open
    // descriptor, so the file cannot be swapped between the check and the reading.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return Refuse(-1, error, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return Refuse(fd, error, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISDIR(status.st_mode))
        return Refuse(fd, error, QStringLiteral("is a folder"));
    if (!S_ISREG(status.st_mode))
        return Refuse(fd, error, QStringLiteral("not a regular file"));
    if (status.st_size > maxSize)
        return Refuse(fd, error, QStringLiteral("file too large"));
    const int flags = ::fcntl(fd, F_GETFL);
    // Blocking mode is restored only after the descriptor is known to be a regular file within the
    // size cap.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Refuse(fd, error, QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return Refuse(fd, error, file.errorString());
    return true;
}

bool ReadInChunks(QIODevice &device, qint64 maxSize,
                  const std::function<void(const char *data, qint64 size)> &feed, QString *error)
{
    constexpr qint64 ChunkSize = 64 * 1024;
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    for (qint64 left = maxSize; left > 0;) {
        // Each read asks for no more than what is left of the cap: with maxSize 100000, the reads
        // ask for 65536 and then 34464 bytes, and the loop stops even if the file has more.
        const qint64 got = device.read(chunk.data(), std::min(ChunkSize, left));
        if (got < 0) {
            if (error)
                *error = device.errorString();
            return false;
        }
        // A read of zero bytes is the end of data, and the function returns success.
        if (got == 0)
            break;
        left -= got;
        feed(chunk.constData(), got);
    }
    return true;
}
