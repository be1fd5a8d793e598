#pragma once

#include <QString>

// Where the player finds what it ships and keeps what it writes.
//
// A portable copy (a writable program folder with no shared data folder next to it, such as
// build/bin) keeps everything beside the program. An installed player, whose program folder is
// the private library folder (lib/qpz) beside a shared data folder (share/qpz), or any player
// whose program folder it may not write, keeps its configuration and its gallery cache in the
// user's XDG folders and reads the demo from the shared data folder when there is one.
struct ProgramFolders
{
    QString Program; // the program file's folder: plug-ins, display font, standby companion
    QString Demo; // the demo movies and "demo.qpp"; where the movie list starts
    QString Settings; // "QPZ.cfg"
    QString Cache; // the web gallery's cache

    bool operator==(const ProgramFolders &) const = default;
};

// The decision itself. sharedData is the installed data folder (it counts when it exists),
// configHome and cacheHome are the user's XDG base folders.
ProgramFolders DecideProgramFolders(const QString &program, bool programWritable,
                                    const QString &sharedData, const QString &configHome,
                                    const QString &cacheHome);

// The running player's folders, decided once from the program file's place and the environment.
const ProgramFolders &PlayerFolders();
