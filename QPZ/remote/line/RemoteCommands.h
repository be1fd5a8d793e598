#pragma once

#include <QString>

#include <functional>

// The command language of the remote control: one command line in, reply lines out. The
// socket side (RemoteControl) owns the connections; this part only interprets lines.

// What the commands reach in the rest of the player. An empty operation is skipped.
struct RemoteActions
{
    std::function<bool()> IsPlaying;
    // The play button: starts the playlist (returning when playback ends) or stops it.
    std::function<void()> TogglePlay;
    std::function<void()> NextEntry;
    std::function<void()> NextMovie;
    std::function<void(bool on)> SetRepeat;
    std::function<void(bool on)> SetShuffle;
    // Loads a playlist file; a file that cannot be loaded changes nothing.
    std::function<void(const QString &path)> LoadPlaylist;
};

// The reply to a command line and what the connection does after it.
struct RemoteOutcome
{
    enum class Then {
        Reply, // send the reply, nothing more
        Close, // send the reply, then end the connection
        TogglePlay, // run the play button, then send the reply
    };
    QString Reply; // whole lines, each ending in CR LF
    Then Follow = Then::Reply;
};

// The file that "loadplaylist argument" loads: a name without '/' from the player's playlist
// folders (see PlaylistNames.h), a path as given or with ".qpp"; empty when there is none.
QString RemotePlaylistPath(const QString &argument);

// The two greeting lines, and the login request when a password is required.
QString RemoteGreeting();
QString RemoteHelpText();

// Interprets one command line (without its line end) of a connection whose login state is
// loggedIn; a successful login sets it. Runs every command except toggleplay, whose reply
// is prepared here and sent once the caller has run it.
RemoteOutcome RunRemoteCommand(const QString &line, bool &loggedIn, const RemoteActions &actions);
