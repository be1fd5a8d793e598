#include "app/EngineWiring.h"

#include "api/PluginSlots.h"
#include "app/Shell.h"
#include "config/ConfigRecord.h"
#include "config/ProgramFolders.h"
#include "line/RemoteControl.h"
#include "mpris/MprisService.h"
#include "net/UdpFrameInput.h"
#include "net/modNet.h"
#include "platform/SingleInstance.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"
#include "playlists/PlaylistNames.h"
#include "shell/ApplyConfig.h"
#include "shell/CommandLine.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QTimer>

void PrepareShell(Shell &shell, const CommandLine &commandLine, SingleInstance &instance)
{
    shell.commandLine = commandLine;
    const ProgramFolders &folders = PlayerFolders();
    shell.programFolder = folders.Program;
    shell.settingsFolder = folders.Settings;
    shell.demoFolder = folders.Demo;
    // An installed player's configuration folder may not exist yet; QPZ.cfg is made there.
    QDir().mkpath(folders.Settings);
    shell.executablePath = QCoreApplication::applicationFilePath();
    shell.EndProcess = [&instance] {
        instance.Release();
        EndProcessNow();
    };
}

void PlugInEngineSteps(Shell &shell, PlaylistModel &playlist, PlaylistRunner &runner)
{
    ShellHooks &hooks = shell.hooks;
    hooks.LoadPlugins = [&shell] { FindPluginSlots(shell.programFolder); };
    hooks.InstallPlugins = [] { InstallPluginSlots(); };
    hooks.ConnectDisplayServer = [] { ConnectTafelwerk(); };
    hooks.LoadPlaylist = [&playlist](const QString &path) { LoadPlaylist(playlist, path); };
    hooks.PreparePacing = &PrepareFramePacing;
    hooks.StartPlayback = [&runner] { runner.TogglePlay(); };
    hooks.TestPlayMovie = [&runner](const QString &path) { runner.TestPlayMovie(path); };
    hooks.CurrentPlaylistPath = [] { return CurrentPlaylistPath; };
    hooks.CloseDisplayServer = [] { DisconnectTafelwerk(); };
    hooks.ShutdownPlugins = [] { StopPluginSlots(); };
    ConfigHooks().FollowDisplayServer = [] { FollowTafelwerkSettings(); };
    ConfigHooks().FollowOutputSlots = [] { StandbySwitchedOffSlots(); };
}

RemoteActions RemoteActionsFor(PlaylistModel &playlist, PlaylistRunner &runner)
{
    RemoteActions actions;
    actions.IsPlaying = [&runner] { return runner.IsPlaying(); };
    actions.TogglePlay = [&runner] { runner.TogglePlay(); };
    actions.NextEntry = [&runner] { runner.RequestNext(); };
    actions.NextMovie = [&runner] { runner.RequestNextMovie(); };
    actions.SetRepeat = [&playlist](bool on) { playlist.SetRepeat(on); };
    actions.SetShuffle = [&playlist](bool on) { playlist.SetShuffle(on); };
    actions.LoadPlaylist = [&playlist](const QString &path) { LoadPlaylist(playlist, path); };
    return actions;
}

void PlugInNetworkServices(UdpFrameInput &udpInput, RemoteControl &remote)
{
    ConfigHooks().BindUdpInput = [&udpInput](int port) { udpInput.Bind(port); };
    ConfigHooks().FollowInputMode = [&udpInput] { udpInput.FollowInputMode(); };
    ConfigHooks().CloseRemoteListener = [&remote] { remote.CloseListener(); };
    ConfigHooks().ListenRemoteControl = [&remote] { remote.Listen(); };
}

