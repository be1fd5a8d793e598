/*
 * Serves the movie-library part of the web API: it lists the movies folder, and for a path below
 * MoviesPath it reads a movie's frames, renames it, deletes it or plays it. Handle takes the name
 * from the path and strips a trailing "/play". It goes on only when that name, as given or with
 * ".qlm" added, is a file that MovieFilesIn lists, and then it dispatches on the method. Changes
 * go straight to the files in Config.MoviesDir and are passed to the player through its callbacks,
 * each of which is checked for being set before it is called.
 */
#include "web/MovieLibraryApi.h"

#include "config/ConfigRecord.h"
#include "display/ColumnBytes.h"
#include "movies/MovieList.h"
#include "movies/modQLM.h"
#include "playlists/MovieUsers.h"
#include "playlists/PlaylistNames.h"
#include "util/TextNumbers.h"
#include "web/MovieUpload.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString MovieExtension = QStringLiteral(".qlm");
const QString PlaySuffix = QStringLiteral("/play");

QByteArray Json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString MoviePath(const QString &file)
{
    return AddBackslash(Config.MoviesDir) + file;
}

// The file of the movies folder the name stands for; a name that is no file of its list (a
// path among them) stands for none.
std::optional<QString> ListedMovieFile(const QString &name)
{
    // Only names from the folder's own listing match, so a name such as "../x" or "a/b" finds
    // nothing and is never used as a path. The name as given is tried before the name with ".qlm":
    // "Intro" finds "Intro.qlm", and "Intro.qlm" finds itself.
    const QStringList files = MovieFilesIn(Config.MoviesDir);
    for (const QString &file : { name, name + MovieExtension }) {
        if (files.contains(file))
            return file;
    }
    return std::nullopt;
}

WebReply NoSuchMovie(const QString &name)
{
    return ErrorReply(404, QStringLiteral("Den Film „%1“ gibt es nicht.").arg(name));
}

qint64 LengthMs(const MovieData &movie)
{
    qint64 length = 0;
    // Frames are indexed from 1 to FrameCount, and a negative duration counts as 0, so durations
    // of 100, -5 and 40 give 140.
    for (qsizetype f = 1; f <= movie.FrameCount; ++f)
        length += std::max(0, movie.Durations[size_t(f)]);
    return length;
}

QString Quoted(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QStringLiteral("„%1“").arg(name));
    return quoted.join(QStringLiteral(", "));
}

} // namespace

bool IsMovieLibraryPath(QStringView path)
{
    // At least one character must follow the slash, so MoviesPath plus "/" alone is not a library
    // path.
    return path.startsWith(MoviesPath + u'/') && path.size() > MoviesPath.size() + 1;
}

WebReply MovieLibraryApi::List(qsizetype maxUploadBytes) const
{
    QJsonArray movies;
    for (const QString &file : MovieFilesIn(Config.MoviesDir)) {
        const QString path = MoviePath(file);
        // A file that cannot be read is still listed, with 0 frames and a length of 0. Its name
        // falls back to the file name when GetMovieName gives none.
        const std::optional<MovieData> movie = ReadMovie(path);
        movies.append(QJsonObject {
            { QStringLiteral("file"), file },
            { QStringLiteral("name"), GetMovieName(path).value_or(file) },
            { QStringLiteral("frames"), movie ? movie->FrameCount : 0 },
            { QStringLiteral("lengthMs"), movie ? double(LengthMs(*movie)) : 0.0 },
        });
    }
    return { 200,
             Json({ { QStringLiteral("movies"), movies },
                    { QStringLiteral("maxUploadBytes"), double(maxUploadBytes) } }) };
}

WebReply MovieLibraryApi::Handle(const WebRequest &request) const
{
    // The name is everything after MoviesPath and its slash: "<MoviesPath>/Intro/play" gives
    // "Intro/play", which becomes "Intro" with play set.
    QString name = request.Path.mid(MoviesPath.size() + 1);
    const bool play = name.endsWith(PlaySuffix);
    if (play)
        name.chop(PlaySuffix.size());
    const std::optional<QString> file = ListedMovieFile(name);
    if (!file)
        return NoSuchMovie(name);
    // HEAD is served as GET, while MethodNotAllowed is still given the method as it was sent.
    const QByteArray method = request.Method == "HEAD" ? QByteArrayLiteral("GET") : request.Method;
    if (play) {
        if (method == "POST")
            return Play(*file);
        // The play path takes only POST; GET and HEAD end here too.
        return MethodNotAllowed(request.Method, request.Path, { "POST" });
    }
    if (method == "GET")
        return Frames(*file);
    if (method == "PATCH")
        return Rename(*file, request.Body);
    // Playlist use is overridden only when the query's force value is exactly "1".
    if (method == "DELETE")
        return Delete(*file, request.Query.queryItemValue(QStringLiteral("force")) == u"1");
    return MethodNotAllowed(request.Method, request.Path, { "GET", "PATCH", "DELETE" });
}

