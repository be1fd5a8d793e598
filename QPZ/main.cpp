#include "app/EngineWiring.h"
#include "app/ScheduleServices.h"
#include "app/Headless.h"
#include "app/QtGermanTexts.h"
#include "app/SecondStart.h"
#include "app/Shell.h"
#include "config/ConfigRecord.h"
#include "gui/MessageBoxPresenter.h"
#include "gui/frmMain.h"
#include "line/RemoteControl.h"
#include "log/DebugLog.h"
#include "net/UdpFrameInput.h"
#include "platform/LogindPowerMonitor.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"
#include "shell/ApplyConfig.h"
#include "shell/CommandLine.h"

#include <QApplication>
#include <QDBusConnection>

#include <cstdio>

namespace {

// Without any display Qt aborts with a message that does not tell of the headless player.
bool NoDisplayToOpen()
{
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The steps of start-up and shutdown that belong to the windows, and those of the engine.
void PlugInSubsystems(Shell &shell, frmMain &mainWindow, PlaylistModel &playlist,
                      PlaylistRunner &runner)
{
    ShellHooks &hooks = shell.hooks;
    hooks.SelectEditorDefaults = [&mainWindow] { mainWindow.SelectEditorDefaults(); };
    hooks.ShowAboutNotice
        = [&mainWindow](const QString &notice) { mainWindow.ShowAboutNotice(notice); };
    PlugInEngineSteps(shell, playlist, runner);

    ConfigHooks().RefillMovieList = [&mainWindow](const QString &) { mainWindow.FillMovieList(); };
}

} // namespace

int main(int argc, char *argv[])
{
    // From the first moment a SIGTERM (the session ending while a start-up message waits for
    // a click, say) leads to the shutdown instead of ending the process unsaved.
    TerminationSignals::CatchFromNow();

    // The player's own arguments, as given, before Qt takes its options out of argv.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.Help || commandLine.Version) {
        std::fputs(qPrintable(commandLine.Help ? HelpText() : VersionText()), stdout);
        return 0;
    }
    if (!commandLine.UnknownOptions.isEmpty()) {
        std::fputs(qPrintable(UnknownOptionsText(commandLine.UnknownOptions) + HelpText()), stderr);
        return 2;
    }
    if (!commandLine.Headless && NoDisplayToOpen()) {
        std::fputs(qPrintable(NoDisplayText()), stderr);
        return 1;
    }

    // Start-up step 1: a second start of this program file ends here, having touched nothing
    // but handed its file to the running player.
    SingleInstance instance(ExecutablePath());
    if (instance.TryAcquire() == SingleInstance::Claim::HeldByOther)
        return EndSecondStart(argc, argv, commandLine, instance);
    if (commandLine.Headless)
        return RunHeadless(argc, argv, commandLine, instance);

    QApplication app(argc, argv);
    // The desktop entry's name is the window's X11 class and its Wayland app id, so that the
    // desktop shows the window with the entry's icon and name (and StartupWMClass matches).
    QApplication::setApplicationName(DesktopEntryName);
    QGuiApplication::setDesktopFileName(DesktopEntryName);
    QApplication::setApplicationVersion(ReleaseVersion());
    // The window hides in the tray and the debug window may be closed on its own: the player
    // ends only through its shutdown.
    QApplication::setQuitOnLastWindowClosed(false);
    DebugMode = commandLine.Debug;
    const QtGermanTexts qtTexts;

    PlaylistModel playlist;
    PlaylistRunner runner(playlist);
    frmMain mainWindow(runner);
    MessageBoxPresenter messages(&mainWindow);
    SetMessagePresenter(&messages);
    LogindPowerMonitor power(QDBusConnection::systemBus());

    Shell shell;
    PrepareShell(shell, commandLine, instance);
    shell.mainWindow = &mainWindow;
    shell.power = &power;
    PlugInSubsystems(shell, mainWindow, playlist, runner);
    AudioServices audio(shell);
    PlayerStateServices playerState(playlist, runner);
    ScheduleServices schedule(shell, playlist, runner, playerState);
    UdpFrameInput udpInput;
    RemoteControl remote(RemoteActionsFor(playlist, runner), RemoteControl::ConfiguredPort());
    PlugInNetworkServices(udpInput, remote);
    WebRemoteServices web(playlist, runner, playerState, schedule.Access());
    MediaControlServices mediaControls(playerState.State(), playlist, runner,
                                       [&shell] { shell.tray.ShowWindow(); });
    MqttRemoteServices mqtt(shell, playlist, runner, playerState, schedule.Access());
    SecondStartServices secondStarts(shell, instance, playlist, runner);
    secondStarts.SetComeToFront([&shell] { shell.tray.ShowWindow(); });
    // Minimising hides the window into the notification area only while there is one.
    QObject::connect(&shell.tray, &TrayIcon::HostAvailableChanged, &mainWindow,
                     &frmMain::SetHideWhenMinimised);

    RunStartUp(shell);
    app.exec();
    // The player ends through its shutdown; should the event loop ever end by itself, the
    // shutdown still runs, and it ends the process.
    RunShutdown(shell);
    return 0;
}