namespace {

WebPlayer WebPlayerFor(PlaylistModel &playlist, PlaylistRunner &runner, PlayerStateServices &shared,
                       HandedFilePlayer &movies, ScheduleAccess schedule)
{
    WebPlayer player;
    player.Schedule = std::move(schedule);
    player.Remote = RemoteActionsFor(playlist, runner);
    player.State = &shared.State();
    player.Playlist = &playlist;
    player.Notices = &shared.Notices();
    player.LoadPlaylist = [&playlist](const QString &path, QString *error) {
        return LoadPlaylist(playlist, path, error);
    };
    // The main window's movie list shows a movie uploaded to the remote.
    player.MovieSaved = [](const QString &) {
        if (ConfigHooks().RefillMovieList)
            ConfigHooks().RefillMovieList(Config.MoviesDir);
    };
    player.PlayMovieNow = [&movies](const QString &path) { movies.Play(path); };
    // Starting returns only when playback ends: run it from the event loop, after the reply.
    player.StartPlayLater = [&runner] {
        QTimer::singleShot(0, &runner, [&runner] {
            if (!runner.IsPlaying())
                runner.TogglePlay();
        });
    };
    return player;
}

} // namespace

WebRemoteServices::WebRemoteServices(PlaylistModel &playlist, PlaylistRunner &runner,
                                     PlayerStateServices &player, ScheduleAccess schedule)
    : m_movies(playlist, runner),
      m_web(WebPlayerFor(playlist, runner, player, m_movies, std::move(schedule)))
{
    ConfigHooks().ListenWebRemote = [this] { m_web.Start(WebSettings::Load()); };
}

namespace {

MqttService::Player MqttPlayerFor(PlaylistModel &playlist, PlaylistRunner &runner,
                                  PlayerStateServices &playerState, ScheduleAccess schedule)
{
    MqttService::Player player;
    player.Schedule = std::move(schedule);
    player.State = &playerState.State();
    player.Remote = RemoteActionsFor(playlist, runner);
    player.ShowNotice = [&notices = playerState.Notices()](const NotifyPlayer::Notice &notice) {
        return notices.Enqueue(notice);
    };
    player.PlaylistFolders = PlayerPlaylistFolders();
    player.MachineId = ReadMachineId();
    player.Version = ReleaseVersion();
    return player;
}

} // namespace

MqttRemoteServices::MqttRemoteServices(Shell &shell, PlaylistModel &playlist,
                                       PlaylistRunner &runner, PlayerStateServices &player,
                                       ScheduleAccess schedule)
    : m_mqtt(MqttPlayerFor(playlist, runner, player, std::move(schedule)))
{
    ConfigHooks().FollowMqtt = [this] { m_mqtt.Apply(MqttSettings::Load()); };
    shell.hooks.LeaveHomeAutomation = [this] { m_mqtt.Apply(MqttSettings {}); };
}

PlayerStateServices::PlayerStateServices(PlaylistModel &playlist, PlaylistRunner &runner)
    : m_feed(m_state, runner, playlist, m_notices)
{
    ConfigHooks().FollowSwitches = [this] { m_feed.FollowConfig(); };
    SetPlaylistPathListener([this] { m_feed.FollowPlaylistPath(); });
}

PlayerStateServices::~PlayerStateServices()
{
    ConfigHooks().FollowSwitches = {};
    SetPlaylistPathListener({});
}

AudioServices::AudioServices(Shell &shell)
    : m_mediaPlayers(QDBusConnection::sessionBus(), MprisService::BusName)
{
    SetAudioLink(&m_audioLink);
    SetMediaPlayers(&m_mediaPlayers);
    shell.hooks.InstallAudioLink = [this] { return m_audioLink.Install(); };
}

AudioServices::~AudioServices()
{
    SetAudioLink(nullptr);
    SetMediaPlayers(nullptr);
}

MediaControlServices::MediaControlServices(PlayerState &state, PlaylistModel &playlist,
                                           PlaylistRunner &runner, std::function<void()> raise)
    : m_mpris(state, { RemoteActionsFor(playlist, runner), std::move(raise) },
              QDBusConnection::sessionBus())
{
    m_mpris.Publish();
}
