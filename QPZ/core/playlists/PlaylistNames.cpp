/*
 * Resolves playlist names given without a folder against an ordered list of folders, and lists the
 * names that resolve. FindNamedPlaylist is the single rule: the first folder where the name, as
 * given or with ".qpp", is a regular file wins. The other two functions both go through it, so a
 * file hidden by an earlier folder's file of the same name is neither listed nor named.
 */
#include "playlists/PlaylistNames.h"

#include "config/ProgramFolders.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Extension = QStringLiteral(".qpp");

bool SameFile(const QString &one, const QString &other)
{
    // canonicalFilePath is empty for a missing file, so a missing path never matches anything.
    const QString canonical = QFileInfo(one).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(other).canonicalFilePath();
}

} // namespace

QStringList PlayerPlaylistFolders()
{
    const ProgramFolders &folders = PlayerFolders();
    QStringList list;
    // Empty and repeated folders are dropped, and the first occurrence keeps its place.
    for (const QString &folder : { folders.Program, folders.Demo, folders.Settings })
        if (!folder.isEmpty() && !list.contains(folder))
            list.append(folder);
    return list;
}

NamedPlaylist FindNamedPlaylist(const QString &name, const QStringList &folders)
{
    // A name with a slash is never looked up; it comes back unchanged as not found.
    if (name.isEmpty() || name.contains(u'/'))
        return { name, false };
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(name);
        // For "demo", "demo" is tried before "demo.qpp" in each folder before moving to the next
        // folder.
        for (const QString &candidate : { path, path + Extension })
            if (QFileInfo(candidate).isFile())
                return { candidate, true };
    }
    // With no folders, value(0) is empty, and the result is just the name with ".qpp".
    return { QDir(folders.value(0)).filePath(name) + Extension, false };
}

QStringList LoadablePlaylistNames(const QStringList &folders)
{
    QStringList names;
    for (const QString &folder : folders) {
        const QStringList files
            = QDir(folder).entryList({ QStringLiteral("*") + Extension }, QDir::Files);
        for (const QString &file : files) {
            // A name that leads to another folder's file is offered once, for that file.
            const QString name = file.chopped(Extension.size());
            // The test is case-sensitive, so "Demo" and "demo" can both be listed if both resolve.
            if (!names.contains(name) && FindNamedPlaylist(name, folders).Found)
                names.append(name);
        }
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString LoadableNameOf(const QString &path, const QStringList &folders)
{
    const QString file = QFileInfo(path).fileName();
    if (!file.endsWith(Extension))
        return {};
    const QString name = file.chopped(Extension.size());
    const NamedPlaylist found = FindNamedPlaylist(name, folders);
    // Two folders holding "show.qpp": only the path in the first folder gets the name; the other
    // gets an empty name.
    return found.Found && SameFile(found.Path, path) ? name : QString();
}
