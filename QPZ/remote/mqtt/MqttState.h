#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class PlayerState;

// The player's state as the retained message on "<base>/state": a JSON object whose fields the
// entities' templates read (playing, output, repeat, shuffle, input_mode, playlist, entry, ...).
// playlistName is the playlist select's option for the loaded playlist, empty when it has none
// (null then); noticeText is the notice the text entity shows. With the schedule's state (the
// web remote's "schedule" object) it carries that object too, and beside it "schedule_enabled"
// and "schedule_rule" (the active rule's name, or "") for the schedule's switch and sensor.
QByteArray MqttStateMessage(const PlayerState &state, const QString &playlistName,
                            const QString &noticeText, const QJsonObject &schedule = {});
