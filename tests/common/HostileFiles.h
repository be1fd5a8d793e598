#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// Files that are not regular files, in the places where the player expects one.

inline bool MakeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A link to a device that never ends reading.
inline bool LinkToEndlessDevice(const QString &path)
{
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// A file just over size bytes that takes no room on disk.
inline bool MakeSparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size + 1);
}
