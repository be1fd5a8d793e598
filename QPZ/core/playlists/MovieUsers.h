#pragma once

#include <QString>
#include <QStringList>

// Which playlists show a movie, so that a movie is not removed from under a show unnoticed.

// The playlists that load by name from playlistFolders (see PlaylistNames.h) with an entry
// that plays the movie file movieFile of moviesFolder: an entry naming the file as the player
// resolves it (relative to the movies folder, or by an absolute path to it). The names come
// without ".qpp", in the order LoadablePlaylistNames gives; unreadable files use nothing.
QStringList PlaylistsUsingMovie(const QStringList &playlistFolders, const QString &moviesFolder,
                                const QString &movieFile);
