/*
 * Fetches the gallery index and single movies through the shared GalleryWeb, one blocking request
 * each, and stores only complete answers in the cache.
 */
#include "net/GallerySync.h"

#include "net/GalleryCache.h"
#include "net/GalleryWeb.h"
#include "util/Ansi.h"

namespace {

WebResponse Fetch(const QUrl &url, const std::function<void()> &whileWaiting)
{
    const WebRequestHandle request = Web().StartWebRequest(url);
    if (whileWaiting)
        whileWaiting();
    return Web().WaitWebRequest(request);
}

} // namespace

QString DownloadGalleryIndex(const std::function<void()> &whileWaiting, QString *error)
{
    const WebResponse response = Fetch(GalleryIndexUrl(), whileWaiting);
    if (!response.Complete) {
        if (error)
            *error = response.Error;
        return QString();
    }
    // The rebuilt response header is stored ahead of the body; the index parser searches for the
    // gallery tag, so the header text before it is passed over.
    const QByteArray index = response.Header + response.Body;
    StoreInCache(GalleryIndexFile, index);
    return AnsiToUnicode(index + "\r\n");
}

bool DownloadMovieToCache(const QString &fileName, const std::function<void()> &whileWaiting)
{
    const WebResponse response = Fetch(GalleryMovieUrl(fileName), whileWaiting);
    if (response.Complete)
        StoreInCache(fileName, response.Body);
    // The result is the state of the cache, so a copy cached earlier still counts when this
    // download fails.
    return IsInCache(fileName);
}
