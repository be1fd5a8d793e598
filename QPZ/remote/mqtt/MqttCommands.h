#pragma once

#include "line/RemoteCommands.h"
#include "playback/NotifyPlayer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The commands that arrive on "<base>/<entity>/set", turned into the remote control's command
// lines (whose rules apply to every remote alike) or into a notice.

struct MqttCommandTargets
{
    RemoteActions Remote;
    // Queues a notice on the display (as the web remote's notify does); false when refused.
    std::function<bool(const NotifyPlayer::Notice &notice)> ShowNotice;
    // The folders a playlist's name is looked for in, and the names the playlist select
    // offers (FindNamedPlaylist, LoadablePlaylistNames).
    QStringList PlaylistFolders;
    QStringList Playlists;
    // Switches the schedule on or off; empty for a player without one.
    std::function<void(bool on)> SwitchSchedule = {};
};

struct MqttCommandOutcome
{
    enum class Then {
        Nothing,
        SwitchPlaying, // start or stop playback, see SwitchPlaying
        Refused, // unknown entity or payload; nothing was changed
    };
    Then Follow = Then::Nothing;
    bool Play = false; // with SwitchPlaying: whether it should play
    QString Notice = {}; // the text of a notice taken for the display
};

// Runs the command on the entity's set topic, except the show switch, which the caller
// passes to SwitchPlaying from the event loop (starting returns only when playback ends).
MqttCommandOutcome RunMqttCommand(const QString &entity, const QByteArray &payload,
                                  const MqttCommandTargets &targets);

// Presses the play button if playback is not already as wanted.
void SwitchPlaying(bool play, const RemoteActions &actions);
