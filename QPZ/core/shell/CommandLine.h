#pragma once

#include <QString>
#include <QStringList>

// The player's command line. It is read as one text, the arguments joined by single blanks:
// "-debug" and "NOHIDE" count wherever they appear. Only the first argument can name a playlist
// (or a movie); it is taken whole, blanks and all, as a file manager hands it over.
struct CommandLine
{
    QStringList Arguments; // as given, handed on unchanged to the standby companion
    QString Text; // the arguments joined by single blanks
    bool Debug = false; // the text contains "-debug" (case-sensitive)
    bool NoHide = false; // the text contains "NOHIDE" (any case)
    // The first argument that is not empty does not begin with "-".
    bool HasPlaylist = false;
    QString PlaylistWord; // that argument
    bool Help = false; // "--help" or "-h": print the usage and end
    bool Version = false; // "--version": print the version and end
    // "--headless": the engine alone, without windows or tray. The option is left out of Text,
    // so that a playlist may follow it.
    bool Headless = false;
    // Words beginning with "-" that mean nothing to the player: neither an option above nor a
    // word that contains "-debug" or "nohide". The player refuses to start with them. The
    // playlist's argument is a file name, never an option.
    QStringList UnknownOptions;
};

CommandLine ParseCommandLine(const QStringList &arguments);

// Where a file named on the command line lies: a name without "/" in the program folder, any
// other relative path below workingFolder. Always absolute, so that a running player handed
// the file over finds the same one.
QString NamedFilePath(const QString &name, const QString &programFolder,
                      const QString &workingFolder);

// Whether a named file is a movie, played once, rather than a playlist: its extension ".qlm".
bool IsMovieFile(const QString &path);

// The playlist to load at start-up and whether it came from the command line. Playback is
// started unless a movie was named; an empty Path means there is nothing to load.
struct FirstPlaylist
{
    bool Given = false;
    QString Path;
    QString Movie; // a movie named on the command line: played once, the playlist stays still
};

// A given playlist is loaded even when it does not exist, so that the loader reports it. The
// last playlist is loaded only when its file still exists; it is also the one loaded beside a
// given movie. On the first start (no last playlist at all) the demo playlist of demoFolder is
// loaded when it is there, so that a freshly installed player shows something.
FirstPlaylist ChooseFirstPlaylist(const CommandLine &commandLine, const QString &lastPlaylist,
                                  const QString &programFolder, const QString &demoFolder,
                                  const QString &workingFolder);

// The words after the first that name an existing file, as given: only the first word can name
// the playlist, so these are not loaded, and a user who put one after an option is told so.
// Options ("-debug", "NOHIDE" and the like) are never counted; a name is looked for as the
// first word would be and in workingFolder.
QStringList UnusedFileWords(const CommandLine &commandLine, const QString &programFolder,
                            const QString &workingFolder);
// The news that such a word is not loaded.
QString UnusedFileText(const QString &word);

// The release as major.minor.revision.
QString ReleaseVersion();

// The notice on the main window's about label; it ends with the release.
QString AboutNotice();

// What "--help" and "--version" print.
QString HelpText();
QString VersionText();

// What the player writes to standard error before the usage when it refuses unknown options.
QString UnknownOptionsText(const QStringList &options);
// What the windowed player writes when there is no display to open its windows on.
QString NoDisplayText();

// The news that a playlist named by the user does not exist.
QString PlaylistNotFoundText(const QString &path);

// What a headless start writes when a player already runs, which it asked to play handedFile
// (empty: none was named).
QString AlreadyRunningText(const QString &handedFile);
