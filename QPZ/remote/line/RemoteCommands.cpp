/*
 * Turns one remote command line into its reply lines and a follow-up for the connection.
 * RunRemoteCommand takes the first word in lower case and sends it to LoginCommand while a
 * required login is still missing, and to Command otherwise. Commands change the shared Config
 * record and then run its ConfigHooks, or call the RemoteActions the caller passes in. Every reply
 * goes through Lines, so each line ends in CR LF. For toggleplay only the reply is built here, and
 * the Then::TogglePlay follow-up leaves running the play button to the caller.
 */
#include "line/RemoteCommands.h"

#include "config/ConfigRecord.h"
#include "log/UserMessages.h"
#include "net/LedRefusals.h"
#include "playlists/PlaylistNames.h"
#include "shell/ApplyConfig.h"
#include "shell/CommandLine.h"
#include "timing/FrameTimingReport.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// Used twice: as the last greeting line, and as the answer to any word other than noop, exit or
// login before logging in.
const QString LoginRequest
    = QStringLiteral("Authentication required. Please log in via 'login <password>'.");

// For example, {"a", "b"} gives "a\r\nb\r\n"; an empty list gives an empty string.
QString Lines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

RemoteOutcome Reply(const QString &line)
{
    return { Lines({ line }), RemoteOutcome::Then::Reply };
}

RemoteOutcome Goodbye()
{
    return { Lines({ QStringLiteral("Closing connection..."), QStringLiteral("Goodbye!") }),
             RemoteOutcome::Then::Close };
}

// The text after the first space; a line without a space is its own argument.
QString Argument(const QString &line)
{
    const qsizetype space = line.indexOf(u' ');
    return space < 0 ? line : line.mid(space + 1);
}

// Empty operations are skipped, so a command whose action is missing still sends its usual reply.
void Run(const std::function<void()> &action)
{
    if (action)
        action();
}

void Run(const std::function<void(bool)> &action, bool on)
{
    if (action)
        action(on);
}

RemoteOutcome SetInputMode(const QString &line)
{
    // Only the last character counts: "setinputmode 2" and "setinputmode 12" both give 2. A
    // non-digit gives 0. The check below 128 turns digits from other scripts into 0 as well.
    const QChar last = line.isEmpty() ? QChar() : line.back();
    const int code = last.isDigit() && last.unicode() < 128 ? last.digitValue() : 0;
    // The code is never negative, so only an index past the end is refused; with no mode names at
    // all, even 0 is refused.
    if (code >= InputModeNames.size())
        return Reply(QStringLiteral("Invalid input-code"));
    Config.InputMode = InputModeNames[code];
    // Both hooks run after Config.InputMode has been set, so they see the new mode.
    Run(ConfigHooks().FollowInputMode);
    Run(ConfigHooks().FollowSwitches);
    return Reply(QStringLiteral("Inputmode is now '%1'").arg(Config.InputMode));
}

// "loadplaylist"'s argument as a file: a name without '/' is looked for in the player's
// playlist folders, a path is taken as it is or with ".qpp".
NamedPlaylist PlaylistOfArgument(const QString &argument)
{
    if (!argument.contains(u'/'))
        return FindNamedPlaylist(argument, PlayerPlaylistFolders());
    // For example, "/x/show" is taken as it is when that file exists. Otherwise the result is
    // "/x/show.qpp", and Found says whether that file exists; the not-found reply then names the
    // ".qpp" path.
    if (QFileInfo(argument).isFile())
        return { argument, true };
    return { argument + QStringLiteral(".qpp"),
             QFileInfo(argument + QStringLiteral(".qpp")).isFile() };
}

// A file that is there counts as loaded even when the loader refuses it (which changes
// nothing), so the name with ".qpp" is not tried then.
RemoteOutcome LoadPlaylistCommand(const QString &line, const RemoteActions &actions)
{
    const NamedPlaylist playlist = PlaylistOfArgument(Argument(line));
    if (!playlist.Found)
        return Reply(PlaylistNotFoundText(playlist.Path));
    // The reply says the playlist was loaded even when no LoadPlaylist action is set.
    if (actions.LoadPlaylist)
        actions.LoadPlaylist(playlist.Path);
    return Reply(QStringLiteral("Playlist '%1' loaded").arg(playlist.Path));
}

RemoteOutcome LoginCommand(const QString &word, const QString &line, bool &loggedIn)
{
    // noop and exit work before login, so a client can keep the connection open or leave without a
    // password.
    if (word == u"noop")
        return Reply(QStringLiteral("Keeping connection alive!"));
    if (word == u"exit")
        return Goodbye();
    if (word != u"login")
        return Reply(LoginRequest);
    // Compared exactly: case and spaces count.
    if (Argument(line) != Config.RemotePassword)
        return Reply(QStringLiteral("Authentication failed!"));
    // loggedIn belongs to the caller's connection; once set, later lines go to Command.
    loggedIn = true;
    return Reply(QStringLiteral("Authentication successful!"));
}

