#pragma once

#include "web/WebApi.h"

#include <QString>

#include <optional>

// The movies folder as a library for the web remote:
//   GET    /api/movies              every movie with its file, name, frame count and length
//   GET    /api/movies/{file}       its frames: their times and their columns
//   PATCH  /api/movies/{file}       renames the file, body {"name": "new"}
//   DELETE /api/movies/{file}       removes it; 409 naming the playlists that use it unless
//                                   "?force=1"
//   POST   /api/movies/{file}/play  plays it once now, as a movie handed to a second start
// {file} is the name of a file the folder lists, ".qlm" optional, never a path.

// The longest movie name the remote takes, for an upload as for a rename.
inline constexpr qsizetype MaxMovieNameLength = 100;

// Whether the path is one of a single movie.
bool IsMovieLibraryPath(QStringView path);

class MovieLibraryApi
{
public:
    explicit MovieLibraryApi(const WebPlayer &player) : m_player(player) { }

    WebReply List(qsizetype maxUploadBytes) const;
    // A request on a path IsMovieLibraryPath takes.
    WebReply Handle(const WebRequest &request) const;

private:
    WebReply Frames(const QString &file) const;
    WebReply Rename(const QString &file, const QByteArray &body) const;
    WebReply Delete(const QString &file, bool force) const;
    WebReply Play(const QString &file) const;

    const WebPlayer &m_player;
};
