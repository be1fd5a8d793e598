#pragma once

#include <QString>

class QFile;

// Opens the file for reading only when it is a regular file. A FIFO, a device (/dev/zero, or
// a link to it), a socket or a folder is refused without blocking: a FIFO would hold the
// program in open() until a writer comes, and a device would be read forever. A file larger
// than maxSize is refused as well, so no reader pulls more than its cap into memory.
bool OpenRegularFile(QFile &file, const QString &path, qint64 maxSize, QString *error = nullptr);
