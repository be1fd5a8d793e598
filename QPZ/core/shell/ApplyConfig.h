#pragma once

#include <QString>

#include <functional>

// The services that applying the configuration reaches belong to other subsystems (the UDP
// input, the movie list, the remote-control listener). Each plugs its operation in here once
// at start-up; an operation left empty is skipped, so applying works before every service
// exists and tests can record the calls.
struct ApplyConfigHooks
{
    // Binds the UDP frame input to its local port. Called only in the "UDP-Port" input mode;
    // errors are the service's to ignore.
    std::function<void(int port)> BindUdpInput;
    // Opens or closes the UDP input's LED protocol endpoints to match the input mode and their
    // settings; called whenever the configuration is applied or the input mode is switched.
    std::function<void()> FollowInputMode;
    // Config's output switch or input mode may have changed (the configuration applied, a
    // remote command): the player's observable state reads them again.
    std::function<void()> FollowSwitches;
    // Tells the output plug-ins whose slots, or the whole output, were switched off that no
    // frames come for now (the configuration applied, the remote's output switch).
    std::function<void()> FollowOutputSlots;
    // Lists the movies of the folder again.
    std::function<void(const QString &moviesDir)> RefillMovieList;
    // Closes the remote-control listener (nothing happens when it is not listening).
    std::function<void()> CloseRemoteListener;
    // Binds the remote-control listener to its port and listens; reports a taken port itself.
    std::function<void()> ListenRemoteControl;
    // Listens for the web remote as its settings say (or stops it); reports problems itself.
    std::function<void()> ListenWebRemote;
    // Connects the home-automation link as its settings say (or ends it); reports itself.
    std::function<void()> FollowMqtt;
    // Follows the schedule as the settings store holds it now, when it changed.
    std::function<void()> FollowSchedule;
    // Moves a kept display-server connection to a changed host or port (closed and opened
    // again); an unchanged or closed connection is left alone.
    std::function<void()> FollowDisplayServer;
};

ApplyConfigHooks &ConfigHooks();

// Brings Config into effect: the UDP input in the "UDP-Port" mode, the output slots switched
// off, the movie list, the
// remote-control listener switched on or off, and the kept display-server connection. Called at
// start-up once the plug-ins are initialised, and by the settings dialog after it has copied its
// controls into Config.
void ApplyConfig();
