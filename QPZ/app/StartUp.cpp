#include "app/Shell.h"

#include "config/ConfigRecord.h"
#include "config/modConfig.h"
#include "gui/frmDebug.h"
#include "gui/frmMain.h"
#include "log/DebugLog.h"
#include "log/UserMessages.h"
#include "net/GalleryWeb.h"
#include "platform/PacingPriority.h"
#include "shell/ApplyConfig.h"
#include "text/modFont.h"
#include "timing/RealtimeTimingSetting.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void Call(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

void CheckAudioLink(const std::function<AudioLinkResult()> &installAudioLink)
{
    if (!installAudioLink)
        return;
    switch (installAudioLink()) {
    case AudioLinkResult::Installed:
        break;
    case AudioLinkResult::NotInstalled:
        ShowMessage(MessageIcon::Critical,
                    QStringLiteral("Auf ihrem System ist kein PulseAudio-Tonserver erreichbar.\n"
                                   "Spektrum-Analyzer und VU-Meter brauchen PulseAudio oder "
                                   "PipeWire mit pipewire-pulse (Debian-Pakete pulseaudio bzw. "
                                   "pipewire-pulse)."));
        break;
    case AudioLinkResult::NoSource:
        ShowMessage(MessageIcon::Exclamation,
                    QStringLiteral("Der Tonserver hat keine Tonausgabe, deren Wiedergabe "
                                   "aufgenommen werden könnte.\nSpektrum-Analyzer und VU-Meter "
                                   "bleiben dunkel, bis eine Ausgabe eingerichtet ist."));
        break;
    case AudioLinkResult::Failed:
        ShowMessage(MessageIcon::Exclamation,
                    QStringLiteral("Während des Startens der Audio-Aufnahme vom Tonserver ist ein "
                                   "Fehler aufgetreten"));
        break;
    }
}

// A file named after an option is not loaded; without a word the user would wonder why the
// last playlist plays instead.
void ReportUnusedFiles(const Shell &shell)
{
    const QStringList words
        = UnusedFileWords(shell.commandLine, shell.programFolder, QDir::currentPath());
    for (const QString &word : words) {
        const QString text = UnusedFileText(word);
        // With "-debug" the debug log writes the line to standard error itself.
        DebugLog(text);
        if (!DebugMode)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}

bool DisplayServerWanted()
{
    return !Config.ServerHost.isEmpty() && Config.KeepConnection && Config.ServerPort != 0;
}

} // namespace

// The player's own setting "RealtimeTiming" (default on) lets the pacing thread ask for
// real-time priority.
void PrepareFramePacing()
{
    const bool wanted = LoadRealtimeTiming();
    DebugLog(QStringLiteral("Frame pacing: ") + RequestPacingPriority(wanted).Description);
}

bool RunEngineStartUp(Shell &shell)
{
    const ShellHooks &hooks = shell.hooks;
    CatchTerminationSignals(shell);

    // 6. The configuration.
    DebugLog(QStringLiteral("Loading configuration data"));
    LoadConfig(QDir(shell.settingsFolder).filePath(QStringLiteral("QPZ.cfg")));

    // 7. Standby and termination signals; a termination asked for until here ends start-up.
    DebugLog(QStringLiteral("Initiating Subclassing"));
    if (!WatchPowerAndSignals(shell))
        return false;

    // 8. The audio link; start-up goes on whatever it reports.
    DebugLog(QStringLiteral("Checking for WinAmp-Plugin"));
    CheckAudioLink(hooks.InstallAudioLink);

    // 9. Plug-in discovery.
    DebugLog(QStringLiteral("Getting installed Output-Plugins..."));
    Call(hooks.LoadPlugins);

    // 10. Plug-in slots and Init. Without a plug-in host the simulation is simply switched on.
    DebugLog(QStringLiteral("Installing and activating Plugins..."));
    if (hooks.InstallPlugins) {
        hooks.InstallPlugins();
    } else {
        Config.PluginNames.resize(qMax(Config.PluginNames.size(), qsizetype(1)));
        Config.PluginActive.resize(Config.PluginNames.size());
        Config.PluginActive[0] = true;
    }

    // 11. UDP input, movie list and remote control, through their ApplyConfig hooks.
    DebugLog(QStringLiteral("Applying configuration"));
    ApplyConfig();

    // 12. The display server; start-up does not wait for the connection.
    if (DisplayServerWanted()) {
        DebugLog(QStringLiteral("Trying to connect to Tafelwerk"));
        Call(hooks.ConnectDisplayServer);
    }

    // 13. The display font, added for this process when the system lacks it.
    InstallDisplayFont(shell.programFolder);
    return true;
}

void PlayFirstPlaylist(Shell &shell)
{
    const ShellHooks &hooks = shell.hooks;
    // Frame pacing on this thread, from here on where it matters: playback.
    Call(hooks.PreparePacing);
    Call(hooks.ListenForSecondStarts);
    const FirstPlaylist first
        = ChooseFirstPlaylist(shell.commandLine, Config.LastPlaylist, shell.programFolder,
                              shell.demoFolder, QDir::currentPath());
    DebugLog(first.Given ? QStringLiteral("Loading and playing given playlist")
                         : QStringLiteral("Loading last playlist"));
    // The loader passes over a missing file in silence; one the user named is worth a word.
    if (first.Given && !QFileInfo(first.Path).isFile())
        ReportStatus(PlaylistNotFoundText(first.Path));
    ReportUnusedFiles(shell);
    if (!first.Path.isEmpty() && hooks.LoadPlaylist)
        hooks.LoadPlaylist(first.Path);
    if (first.Movie.isEmpty()) {
        Call(hooks.StartPlayback);
    } else if (hooks.TestPlayMovie) {
        DebugLog(QStringLiteral("Playing given movie once"));
        hooks.TestPlayMovie(first.Movie);
    }
}

void RunStartUp(Shell &shell)
{
    const ShellHooks &hooks = shell.hooks;
    shell.mainWindow->SetCloseHandler([&shell] { RunShutdown(shell); });

    // 1. The single-instance check was made by main() before anything else.

    // 2. The debug window, only with "-debug".
    if (DebugMode) {
        shell.debugWindow = std::make_unique<frmDebug>();
        shell.debugWindow->ShowAndAttach();
    }

    // 3. InputModeNames is a constant table (config/ConfigRecord.h): nothing to fill.

    // 4. The editor's scroll-direction and transition lists start at their first entry.
    Call(hooks.SelectEditorDefaults);

    // 5. The about label.
    if (hooks.ShowAboutNotice)
        hooks.ShowAboutNotice(AboutNotice());

    // 6.-13. The engine: configuration, signals, audio link, plug-ins, services and font.
    if (!RunEngineStartUp(shell))
        return;

    // 14. The tray icon; the window hides unless NOHIDE (or no notification area exists).
    DebugLog(QStringLiteral("Loading trayicon"));
    const bool inTray = shell.tray.AddTrayIcon(shell.mainWindow, shell.mainWindow->windowTitle(),
                                               shell.commandLine.NoHide);
    shell.mainWindow->SetHideWhenMinimised(inTray);

    // 15. The given or the last playlist, then playback, which returns when it stops.
    PlayFirstPlaylist(shell);

    // 16.
    DebugLog(QStringLiteral("Init complete!"));
    if (DebugMode)
        shell.mainWindow->show();
}
