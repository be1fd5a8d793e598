/*
 * Finds the loadable playlists that name a given movie file. Each playlist file is scanned once,
 * keeping only the Filename values of its entry sections. Each value is resolved against the
 * movies folder and compared, as a cleaned absolute path, with the movie's own path.
 */
#include "playlists/MovieUsers.h"

#include "playlists/IniScanner.h"
#include "playlists/PlaylistNames.h"

#include <QDir>

namespace {

// The "Filename" values of a playlist's entry sections; anything else is read past.
class EntryFileNames : public IniSink
{
public:
    bool WantSection(std::optional<QStringView> foldedName) override
    {
        // This is a prefix test, so "entry1" and "entryx" both pass. A name too long to fold
        // arrives as none and is refused.
        return foldedName && foldedName->startsWith(QLatin1String("entry"));
    }

    void TakeValue(QStringView foldedKey, const IniValue &value) override
    {
        // Every Filename occurrence is kept, not only the first, so a repeated key in one section
        // is compared too.
        if (foldedKey == QLatin1String("filename"))
            Names.append(value.Text());
    }

    QStringList Names;
};

} // namespace

QStringList PlaylistsUsingMovie(const QStringList &playlistFolders, const QString &moviesFolder,
                                const QString &movieFile)
{
    const QDir movies(moviesFolder);
    // absoluteFilePath keeps an absolute name and resolves a relative one against the movies
    // folder. cleanPath drops "." and ".." parts, so "sub/../a.mp4" and "a.mp4" compare equal. The
    // comparison is plain text.
    const QString moviePath = QDir::cleanPath(movies.absoluteFilePath(movieFile));
    const auto plays = [&](const QString &name) {
        return !name.isEmpty() && QDir::cleanPath(movies.absoluteFilePath(name)) == moviePath;
    };
    QStringList users;
    for (const QString &name : LoadablePlaylistNames(playlistFolders)) {
        EntryFileNames entries;
        // A playlist whose file fails to scan counts as not using the movie.
        if (ScanIniFile(FindNamedPlaylist(name, playlistFolders).Path, entries)
            && std::any_of(entries.Names.cbegin(), entries.Names.cend(), plays))
            users.append(name);
    }
    return users;
}
