#pragma once

#include "audio/AudioLink.h"
#include "platform/TrayIcon.h"
#include "shell/CommandLine.h"

#include <QString>

#include <functional>
#include <memory>

class PowerMonitor;
class TerminationSignals;
class frmDebug;
class frmMain;

// The steps of start-up and shutdown that belong to other subsystems. Each is plugged in by the
// code that creates that subsystem; a step whose operation is empty is skipped, and its debug
// line is still written where the line belongs to the shell.
struct ShellHooks
{
    // Start-up step 4: select the first entry of the scroll-direction and transition lists.
    std::function<void()> SelectEditorDefaults;
    // Start-up step 5: show the notice on the about label lblCopy.
    std::function<void(const QString &notice)> ShowAboutNotice;
    // Start-up step 8: the audio link's install entry; the shell shows the messages.
    std::function<AudioLinkResult()> InstallAudioLink;
    // Start-up step 9: discover, register and create the plug-ins of the program folder.
    std::function<void()> LoadPlugins;
    // Start-up step 10: slot 0, Init of every plug-in, names and stored activation.
    std::function<void()> InstallPlugins;
    // Start-up step 12: start connecting to the display server (closing it first when open).
    std::function<void()> ConnectDisplayServer;
    // Before step 15: set up this thread for frame pacing (PrepareFramePacing).
    std::function<void()> PreparePacing;
    // Start-up step 15: load a playlist file, and start playback as a click on the play
    // button would. The second runs the playlist until playback stops. A movie named on the
    // command line is played once instead, as a test play.
    std::function<void(const QString &path)> LoadPlaylist;
    std::function<void()> StartPlayback;
    std::function<void(const QString &path)> TestPlayMovie;
    // From step 15 on, a second start is heard (it waits for this while the player starts);
    // from the shutdown's beginning on, no longer.
    std::function<void()> ListenForSecondStarts;
    std::function<void()> StopListeningForSecondStarts;
    // From the shutdown's beginning on, the home automation is told that the player is gone.
    std::function<void()> LeaveHomeAutomation;

    // Shutdown step 2: the playlist last loaded or saved, which becomes LastPlaylist.
    std::function<QString()> CurrentPlaylistPath;
    // Shutdown step 3: close the display-server connection.
    std::function<void()> CloseDisplayServer;
    // Shutdown step 6: store every slot's "Active" flag and Term every plug-in. The process
    // ends right afterwards, so the settings must be written out before this returns.
    std::function<void()> ShutdownPlugins;
};

// Everything the start-up and shutdown sequences work with.
struct Shell
{
    CommandLine commandLine;
    QString programFolder;
    QString settingsFolder; // where QPZ.cfg is read and written
    QString demoFolder; // where the first start finds the demo playlist
    QString executablePath;
    frmMain *mainWindow = nullptr; // null in the headless player
    PowerMonitor *power = nullptr; // null: no standby handling
    ShellHooks hooks;
    // Ends the process; the program's own exits at once, tests record the call.
    std::function<void()> EndProcess;

    // Made and kept by the sequences.
    TrayIcon tray;
    std::unique_ptr<frmDebug> debugWindow;
    std::unique_ptr<TerminationSignals> terminationSignals;
    // Until start-up step 7 a termination signal is only noted; the shutdown runs there.
    bool holdingTermination = true;
    bool terminationPending = false;
    bool shuttingDown = false;

    Shell();
    ~Shell();
};

// Runs before the main window is first shown. The last step starts playback, which runs nested
// inside this call until it stops.
void RunStartUp(Shell &shell);

// The engine's part of start-up, shared by the window and the headless player: termination
// signals, configuration, standby, audio link, plug-ins, applying the configuration, the
// display server and the display font (steps 6 to 13). False when a termination signal ended
// start-up (the shutdown has run then).
bool RunEngineStartUp(Shell &shell);

// Step 15: the given or the last playlist is loaded and playback started; playback runs
// nested inside this call until it stops.
void PlayFirstPlaylist(Shell &shell);

// Asks for the scheduling that frame pacing wants on the calling thread, unless the player's
// setting "RealtimeTiming" (section QPZ, default on) forbids real-time priority, and logs
// what it got.
void PrepareFramePacing();

// The main window's close, a termination signal or the coming standby: saves and darkens,
// stops the plug-ins and ends the process. Runs at most once.
void RunShutdown(Shell &shell);

// Ends the process at once with exit code 0, after flushing standard output and error.
// Nothing is torn down: windows, sockets and timers go with the process.
[[noreturn]] void EndProcessNow();

// The first act of the engine's start-up: SIGTERM and SIGINT are caught from here on (the
// program catches them from its first line) and held until step 7.
void CatchTerminationSignals(Shell &shell);

// Start-up step 7: the coming standby starts the companion and shuts the player down, waking
// up is only logged, and SIGTERM or SIGINT shut the player down as a close would. A signal
// that came earlier runs the shutdown here, and false is returned.
bool WatchPowerAndSignals(Shell &shell);
