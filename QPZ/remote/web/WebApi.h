#pragma once

#include "line/RemoteCommands.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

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
    QByteArray Body;
};

struct WebReply
{
    int Status = 200;
    QByteArray Body;
    QByteArray MimeType = QByteArrayLiteral("application/json");
    QList<std::pair<QByteArray, QByteArray>> Headers = {}; // further header fields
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
};

class WebApi
{
public:
    static constexpr qsizetype MaxBodyBytes = 64 * 1024;

    explicit WebApi(WebPlayer player);

    WebReply Handle(const WebRequest &request);
    QJsonObject State() const;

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
};

// An error reply: {"error": message}.
WebReply ErrorReply(int status, const QString &message);
// 405 for a resource that takes only the methods allowed (HEAD is added beside GET).
WebReply MethodNotAllowed(const QByteArray &method, const QString &path, QList<QByteArray> allowed);