RemoteOutcome Command(const QString &word, const QString &line, const RemoteActions &actions)
{
    // The switches look for "off" and "movie" anywhere in the line, case-sensitively.
    const bool off = line.contains(QStringLiteral("off"));
    // Anything without "off" counts as on: "setrepeat 0" switches repeat on, and "setoutput
    // offline" switches output off.
    const QString onOff = off ? QStringLiteral("off") : QStringLiteral("on");
    if (word == u"noop")
        return Reply(QStringLiteral("Keeping connection alive!"));
    if (word == u"exit")
        return Goodbye();
    // When IsPlaying is empty, the reply treats the player as stopped and shows "Wiedergabe".
    if (word == u"toggleplay") {
        // The caption of the play button before it is pressed.
        const bool playing = actions.IsPlaying && actions.IsPlaying();
        return { Lines({ QStringLiteral("New state: ")
                         + (playing ? QStringLiteral("Stop") : QStringLiteral("Wiedergabe")) }),
                 RemoteOutcome::Then::TogglePlay };
    }
    if (word == u"setoutput") {
        // The flag is written first, then the switch hook and the output-slot hook run, in that
        // order.
        Config.OutputEnabled = !off;
        Run(ConfigHooks().FollowSwitches);
        Run(ConfigHooks().FollowOutputSlots);
        return Reply(QStringLiteral("Output is now ") + onOff);
    }
    if (word == u"setinputmode")
        return SetInputMode(line);
    if (word == u"next") {
        // "next", "next item" or any other argument without "movie" moves to the next playlist
        // entry.
        if (line.contains(QStringLiteral("movie"))) {
            Run(actions.NextMovie);
            return Reply(QStringLiteral("Next movie selected"));
        }
        Run(actions.NextEntry);
        return Reply(QStringLiteral("Next playlist entry selected"));
    }
    if (word == u"setrepeat") {
        Run(actions.SetRepeat, !off);
        return Reply(QStringLiteral("Repeat is now ") + onOff);
    }
    if (word == u"setshuffle") {
        Run(actions.SetShuffle, !off);
        return Reply(QStringLiteral("Shuffle is now ") + onOff);
    }
    if (word == u"loadplaylist")
        return LoadPlaylistCommand(line, actions);
    if (word == u"help")
        return { RemoteHelpText(), RemoteOutcome::Then::Reply };
    // For diagnosis; not in the help text, which stays as clients know it.
    if (word == u"stats")
        return { Lines(FrameTimingReport() << LedRefusalReport()), RemoteOutcome::Then::Reply };
    // An empty line also ends up here, because its word is empty.
    return Reply(QStringLiteral("Unknown command!"));
}

} // namespace

QString RemotePlaylistPath(const QString &argument)
{
    // An empty string stands for "not found", so callers test isEmpty.
    const NamedPlaylist playlist = PlaylistOfArgument(argument);
    return playlist.Found ? playlist.Path : QString();
}

QString RemoteGreeting()
{
    QString greeting = Lines({ AppTitle + QStringLiteral(" Version ") + ReleaseVersion()
                                   + QStringLiteral(" TCP/IP remote interface ready."),
                               QStringLiteral("Enter 'help' for a list of commands") });
    // Checked each time a greeting is built, so the greeting follows the current setting.
    if (Config.RemotePasswordRequired)
        greeting += Lines({ LoginRequest });
    return greeting;
}

QString RemoteHelpText()
{
    // The line "in the dropdown-box, starting at 0" continues the setinputmode entry above it.
    return Lines({
        QStringLiteral("Available commands:"),
        QStringLiteral("exit                  - Quit communication"),
        QStringLiteral("toggleplay            - Toggles between 'Play' and 'Pause'"),
        QStringLiteral("setoutput on|off      - enable/disable output"),
        QStringLiteral("setinputmode code     - set inputmode where 'code' is the position"),
        QStringLiteral("in the dropdown-box, starting at 0"),
        QStringLiteral("next item|movie       - Jump to the next playlist item/movie"),
        QStringLiteral("setrepeat on|off      - switch repeat mode on/off"),
        QStringLiteral("setshuffle on|off     - switch shuffle on/off"),
        QStringLiteral("loadplaylist filename - load playlist given in filename (.qpp optional)"),
    });
}

RemoteOutcome RunRemoteCommand(const QString &line, bool &loggedIn, const RemoteActions &actions)
{
    // Only the command word is lowered, so "TogglePlay" works, while the rest of the line, such as
    // a password or "off", keeps its case.
    const QString word = line.section(u' ', 0, 0).toLower();
    if (Config.RemotePasswordRequired && !loggedIn)
        return LoginCommand(word, line, loggedIn);
    return Command(word, line, actions);
}
