#pragma once

#include <QString>
#include <QStringList>

// Which playlists show a movie, so that a movie is not removed from under a show unnoticed.

// The playlists of playlistFolder (its "*.qpp" files, the ones the remotes load by name) with
// an entry that plays the movie file movieFile of moviesFolder: an entry naming the file as
// the player resolves it (relative to the movies folder, or by an absolute path to it). The
// names come without ".qpp", in file-name order; unreadable files count as using nothing.
QStringList PlaylistsUsingMovie(const QString &playlistFolder, const QString &moviesFolder,
                                const QString &movieFile);
