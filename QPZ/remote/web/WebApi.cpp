/*
 * Serves the web remote's JSON API on top of the player. Handle limits the body size, treats HEAD
 * as GET and passes single-movie paths to MovieLibraryApi. Otherwise it finds the route for the
 * path and method and parses a JSON object body for routes that need one; it answers 405 with the
 * methods the path does have, or 404. Most actions run a remote-control text command through
 * RunCommand and answer with the resulting state. Play and stop answer 202 with the state they
 * head for, and an upload is converted by MovieUploadConverter and answered later through the
 * reply's Later callback.
 */
#include "web/WebApi.h"

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "playback/NotifyPlayer.h"
#include "playlists/PlaylistNames.h"
#include "util/TextNumbers.h"
#include "web/FrameRows.h"
#include "web/MovieLibraryApi.h"
#include "web/MovieUpload.h"
#include "web/ScheduleApi.h"
#include "web/StateJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr qsizetype MaxNoticeLength = 1000;
// The scroll directions a notice accepts; the error text lists them.
const QStringList Directions = { QStringLiteral("R->L"), QStringLiteral("L->R"),
                                 QStringLiteral("O->U"), QStringLiteral("U->O") };

QByteArray Json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Text that goes into a command line or onto the display: no line ends or other controls.
bool HasControlCharacters(const QString &text)
{
    // Other_Control is the Cc category, which covers line feed, carriage return and tab.
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Saved gives 201 with the written file and the name asked for; Unreadable gives 422 with the
// decoder's reason; NotSaved, or any other value, gives 500.
WebReply UploadReply(const UploadResult &result, const QString &movieName)
{
    switch (result.Result) {
    case UploadResult::Outcome::Saved:
        return { 201,
                 Json({ { QStringLiteral("file"), result.FileName },
                        { QStringLiteral("name"), movieName } }) };
    case UploadResult::Outcome::Unreadable:
        return ErrorReply(422, result.Error);
    case UploadResult::Outcome::NotSaved:
        break;
    }
    return ErrorReply(500, result.Error);
}

// The UDP input is the mode that InputModeNames[1] names, and it is compared by its configured
// name.
bool IsUdpMode()
{
    return Config.InputMode == InputModeNames[1];
}

} // namespace

WebReply ErrorReply(int status, const QString &message)
{
    return { status, Json({ { QStringLiteral("error"), message } }) };
}

