// Opens "Download..." against a slow gallery on 127.0.0.1 made of the movies in a folder, for
// looking at the window while it downloads: show_download_all <folder of .qlm files>.

#include "GalleryServer.h"

#include "gui/frmDownloadAll.h"
#include "movies/modQLM.h"
#include "net/GalleryCache.h"
#include "net/GalleryIndex.h"
#include "util/Ansi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Checked after QApplication has removed its own options from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: show_download_all <folder of .qlm files>\n");
        return 2;
    }
    const QDir movies(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir site;
    QTemporaryDir cache;
    // The site copies the gallery's layout: movies under qlm/, the index under gallery/.
    QDir(site.path()).mkpath(QStringLiteral("qlm"));
    QDir(site.path()).mkpath(QStringLiteral("gallery"));
    QList<GalleryEntry> entries;
    for (const QString &file :
         movies.entryList({ QStringLiteral("*.qlm") }, QDir::Files, QDir::Name)) {
        QFile::copy(movies.filePath(file), site.filePath(QStringLiteral("qlm/") + file));
        // Each entry is keyed by the file name without ".qlm" and titled with the movie's name, or
        // with the file name when the movie has none.
        entries.append({ file.chopped(4), GetMovieName(movies.filePath(file)).value_or(file) });
    }
    QFile index(site.filePath(QStringLiteral("gallery/index.de.html")));
    if (!index.open(QIODevice::WriteOnly))
        return 1;
    index.write(UnicodeToAnsi(GalleryIndexPage(entries)));
    index.close();

    GalleryServer server(site.path());
    // Each answer waits 700 ms, slowing the download enough to watch the window.
    server.DelayMs = 700;
    // Points the player's gallery URL at this server.
    qputenv("QPZ_GALLERY_URL", server.Url().toLatin1());
    SetGalleryCacheFolder(cache.path());
    frmDownloadAll window;
    window.Run();
    // Both temporary folders are removed when main returns.
    return 0;
}