WebReply MovieLibraryApi::Frames(const QString &file) const
{
    const QString path = MoviePath(file);
    QString error;
    const std::optional<MovieData> movie = ReadMovie(path, &error);
    if (!movie)
        return ErrorReply(
            422, QStringLiteral("Der Film „%1“ lässt sich nicht lesen: %2").arg(file, error));
    // Each frame as the live view's 18 column bytes, in hex: small, and drawn as it is drawn.
    QJsonArray times;
    QJsonArray columns;
    // Index i in times and index i in columns both belong to frame i + 1.
    for (qsizetype f = 1; f <= movie->FrameCount; ++f) {
        times.append(movie->Durations[size_t(f)]);
        columns.append(QString::fromLatin1(ColumnBytes(movie->Frames[f]).toHex()));
    }
    return { 200,
             Json({ { QStringLiteral("file"), file },
                    { QStringLiteral("name"), GetMovieName(path).value_or(file) },
                    { QStringLiteral("frames"), movie->FrameCount },
                    { QStringLiteral("lengthMs"), double(LengthMs(*movie)) },
                    { QStringLiteral("times"), times },
                    { QStringLiteral("columns"), columns } }) };
}

WebReply MovieLibraryApi::Rename(const QString &file, const QByteArray &body) const
{
    WebReply error;
    const std::optional<QJsonObject> object = JsonObjectBody(body, error);
    if (!object)
        return error;
    // A missing or non-string name reads as empty and fails the check below. Surrounding spaces
    // and a trailing ".qlm" in any case are dropped, so " Intro.QLM " becomes "Intro" and targets
    // "Intro.qlm".
    QString name = object->value(QStringLiteral("name")).toString().trimmed();
    if (name.endsWith(MovieExtension, Qt::CaseInsensitive))
        name.chop(MovieExtension.size());
    // A name the upload would take for a file name as it is: never a path.
    if (name.isEmpty() || name.size() > MaxMovieNameLength || UploadFileBaseName(name) != name)
        return ErrorReply(400,
                          QStringLiteral("„name“ muss ein Name aus 1 bis %1 Zeichen sein, ohne "
                                         "„/“, Klammern und Steuerzeichen und nicht mit einem "
                                         "Punkt am Anfang.")
                              .arg(MaxMovieNameLength));
    const QString target = name + MovieExtension;
    // Renaming a movie to its own file succeeds without touching the file and without calling the
    // callback.
    if (target == file)
        return { 200, Json({ { QStringLiteral("file"), file } }) };
    // An existing target is answered with 409 before any rename is tried.
    if (QFileInfo::exists(MoviePath(target)))
        return ErrorReply(409, QStringLiteral("Es gibt schon einen Film „%1“.").arg(target));
    // Renaming never replaces a file that appeared meanwhile.
    QFile movie(MoviePath(file));
    if (!movie.rename(MoviePath(target)))
        return ErrorReply(500,
                          QStringLiteral("Der Film „%1“ ließ sich nicht umbenennen: %2")
                              .arg(file, movie.errorString()));
    // The player is given the new file name, while Delete calls the same callback with an empty
    // name.
    if (m_player.MovieSaved)
        m_player.MovieSaved(target);
    return { 200, Json({ { QStringLiteral("file"), target } }) };
}

WebReply MovieLibraryApi::Delete(const QString &file, bool force) const
{
    // The playlists in the player's folders that name this file are looked up first. When there
    // are any and force is not set, the reply is 409 and nothing is deleted.
    const QStringList users = PlaylistsUsingMovie(PlayerPlaylistFolders(), Config.MoviesDir, file);
    if (!users.isEmpty() && !force) {
        const QString text = QStringLiteral("Der Film „%1“ wird in %2 %3 gezeigt. Zum Löschen "
                                            "trotzdem „?force=1“ anhängen.")
                                 .arg(file,
                                      users.size() == 1 ? QStringLiteral("der Playlist")
                                                        : QStringLiteral("den Playlists"),
                                      Quoted(users));
        // Besides the text, the playlist names are sent as an array under "playlists".
        return { 409,
                 Json({ { QStringLiteral("error"), text },
                        { QStringLiteral("playlists"), QJsonArray::fromStringList(users) } }) };
    }
    QFile movie(MoviePath(file));
    if (!movie.remove())
        return ErrorReply(500,
                          QStringLiteral("Der Film „%1“ ließ sich nicht löschen: %2")
                              .arg(file, movie.errorString()));
    // An empty name tells the player that a movie was removed rather than saved.
    if (m_player.MovieSaved)
        m_player.MovieSaved(QString());
    return { 200, Json({ { QStringLiteral("file"), file } }) };
}

WebReply MovieLibraryApi::Play(const QString &file) const
{
    // Without a PlayMovieNow callback the reply is 501.
    if (!m_player.PlayMovieNow)
        return ErrorReply(501, QStringLiteral("Dieser Player spielt keine einzelnen Filme."));
    // The player is given the movie's full path, while the reply names only the listed file.
    m_player.PlayMovieNow(MoviePath(file));
    return { 202, Json({ { QStringLiteral("file"), file } }) };
}
