#pragma once

#include <QJsonObject>

class PlaylistModel;

// What the player is doing, as the web remote reports it: playing or not, the playing entry
// (its row and fields), input mode, output, repeat, shuffle, and the playlist file with its
// entries. Configuration values are read from Config.
QJsonObject PlayerStateJson(const PlaylistModel &playlist, bool playing, bool notifying);