// Sets error only when it returns nothing: a parse failure gives 400 with Qt's message and offset,
// and valid JSON that is not an object, such as [1], gives 400 too.
std::optional<QJsonObject> JsonObjectBody(const QByteArray &body, WebReply &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = ErrorReply(400,
                           QStringLiteral("bad JSON: %1 at offset %2")
                               .arg(parseError.errorString())
                               .arg(parseError.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        error = ErrorReply(400, QStringLiteral("the body must be a JSON object"));
        return std::nullopt;
    }
    return document.object();
}

// Whole mebibytes are named as such, and anything else in kibibytes rounded down: 8388608 gives "8
// MiB", 1572864 gives "1536 KiB".
QString BodyTooLargeText(qsizetype maxBytes)
{
    constexpr qsizetype MiB = 1024 * 1024;
    return maxBytes >= MiB && maxBytes % MiB == 0
        ? QStringLiteral("the body is larger than %1 MiB").arg(maxBytes / MiB)
        : QStringLiteral("the body is larger than %1 KiB").arg(maxBytes / 1024);
}

// allowed is taken by value so HEAD can join it whenever GET is there; the Allow field then reads,
// for example, "GET, PUT, HEAD".
WebReply MethodNotAllowed(const QByteArray &method, const QString &path, QList<QByteArray> allowed)
{
    if (allowed.contains("GET"))
        allowed.append("HEAD");
    WebReply reply = ErrorReply(
        405, QStringLiteral("%1 is not allowed on %2").arg(QString::fromLatin1(method), path));
    reply.Headers.append({ QByteArrayLiteral("Allow"), allowed.join(", ") });
    return reply;
}

WebApi::WebApi(WebPlayer player)
    : m_player(std::move(player)),
      m_uploads(std::make_unique<MovieUploadConverter>(m_player.MovieSaved)),
      m_library(std::make_unique<MovieLibraryApi>(m_player))
{
    // Makes the handler for an on/off switch: once the body's "on" is checked, the command gets "
    // on" or " off" appended.
    const auto on = [this](const QString &command) {
        return [this, command](const QJsonObject &body) { return Switch(body, command); };
    };
    // Each route is its method, its path, whether a JSON object body is parsed for it, and its
    // handler; Handle takes the first route whose path and method both match.
    m_routes = {
        { "GET", QStringLiteral("/api/state"), false, [this](auto &) { return StateReply(); } },
        { "POST", QStringLiteral("/api/play"), false, [this](auto &) { return Play(); } },
        { "POST", QStringLiteral("/api/stop"), false, [this](auto &) { return Stop(); } },
        { "POST", QStringLiteral("/api/next"), false, [this](auto &) { return Next(false); } },
        { "POST", QStringLiteral("/api/next-movie"), false, [this](auto &) { return Next(true); } },
        { "PUT", QStringLiteral("/api/output"), true, on(QStringLiteral("setoutput")) },
        { "PUT", QStringLiteral("/api/repeat"), true, on(QStringLiteral("setrepeat")) },
        { "PUT", QStringLiteral("/api/shuffle"), true, on(QStringLiteral("setshuffle")) },
        { "PUT", QStringLiteral("/api/inputmode"), true, [this](auto &b) { return InputMode(b); } },
        { "POST", QStringLiteral("/api/playlist"), true,
          [this](auto &b) { return LoadPlaylist(b); } },
        { "GET", QStringLiteral("/api/frame"), false, [this](auto &) { return Frame(); } },
        { "PUT", QStringLiteral("/api/frame"), true, [this](auto &b) { return ShowFrame(b); } },
        { "POST", QStringLiteral("/api/notify"), true, [this](auto &b) { return Notify(b); } },
        { "GET", QStringLiteral("/api/schedule"), false,
          [this](auto &) { return GetSchedule(m_player.Schedule); } },
        { "PUT", QStringLiteral("/api/schedule"), true,
          [this](auto &b) { return PutSchedule(m_player.Schedule, b); } },
        { "GET", MoviesPath, false, [this](auto &) { return m_library->List(m_maxUploadBytes); } },
        // Listed for the methods the path allows: the listener takes every upload over before
        // its body is read, so none arrives here.
        { "POST", MoviesPath, false,
          [](auto &) {
              return ErrorReply(400, QStringLiteral("the body must be a picture or a video clip"));
          } },
    };
}

WebApi::~WebApi() = default;

// Only a POST on the movies path gets the upload limit; every other request gets MaxBodyBytes.
qsizetype WebApi::MaxBodyBytesFor(QByteArrayView method, QStringView path, qsizetype maxUploadBytes)
{
    return IsMovieUpload(method, path) ? maxUploadBytes : MaxBodyBytes;
}

WebReply WebApi::Handle(const WebRequest &request)
{
    const qsizetype maxBodyBytes = MaxBodyBytesFor(request.Method, request.Path);
    // Checked before any routing, so an oversized body gets 413 even on an unknown path.
    if (request.Body.size() > maxBodyBytes)
        return ErrorReply(413, BodyTooLargeText(maxBodyBytes));
    // HEAD is matched against GET routes; the 405 text and the Allow field still use the method as
    // it was sent.
    const QByteArray method = request.Method == "HEAD" ? QByteArrayLiteral("GET") : request.Method;
    // Single-movie paths skip the route table and get the request as it was sent, HEAD included.
    if (IsMovieLibraryPath(request.Path))
        return m_library->Handle(request);
    QList<QByteArray> allowed;
    for (const Route &route : m_routes) {
        if (route.Path != request.Path)
            continue;
        // Every method seen for this path is collected, so DELETE on /api/frame ends in 405
        // allowing GET, PUT and HEAD.
        allowed.append(route.Method);
        if (route.Method != method)
            continue;
        // A route that needs no body runs with an empty object, and any body sent is ignored.
        if (!route.NeedsBody)
            return route.Run({});
        WebReply error;
        const std::optional<QJsonObject> body = JsonObjectBody(request.Body, error);
        return body ? route.Run(*body) : error;
    }
    if (!allowed.isEmpty())
        return MethodNotAllowed(request.Method, request.Path, allowed);
    return ErrorReply(404, QStringLiteral("no such resource: %1").arg(request.Path));
}

QJsonObject WebApi::State() const
{
    QJsonObject state = PlayerStateJson(*m_player.State, *m_player.Playlist);
    // The schedule's own state is added only when the player gives a callback for it.
    if (m_player.Schedule.StateJson)
        state.insert(QStringLiteral("schedule"), m_player.Schedule.StateJson());
    return state;
}

WebReply WebApi::StateReply(int status) const
{
    return { status, Json(State()) };
}

QString WebApi::RunCommand(const QString &line) const
{
    // The command runs as a logged-in remote session. Its text reply is trimmed, and most callers
    // drop it and answer with the state instead.
    bool loggedIn = true;
    return RunRemoteCommand(line, loggedIn, m_player.Remote).Reply.trimmed();
}

bool WebApi::Playing() const
{
    // Without an IsPlaying callback, the player counts as not playing.
    return m_player.Remote.IsPlaying && m_player.Remote.IsPlaying();
}

WebReply WebApi::Play()
{
    // Answers 409 when already playing; otherwise the start is only requested, so the answer is
    // 202.
    if (Playing())
        return ErrorReply(409, QStringLiteral("already playing"));
    if (m_player.StartPlayLater)
        m_player.StartPlayLater();
    return HeadingForReply(true);
}

WebReply WebApi::Stop()
{
    if (!Playing())
        return ErrorReply(409, QStringLiteral("not playing"));
    // Stopping returns at once; the loop below ends when it sees the flags.
    if (m_player.Remote.TogglePlay)
        m_player.Remote.TogglePlay();
    return HeadingForReply(false);
}

WebReply WebApi::HeadingForReply(bool playing) const
{
    // Playback starts and ends in the player's loop once this reply has gone: accepted, with
    // the state it heads for (what plays is not known before it starts, nothing plays after a
    // stop); the live view tells when it is there.
    QJsonObject state = State();
    state.insert(QStringLiteral("playing"), playing);
    state.insert(QStringLiteral("current"), QJsonValue::Null);
    return { 202, Json(state) };
}

WebReply WebApi::Next(bool movie)
{
    if (!Playing())
        return ErrorReply(409, QStringLiteral("not playing"));
    // The command's text reply is dropped, and the state after it is the answer.
    RunCommand(movie ? QStringLiteral("next movie") : QStringLiteral("next item"));
    return StateReply();
}

WebReply WebApi::Switch(const QJsonObject &body, const QString &command)
{
    // Only a JSON boolean is taken: {"on": true} on /api/repeat runs "setrepeat on", while "true"
    // as a string gives 400.
    const QJsonValue on = body.value(QStringLiteral("on"));
    if (!on.isBool())
        return ErrorReply(400, QStringLiteral("\"on\" must be true or false"));
    RunCommand(command + (on.toBool() ? QStringLiteral(" on") : QStringLiteral(" off")));
    return StateReply();
}

WebReply WebApi::InputMode(const QJsonObject &body)
{
    const QJsonValue mode = body.value(QStringLiteral("mode"));
    qsizetype index = -1;
    // A name is looked up in InputModeNames, and a number must be whole: 1 gives index 1, but for
    // 1.5 toInt(-1) returns -1, which differs from 1.5, so index stays -1 and the answer is 400.
    if (mode.isString())
        index = InputModeNames.indexOf(mode.toString());
    else if (mode.isDouble() && mode.toDouble() == mode.toInt(-1))
        index = mode.toInt();
    if (index < 0 || index >= InputModeNames.size())
        return ErrorReply(400,
                          QStringLiteral("\"mode\" must be 0, 1, \"%1\" or \"%2\"")
                              .arg(InputModeNames[0], InputModeNames[1]));
    RunCommand(QStringLiteral("setinputmode %1").arg(index));
    return StateReply();
}

WebReply WebApi::LoadPlaylist(const QJsonObject &body)
{
    // As the remote control takes a name: a playlist of the player's folders, ".qpp" optional.
    // No other folder can be reached.
    const QString name = body.value(QStringLiteral("name")).toString();
    // Blank names, control characters and any "/" are refused before a file name is built.
    if (name.trimmed().isEmpty() || HasControlCharacters(name) || name.contains(u'/'))
        return ErrorReply(400,
                          QStringLiteral("\"name\" must name a playlist of the player's "
                                         "folders, without \"/\", \".qpp\" optional"));
    // Only ".qpp" files: the remote control's rule would also take any file of that name.
    const QString fileName
        = name.endsWith(QStringLiteral(".qpp"), Qt::CaseInsensitive) ? name : name + ".qpp";
    // "mix" is looked up as "mix.qpp" and "Mix.QPP" as it is; the search covers only
    // PlayerPlaylistFolders.
    const NamedPlaylist playlist = FindNamedPlaylist(fileName, PlayerPlaylistFolders());
    if (!playlist.Found)
        return ErrorReply(404, QStringLiteral("playlist \"%1\" not found").arg(playlist.Path));
    QString error;
    // A failing loader answers 400 with its reason.
    if (!m_player.LoadPlaylist || !m_player.LoadPlaylist(playlist.Path, &error))
        return ErrorReply(400, error);
    return StateReply();
}

WebReply WebApi::Frame() const
{
    return { 200, Json({ { QStringLiteral("rows"), FrameToRows(LastFrame) } }) };
}

WebReply WebApi::ShowFrame(const QJsonObject &body)
{
    QString error;
    // Rows are checked before the mode, so a malformed frame gets 400 in any mode, while a valid
    // one gets 409 outside UDP mode.
    const std::optional<LedFrame> frame = FrameFromRows(body.value(QStringLiteral("rows")), error);
    if (!frame)
        return ErrorReply(400, error);
    if (!IsUdpMode())
        return ErrorReply(409,
                          QStringLiteral("frames are shown in the input mode \"%1\" only")
                              .arg(InputModeNames[1]));
    // As a received UDP frame is shown.
    CurrentFrame = *frame;
    OutputFrame(true, false);
    // Answers with what Frame reports after the output.
    return Frame();
}

WebReply WebApi::Notify(const QJsonObject &body)
{
    NotifyPlayer::Notice notice;
    notice.Text = body.value(QStringLiteral("text")).toString();
    // The text must be non-blank, at most 1000 characters long and free of control characters, so
    // that it stays on one line.
    if (notice.Text.trimmed().isEmpty() || notice.Text.size() > MaxNoticeLength
        || HasControlCharacters(notice.Text))
        return ErrorReply(
            400,
            QStringLiteral("\"text\" must be 1 to %1 characters on one line").arg(MaxNoticeLength));
    const QJsonValue speed = body.value(QStringLiteral("speed"));
    if (!speed.isUndefined()) {
        // A speed, when given, must be a whole JSON number from 0 to 200, which fits the qint16
        // field; 2.5 or "50" gives 400.
        if (!speed.isDouble() || speed.toDouble() != speed.toInt(-1) || speed.toInt() < 0
            || speed.toInt() > 200)
            return ErrorReply(400, QStringLiteral("\"speed\" must be a whole number 0..200"));
        notice.Speed = qint16(speed.toInt());
    }
    const QJsonValue direction = body.value(QStringLiteral("direction"));
    if (!direction.isUndefined()) {
        // A direction that is not a string turns into an empty string, which is not in the list,
        // so it gets 400.
        if (!Directions.contains(direction.toString()))
            return ErrorReply(400,
                              QStringLiteral("\"direction\" must be one of %1")
                                  .arg(Directions.join(QStringLiteral(", "))));
        notice.Direction = direction.toString();
    }
    // Every field is checked before the player's state. The answer is 409 in UDP mode, while the
    // notice player refuses with a reason, or when no notice could be queued.
    if (IsUdpMode())
        return ErrorReply(409, QStringLiteral("the display shows the UDP input"));
    if (m_player.Notices && !m_player.Notices->Refusal().isEmpty())
        return ErrorReply(409, m_player.Notices->Refusal());
    if (!m_player.Notices || !m_player.Notices->Enqueue(notice))
        return ErrorReply(409, QStringLiteral("too many notifications are waiting"));
    // 202: the notice has been queued.
    return StateReply(202);
}

QString WebApi::UploadNameError(const QString &name)
{
    // An empty result means the name is accepted. The rules match a notice's, with
    // MaxMovieNameLength as the limit.
    if (name.trimmed().isEmpty() || name.size() > MaxMovieNameLength || HasControlCharacters(name))
        return QStringLiteral("\"name\" must be 1 to %1 characters on one line")
            .arg(MaxMovieNameLength);
    return {};
}

bool WebApi::UploadBusy() const
{
    return m_uploads->IsBusy();
}

// The reply carries no answer yet, only Later. The caller's send gets UploadReply once the
// conversion's future has a result; the future is copied inside Later because the captured one is
// const.
WebReply WebApi::ConvertUpload(std::shared_ptr<QFile> upload, const QString &movieName)
{
    WebReply reply;
    const QFuture<UploadResult> conversion = m_uploads->Convert(std::move(upload), movieName);
    reply.Later = [conversion, movieName](const WebReply::Send &send) {
        // Continued on this thread, where the movie was saved.
        QFuture<UploadResult>(conversion).then([send, movieName](const UploadResult &result) {
            send(UploadReply(result, movieName));
        });
    };
    return reply;
}
