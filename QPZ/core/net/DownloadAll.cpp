#include "net/DownloadAll.h"

#include "log/DebugLog.h"
#include "net/GalleryCache.h"
#include "net/GalleryIndex.h"
#include "net/GallerySync.h"

void DownloadAllGalleryMovies(DownloadAllView &view)
{
    // Cleared before the index is read, so a close while the index is on its way counts.
    DownloadCancel = false;
    CheckCacheFolder();
    QString error;
    const QString index = DownloadGalleryIndex({}, &error);
    if (DownloadCancel)
        return;
    if (index.isEmpty()) {
        // Said in the window: otherwise it would wait at "Lade Gallerie..." for ever.
        view.SetStatus(QStringLiteral("Gallerie nicht erreichbar: ") + error);
        return;
    }
    const GalleryList gallery = ParseGalleryIndex(index);
    if (gallery.IsEmpty())
        return;
    view.SetMaximum(int(gallery.Size()));
    DebugLog(QStringLiteral("Movies on web: ") + QString::number(gallery.Size()));
    for (qsizetype i = 0; i < gallery.Size(); ++i) {
        const QString &file = gallery.Files[i];
        view.SetStatus(QStringLiteral("Lade Film '") + gallery.Titles[i] + QStringLiteral("' (")
                       + file + QStringLiteral(")..."));
        if (!IsInCache(file))
            DownloadMovieToCache(file);
        view.SetProgress(int(i + 1));
        if (DownloadCancel)
            return;
    }
}
