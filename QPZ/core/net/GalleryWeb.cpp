/*
 * Runs the gallery's HTTP requests on one QNetworkAccessManager, created on first use and held by
 * the single GalleryWeb that Web() returns. StartWebRequest sends a GET and returns a shared
 * handle. The reply's finished signal fills the handle's response in Finish, and WaitWebRequest
 * runs a local event loop until that happens or the limit passes, then deletes the reply. Only the
 * latest request is tracked: starting a new one ends an unfinished predecessor with an error,
 * which a later wait on that handle returns.
 */
#include "net/GalleryWeb.h"

#include "config/SettingsStore.h"
#include "log/DebugLog.h"
#include "log/UserMessages.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTimer>

struct WebRequest
{
    QNetworkReply *Reply = nullptr; // owned until the request has been waited for
    // Set once the response is final: by Finish, by a newer request or by the wait limit. Finish
    // returns at once when it is already set.
    bool Done = false;
    WebResponse Response;
};

namespace {

QByteArray HeaderText(QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray reason
        = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    // The header is rebuilt from the reply's status and raw header pairs: status 200 with reason
    // "OK" gives "HTTP/1.1 200 OK", then one "name: value" line per header and an empty line.
    QByteArray header = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const QNetworkReply::RawHeaderPair &pair : reply.rawHeaderPairs())
        header += pair.first + ": " + pair.second + "\r\n";
    return header + "\r\n";
}

void DeleteReply(WebRequest &request)
{
    if (!request.Reply)
        return;
    // Deleted here, not later: a deferred delete would wait for the outermost event loop,
    // and replies would pile up for as long as a playlist runs.
    request.Reply->disconnect();
    delete request.Reply;
    request.Reply = nullptr;
}

} // namespace

QString GalleryUrlSetting()
{
    const QString url = SettingsStore(AppTitle).GetSetting(PlayerSettingsSection, GalleryUrlKey);
    return url.isEmpty() ? DefaultGalleryUrl : url;
}

void SaveGalleryUrlSetting(const QString &url)
{
    SettingsStore(AppTitle).SaveSetting(PlayerSettingsSection, GalleryUrlKey, url);
}

QUrl GalleryBaseUrl()
{
    // The environment variable wins over the stored setting. The trailing slash matters: resolving
    // a relative URL against a base without one would replace the base's last path segment.
    QString text = qEnvironmentVariable(qPrintable(GalleryUrlVariable));
    if (text.isEmpty())
        text = GalleryUrlSetting();
    if (!text.endsWith(u'/'))
        text += u'/';
    return QUrl(text);
}

QUrl GalleryIndexUrl()
{
    return GalleryBaseUrl().resolved(QUrl(QStringLiteral("gallery/index.de.html")));
}

QUrl GalleryMovieUrl(const QString &fileName)
{
    QUrl relative;
    relative.setPath(QStringLiteral("qlm/") + fileName); // a name with "#" or "?" stays a path
    return GalleryBaseUrl().resolved(relative);
}

GalleryWeb::GalleryWeb() = default;

GalleryWeb::~GalleryWeb()
{
    if (m_latest)
        DeleteReply(*m_latest);
}

WebRequestHandle GalleryWeb::StartWebRequest(const QUrl &url)
{
    if (!m_manager) {
        // Qt's system configuration on Linux is the environment's http_proxy.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        m_manager = std::make_unique<QNetworkAccessManager>();
    }
    // If abort's finished signal already ran Finish, the error it recorded is overwritten here, so
    // the waiter of the old handle sees the replacement message.
    if (m_latest && !m_latest->Done && m_latest->Reply) {
        m_latest->Reply->abort();
        m_latest->Done = true;
        m_latest->Response = {};
        m_latest->Response.Error = QStringLiteral("replaced by a newer request");
    }

    auto request = std::make_shared<WebRequest>();
    QNetworkRequest networkRequest(url);
    networkRequest.setRawHeader("Accept", "*/*");
    request->Reply = m_manager->get(networkRequest);
    QObject::connect(request->Reply, &QNetworkReply::readyRead,
                     [] { DebugLog(QStringLiteral("Receiving Data...")); });
    // The lambda owns nothing: an unfinished request's reply is deleted once a newer request
    // replaces it, the destructor deletes the latest one, and each wait deletes its own.
    QObject::connect(request->Reply, &QNetworkReply::finished,
                     [this, raw = request.get()] { Finish(*raw); });
    // The previous request, now done, loses its reply; its response stays readable through any
    // handle still held.
    if (m_latest && m_latest->Done)
        DeleteReply(*m_latest);
    m_latest = request;
    return request;
}

void GalleryWeb::Finish(WebRequest &request)
{
    if (request.Done)
        return;
    request.Done = true;
    QNetworkReply &reply = *request.Reply;
    WebResponse &response = request.Response;
    response.Header = HeaderText(reply);
    if (reply.isOpen()) // a cancelled reply has nothing to read
        response.Body = reply.readAll();
    // A network error wins over any body, and an error-free empty body also fails, so Complete
    // means a non-empty body without error.
    if (reply.error() != QNetworkReply::NoError)
        response.Error = reply.errorString();
    else if (response.Body.isEmpty())
        response.Error = QStringLiteral("empty response");
    else
        response.Complete = true;
    DebugLog(response.Complete ? QStringLiteral("Download complete")
                               : QStringLiteral("Download failed: ") + response.Error);
}

WebResponse GalleryWeb::WaitWebRequest(const WebRequestHandle &request)
{
    if (!request->Done) {
        QEventLoop loop;
        // Finish was connected to the same signal earlier, so it runs first and has filled the
        // response by the time this quit ends the loop.
        QObject::connect(request->Reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(m_waitLimitMs);
        // A newer request may have ended this one while the loop was being set up.
        if (!request->Done)
            loop.exec();
    }
    // Still not done means the limit passed; the fields are set after abort, so the timeout
    // message replaces whatever Finish recorded.
    if (!request->Done) {
        request->Reply->abort(); // ends the request through Finish
        request->Done = true;
        request->Response.Complete = false;
        request->Response.Error = QStringLiteral("no answer within %1 ms").arg(m_waitLimitMs);
    }
    // A handle waited for twice finds Done set and Reply null, so neither the loop nor the abort
    // runs again.
    DeleteReply(*request);
    return request->Response;
}

GalleryWeb &Web()
{
    // One function-local static, so the whole program shares one manager and one latest request.
    static GalleryWeb web;
    return web;
}
