#pragma once

#include "line/RemoteCommands.h"
#include "schedule/ScheduleAccess.h"

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class MovieLibraryApi;
class MovieUploadConverter;
class NotifyPlayer;
class PlayerState;
class PlaylistModel;

// The JSON API of the web remote, free of sockets: a request in, a reply out. The commands
// that the remote control also has run through its command language, so both follow the same
// rules.
struct WebRequest
{
    QByteArray Method; // "GET", "PUT", ...; "HEAD" is answered as "GET" is
    QString Path; // "/api/state"
    QUrlQuery Query;
    QByteArray Body;
};

struct WebReply
{
    int Status = 200;
    QByteArray Body;
    QByteArray MimeType = QByteArrayLiteral("application/json");
    QList<std::pair<QByteArray, QByteArray>> Headers = {}; // further header fields
    // Set when the answer comes later (a conversion): instead of this reply, the answer is
    // handed to send once it is there (on the API's thread), or never when the API ends first.
    using Send = std::function<void(const WebReply &answer)>;
    std::function<void(Send send)> Later = {};
};

// What the API reaches in the player.
struct WebPlayer
{
    RemoteActions Remote;
    // What the player does, as the state says (its changes are pushed to the live views).
    const PlayerState *State = nullptr;
    const PlaylistModel *Playlist = nullptr;
    NotifyPlayer *Notices = nullptr;
    // Loads a playlist file; false with the reason when it is refused (the playlist stays).
    std::function<bool(const QString &path, QString *error)> LoadPlaylist;
    // Runs the play button after the reply has gone: starting playback returns only when it
    // ends.
    std::function<void()> StartPlayLater;
    // Told the file name of a movie the remote wrote into the movies folder, an empty one when
    // it removed a movie.
    std::function<void(const QString &fileName)> MovieSaved;
    // Stops what plays and plays the movie file once.
    std::function<void(const QString &path)> PlayMovieNow;
    // The schedule: its plan under /api/schedule, its state in the state's "schedule".
    ScheduleAccess Schedule;
};

class WebApi
{
public:
    // Of a JSON body; uploaded movies may be larger (SetMaxUploadBytes).
    static constexpr qsizetype MaxBodyBytes = 64 * 1024;

    explicit WebApi(WebPlayer player);
    ~WebApi();

    void SetMaxUploadBytes(qsizetype bytes) { m_maxUploadBytes = bytes; }
    // The largest body the request may have.
    static qsizetype MaxBodyBytesFor(QByteArrayView method, QStringView path,
                                     qsizetype maxUploadBytes);
    qsizetype MaxBodyBytesFor(QByteArrayView method, QStringView path) const
    {
        return MaxBodyBytesFor(method, path, m_maxUploadBytes);
    }

    WebReply Handle(const WebRequest &request);
    QJsonObject State() const;

    // Movie uploads come whole in a file (see UploadReceiver), checked before their body was
    // read: a name that cannot be a movie's (why), one upload at a time.
    static QString UploadNameError(const QString &name);
    bool UploadBusy() const;
    // The answer comes later: 201 with the file written, 422 when the file is no picture or
    // clip.
    WebReply ConvertUpload(std::shared_ptr<QFile> upload, const QString &movieName);

private:
    using Handler = std::function<WebReply(const QJsonObject &body)>;
    struct Route
    {
        QByteArray Method;
        QString Path;
        bool NeedsBody;
        Handler Run;
    };

    WebReply StateReply(int status = 200) const;
    WebReply HeadingForReply(bool playing) const;
    QString RunCommand(const QString &line) const;
    bool Playing() const;

    WebReply Play();
    WebReply Stop();
    WebReply Next(bool movie);
    WebReply Switch(const QJsonObject &body, const QString &command);
    WebReply InputMode(const QJsonObject &body);
    WebReply LoadPlaylist(const QJsonObject &body);
    WebReply Frame() const;
    WebReply ShowFrame(const QJsonObject &body);
    WebReply Notify(const QJsonObject &body);

    WebPlayer m_player;
    std::vector<Route> m_routes;
    qsizetype m_maxUploadBytes = 0;
    std::unique_ptr<MovieUploadConverter> m_uploads;
    std::unique_ptr<MovieLibraryApi> m_library;
};

// An error reply: {"error": message}.
WebReply ErrorReply(int status, const QString &message);
// The body as a JSON object; nothing, with the reply that says why, for anything else.
std::optional<QJsonObject> JsonObjectBody(const QByteArray &body, WebReply &error);
// "the body is larger than 64 KiB" (or MiB).
QString BodyTooLargeText(qsizetype maxBytes);
// 405 for a resource that takes only the methods allowed (HEAD is added beside GET).
WebReply MethodNotAllowed(const QByteArray &method, const QString &path, QList<QByteArray> allowed);
