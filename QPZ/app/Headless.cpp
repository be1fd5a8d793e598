#include "app/Headless.h"

#include "app/EngineWiring.h"
#include "app/ScheduleServices.h"
#include "app/QtGermanTexts.h"
#include "app/SecondStart.h"
#include "app/Shell.h"
#include "line/RemoteControl.h"
#include "log/DebugLog.h"
#include "log/LogMessages.h"
#include "movies/MovieList.h"
#include "net/UdpFrameInput.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"
#include "shell/ApplyConfig.h"

#include <QGuiApplication>

namespace {

// Steps 1 to 5 and 14 of the windowed start-up belong to its windows; what is left is the
// engine, the first playlist and the closing line.
void RunHeadlessStartUp(Shell &shell)
{
    if (!RunEngineStartUp(shell))
        return;
    PlayFirstPlaylist(shell);
    DebugLog(QStringLiteral("Init complete!"));
}

// Without the editor there is no movie list to fill, but a missing movies folder is still
// worth a line: "[shuffledir]" entries find nothing there.
void PlugInHeadlessServices(UdpFrameInput &udpInput)
{
    ConfigHooks().RefillMovieList = [](const QString &) { CheckMoviesFolder(); };
    // The window says nothing when the UDP input cannot bind; unattended, a silent dead input
    // would be hard to find, so it is logged.
    ConfigHooks().BindUdpInput = [&udpInput](int port) {
        if (!udpInput.Bind(port))
            ReportStatus(QStringLiteral("Der UDP-Eingang konnte Port %1 nicht öffnen; es werden "
                                        "keine Frames empfangen.")
                             .arg(port));
    };
}

} // namespace

int RunHeadless(int argc, char *argv[], const CommandLine &commandLine, SingleInstance &instance)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(AppTitle);
    QGuiApplication::setApplicationVersion(ReleaseVersion());
    QGuiApplication::setQuitOnLastWindowClosed(false);
    DebugMode = commandLine.Debug;
    const QtGermanTexts qtTexts;

    LogMessagePresenter messages;
    SetMessagePresenter(&messages);
    SetStatusSink(&messages);

    PlaylistModel playlist;
    PlaylistRunner runner(playlist);

    Shell shell;
    PrepareShell(shell, commandLine, instance);
    PlugInEngineSteps(shell, playlist, runner);
    AudioServices audio(shell);
    PlayerStateServices playerState(playlist, runner);
    ScheduleServices schedule(shell, playlist, runner, playerState);
    UdpFrameInput udpInput;
    RemoteControl remote(RemoteActionsFor(playlist, runner), RemoteControl::ConfiguredPort());
    PlugInNetworkServices(udpInput, remote);
    PlugInHeadlessServices(udpInput);
    WebRemoteServices web(playlist, runner, playerState, schedule.Access());
    MediaControlServices mediaControls(playerState.State(), playlist, runner, {});
    MqttRemoteServices mqtt(shell, playlist, runner, playerState, schedule.Access());
    SecondStartServices secondStarts(shell, instance, playlist, runner);

    RunHeadlessStartUp(shell);
    app.exec();
    RunShutdown(shell);
    return 0;
}
