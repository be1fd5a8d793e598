#pragma once

#include <QString>

#include <functional>

class QFile;
class QIODevice;

// Opens the file for reading only when it is a regular file. A FIFO, a device (/dev/zero, or
// a link to it), a socket or a folder is refused without blocking: a FIFO would hold the
// program in open() until a writer comes, and a device would be read forever. A file larger
// than maxSize is refused as well, so no reader pulls more than its cap into memory.
bool OpenRegularFile(QFile &file, const QString &path, qint64 maxSize, QString *error = nullptr);

// Reads the device in chunks and hands each to feed, up to maxSize bytes in all: a file that
// grows while it is read stops at the cap all the same. Returns false, with the device's
// error, when a read fails.
bool ReadInChunks(QIODevice &device, qint64 maxSize,
                  const std::function<void(const char *data, qint64 size)> &feed,
                  QString *error = nullptr);
