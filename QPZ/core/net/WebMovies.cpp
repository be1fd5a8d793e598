#include "net/WebMovies.h"

#include "config/ConfigRecord.h"
#include "log/DebugLog.h"
#include "log/UserMessages.h"
#include "movies/PlayMovie.h"
#include "net/GalleryCache.h"
#include "net/GalleryIndex.h"
#include "net/GallerySync.h"
#include "playback/PlaybackFlags.h"
#include "text/TextSurface.h"
#include "text/modScroll.h"
#include "util/Rnd.h"

#include <optional>

namespace {

constexpr qint16 StatusSpeed = 175;
// Draws of one entry (not of one movie) before offline mode gives up looking for a cached one.
constexpr int MaxDraws = 100;

std::optional<QString> ReadIndex()
{
    if (!Config.OfflineMode) {
        return DownloadGalleryIndex(
            [] { ScrollText(QStringLiteral("DOWNLOADING GALLERY..."), StatusSpeed); });
    }
    std::optional<QString> index = ReadCachedIndex();
    if (!index) {
        ShowMessage(
            MessageIcon::Information,
            QStringLiteral("Gallerie-Index nicht gefunden!\nOfflinebetrieb nicht möglich."));
    }
    return index;
}

// Draws a movie: any one online, a cached one offline (while the entry's draws last).
qsizetype DrawMovie(const GalleryList &gallery, int &draws)
{
    qsizetype pick = 0;
    do {
        ++draws;
        pick = qsizetype(Rnd() * gallery.Size());
    } while (Config.OfflineMode && !IsInCache(gallery.Files[pick]) && draws <= MaxDraws);
    return pick;
}

} // namespace

bool PlayWebMovies(int Boost, int Count)
{
    AbortItem = false;
    Randomize();
    QFont font(QStringLiteral("QPZ"));
    font.setPointSize(6);
    picText().SetFont(font);
    CheckCacheFolder();

    const std::optional<QString> index = ReadIndex();
    // Stopped while the index was on its way: nothing more to do.
    if (!index || AbortItem)
        return false;
    const GalleryList gallery = ParseGalleryIndex(*index);
    if (gallery.IsEmpty())
        return false;
    DebugLog(QStringLiteral("Movies on web: ") + QString::number(gallery.Size()));

    bool shownAny = false;
    int draws = 0;
    for (int played = 0; played < Count; ++played) {
        const qsizetype pick = DrawMovie(gallery, draws);
        const QString &file = gallery.Files[pick];
        if (!Config.OfflineMode && !IsInCache(file)) {
            DebugLog(QStringLiteral("Downloading: qlm/") + file);
            const QString status = QStringLiteral("DOWNLOADING '") + gallery.Titles[pick].toUpper()
                + QStringLiteral("'...");
            DownloadMovieToCache(file, [&status] { ScrollText(status, StatusSpeed); });
            // The movie would clear a stop given during the download; it must end the entry.
            if (AbortItem && !NextMovieRequested)
                break;
        }
        // A failed download or an exhausted offline search leaves nothing to play: the entry
        // goes on with its next draw.
        if (IsInCache(file) && !NextMovieRequested
            && PlayMovie(CachePath(file), Boost, 1) == MovieOutcome::Played)
            shownAny = true;
        if (NextMovieRequested) {
            NextMovieRequested = false;
            AbortItem = false;
        }
        if (AbortItem)
            break;
    }
    return shownAny;
}
