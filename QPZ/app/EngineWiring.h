#pragma once

#include "app/HandedFilePlayer.h"
#include "line/RemoteCommands.h"
#include "mpris/MprisService.h"
#include "mqtt/MqttService.h"
#include "platform/MprisWatcher.h"
#include "platform/PulseMonitorLink.h"
#include "playback/NotifyPlayer.h"
#include "playback/PlayerState.h"
#include "playback/PlayerStateFeed.h"
#include "schedule/ScheduleAccess.h"
#include "web/WebServer.h"

class PlaylistModel;
class PlaylistRunner;
class RemoteControl;
class SingleInstance;
class UdpFrameInput;
struct CommandLine;
struct Shell;

// The wiring that the windowed and the headless player share: each face creates the engine's
// objects and hands them to these functions, and adds only what belongs to its own face.

// The shell's context: command line, folders (the settings folder is made when missing), the
// executable and the end of the process, which gives the instance lock back.
void PrepareShell(Shell &shell, const CommandLine &commandLine, SingleInstance &instance);

// The start-up and shutdown steps of the engine's subsystems: plug-ins, display server,
// playlist loading and playback.
void PlugInEngineSteps(Shell &shell, PlaylistModel &playlist, PlaylistRunner &runner);

// What the remote control's commands reach.
RemoteActions RemoteActionsFor(PlaylistModel &playlist, PlaylistRunner &runner);

// The network services, reached through the steps of applying the configuration.
void PlugInNetworkServices(UdpFrameInput &udpInput, RemoteControl &remote);

// The player's one observable state, fed from the engine wherever its parts change, and the
// notices shown on top of what plays. Every remote service is handed these by reference.
class PlayerStateServices
{
public:
    PlayerStateServices(PlaylistModel &playlist, PlaylistRunner &runner);
    ~PlayerStateServices();

    PlayerState &State() { return m_state; }
    NotifyPlayer &Notices() { return m_notices; }

private:
    PlayerState m_state;
    NotifyPlayer m_notices;
    PlayerStateFeed m_feed;
};

// The spectrum analyzer and the VU meter: sound from the default output's monitor, and the
// session's media players asked whether they play. Plugged into the shell's step 8.
class AudioServices
{
public:
    explicit AudioServices(Shell &shell);
    ~AudioServices();

private:
    PulseMonitorLink m_audioLink;
    MprisWatcher m_mediaPlayers;
};

// The web remote: it reaches what the remote control reaches, the playlist and the notices,
// pushes the player's state to its live views as it changes and listens as the settings store
// says each time the configuration is applied.
class WebRemoteServices
{
public:
    WebRemoteServices(PlaylistModel &playlist, PlaylistRunner &runner, PlayerStateServices &player,
                      ScheduleAccess schedule = {});

private:
    // Plays a movie the remote asks for now, as a movie handed to a second start is played.
    HandedFilePlayer m_movies;
    WebServer m_web;
};

// The player in the desktop's media controls, on the session bus: it reaches what the remote
// control reaches, and raise shows the window (empty for the headless player).
class MediaControlServices
{
public:
    MediaControlServices(PlayerState &state, PlaylistModel &playlist, PlaylistRunner &runner,
                         std::function<void()> raise);

private:
    MprisService m_mpris;
};

// The home automation over MQTT: it reaches what the remote control reaches and the notices,
// reads the player's state, connects as the settings store says each time the configuration
// is applied, and says goodbye at the shutdown's beginning.
class MqttRemoteServices
{
public:
    MqttRemoteServices(Shell &shell, PlaylistModel &playlist, PlaylistRunner &runner,
                       PlayerStateServices &player, ScheduleAccess schedule = {});

private:
    MqttService m_mqtt;
};
