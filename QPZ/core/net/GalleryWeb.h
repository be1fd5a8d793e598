#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// HTTP for the web gallery: one GET at a time, through the proxy the environment names
// (http_proxy), waited for with the event loop running so the rest of the player goes on.

// Where the gallery lives unless the user says otherwise.
inline const QString DefaultGalleryUrl = QStringLiteral("http://galerie.quarnolights.example/");
// The user's own gallery: the environment variable wins over the key in the player's section
// of the settings store, which wins over the default.
inline const QString GalleryUrlVariable = QStringLiteral("QPZ_GALLERY_URL");
inline const QString GalleryUrlKey = QStringLiteral("GalleryUrl");

// The address kept in the settings store (the settings dialog edits it), or the default when
// none is kept; an empty one kept stands for the default too.
QString GalleryUrlSetting();
void SaveGalleryUrlSetting(const QString &url);

// The gallery's root, always ending in "/", so the index and the movies resolve below it.
QUrl GalleryBaseUrl();
QUrl GalleryIndexUrl();
QUrl GalleryMovieUrl(const QString &fileName);

// What one request brought.
struct WebResponse
{
    // The whole body arrived with a success status; only then is it worth keeping.
    bool Complete = false;
    QByteArray Header; // status line and header lines, each ending in CR LF, then CR LF
    QByteArray Body;
    QString Error; // why it is not complete
};

struct WebRequest;
using WebRequestHandle = std::shared_ptr<WebRequest>;

class GalleryWeb
{
public:
    GalleryWeb();
    ~GalleryWeb();
    GalleryWeb(const GalleryWeb &) = delete;
    GalleryWeb &operator=(const GalleryWeb &) = delete;

    // Starts a GET and returns at once. A request still under way is cancelled: its waiter
    // gets an incomplete response, never this request's data.
    WebRequestHandle StartWebRequest(const QUrl &url);
    // Keeps the event loop running until the request has ended or the wait limit has passed
    // (the request is then cancelled).
    WebResponse WaitWebRequest(const WebRequestHandle &request);

    // A server that never answers must not hold the entry for ever.
    static constexpr int DefaultWaitLimitMs = 30000;
    void SetWaitLimitMs(int limitMs) { m_waitLimitMs = limitMs; }

private:
    void Finish(WebRequest &request);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    WebRequestHandle m_latest;
    int m_waitLimitMs = DefaultWaitLimitMs;
};

// The player's one gallery connection (created on first use; needs the application object).
GalleryWeb &Web();
