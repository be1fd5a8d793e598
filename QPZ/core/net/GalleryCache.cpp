/*
 * Resolves paths in the gallery cache folder, which a test override can replace, and reads and
 * writes cached files there. Written files and the index read back both end their lines in CR LF.
 */
#include "net/GalleryCache.h"

#include "config/ProgramFolders.h"
#include "log/DebugLog.h"
#include "util/Ansi.h"
#include "util/TextNumbers.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString cacheFolderOverride;

} // namespace

QString GalleryCacheFolder()
{
    if (!cacheFolderOverride.isEmpty())
        return cacheFolderOverride;
    return PlayerFolders().Cache;
}

void SetGalleryCacheFolder(const QString &folder)
{
    cacheFolderOverride = folder;
}

void CheckCacheFolder()
{
    const QDir folder(GalleryCacheFolder());
    // A folder that exists and holds any file, hidden and system ones included, is left as it is;
    // mkpath also succeeds on a folder that already exists.
    if (folder.exists() && !folder.isEmpty(QDir::Files | QDir::Hidden | QDir::System))
        return;
    QDir().mkpath(folder.path());
}

QString CachePath(const QString &fileName)
{
    return AddBackslash(GalleryCacheFolder()) + fileName;
}

bool IsInCache(const QString &fileName)
{
    return QFileInfo(CachePath(fileName)).isFile();
}

bool StoreInCache(const QString &fileName, const QByteArray &data)
{
    QSaveFile file(CachePath(fileName));
    // The write must report every byte, the two appended ones included, before commit replaces the
    // old file; without a commit, QSaveFile discards its temporary file.
    if (file.open(QIODevice::WriteOnly) && file.write(data + "\r\n") == data.size() + 2
        && file.commit())
        return true;
    DebugLog(QStringLiteral("Could not write %1: %2").arg(file.fileName(), file.errorString()));
    return false;
}

std::optional<QString> ReadCachedIndex()
{
    QFile file(CachePath(GalleryIndexFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Strips any run of CR and LF, so LF and CR LF lines, and a last line with no line end,
        // all end in exactly one CR LF.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        text += line + "\r\n";
    }
    return AnsiToUnicode(text);
}
