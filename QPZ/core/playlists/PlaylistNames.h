#pragma once

#include <QString>
#include <QStringList>

// Playlists named without a folder, as the remotes load them ("loadplaylist demo"): the name is
// looked for in a row of folders, first as it is, then with ".qpp", and the first file found is
// the one meant.

// The folders a name is looked for in, in this order: the program folder, the demo's folder
// and the user's own folder of the player (where QPZ.cfg lives); each once.
QStringList PlayerPlaylistFolders();

struct NamedPlaylist
{
    // Found: the file. Not found: the path of the name with ".qpp" in the first folder, which
    // is what the remote control's reply names.
    QString Path;
    bool Found = false;
};

NamedPlaylist FindNamedPlaylist(const QString &name, const QStringList &folders);

// The names (without ".qpp") of the playlists of the folders that FindNamedPlaylist finds by
// name, each once, sorted without regard to case.
QStringList LoadablePlaylistNames(const QStringList &folders);

// The name under which the playlist at path is found again; empty when its name leads to
// another file or to none (a playlist loaded from a folder of its own).
QString LoadableNameOf(const QString &path, const QStringList &folders);
