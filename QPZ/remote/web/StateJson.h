#pragma once

#include <QJsonObject>

class PlayerState;
class PlaylistModel;

// What the player is doing, as the web remote reports it: playing or not, the playing entry
// (its row and fields), input mode, output, repeat, shuffle, and the playlist file with its
// entries. The state says all but the rows' fields, which come from the playlist.
QJsonObject PlayerStateJson(const PlayerState &state, const PlaylistModel &playlist);
