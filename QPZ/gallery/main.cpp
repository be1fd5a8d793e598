// qpz-gallery DIR: makes DIR a web gallery the player can use. The movies lie in DIR/qlm/;
// the index page DIR/gallery/index.de.html is written for them, titled with each movie's
// name. Any static web server serving DIR is then the gallery.

#include "movies/modQLM.h"
#include "net/GalleryIndex.h"
#include "util/Ansi.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace {

void Print(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 1 || arguments[0].startsWith(u'-')) {
        Print(stderr,
              QStringLiteral("Usage: qpz-gallery DIR\n"
                             "Writes DIR/gallery/index.de.html for the movies in DIR/qlm/."));
        return 2;
    }
    const QDir root(arguments[0]);
    const QDir movies(root.filePath(QStringLiteral("qlm")));
    if (!movies.exists()) {
        Print(stderr, QStringLiteral("No folder %1").arg(movies.path()));
        return 1;
    }

    QList<GalleryEntry> entries;
    const QStringList files = movies.entryList(QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // The player asks for exactly "<name>.qlm", and a web server's names are case-sensitive.
        if (!file.endsWith(QLatin1String(".qlm")))
            continue;
        QString error;
        const std::optional<QString> title = GetMovieName(movies.filePath(file), &error);
        if (!title) {
            Print(stderr, QStringLiteral("Skipped %1: %2").arg(file, error));
            continue;
        }
        entries.append({ file.chopped(4), *title });
    }

    if (!root.mkpath(QStringLiteral("gallery"))) {
        Print(stderr,
              QStringLiteral("Cannot create %1").arg(root.filePath(QStringLiteral("gallery"))));
        return 1;
    }
    QSaveFile page(root.filePath(QStringLiteral("gallery/index.de.html")));
    if (!page.open(QIODevice::WriteOnly) || page.write(UnicodeToAnsi(GalleryIndexPage(entries))) < 0
        || !page.commit()) {
        Print(stderr,
              QStringLiteral("Cannot write %1: %2").arg(page.fileName(), page.errorString()));
        return 1;
    }
    Print(stdout,
          QStringLiteral("%1 movies listed in %2").arg(entries.size()).arg(page.fileName()));
    return 0;
}
