#pragma once

#include <QByteArray>

class PlayerState;

// The player's state as the retained message on "<base>/state": a JSON object whose fields the
// entities' templates read (playing, output, repeat, shuffle, input_mode, playlist, entry, ...).
QByteArray MqttStateMessage(const PlayerState &state);
