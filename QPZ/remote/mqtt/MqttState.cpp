/*
 * Builds the compact JSON payload for the state topic from the player's state and from the
 * playlist option, notice text and schedule object the caller hands in. The entry's name and
 * position are taken only when the current entry's row is 0 or more; otherwise the entry is empty
 * and the position 0.
 */
#include "mqtt/MqttState.h"

#include "config/ConfigRecord.h"
#include "mqtt/MqttDiscovery.h"
#include "mqtt/MqttText.h"
#include "playback/PlayerState.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray MqttStateMessage(const PlayerState &state, const QString &playlistName,
                            const QString &noticeText, const QJsonObject &schedule)
{
    const PlayerState::Entry &entry = state.CurrentEntry();
    // The index into InputModeNames is only ever 0 or 1: any mode other than 1 counts as 0.
    const int mode = state.InputMode() == 1 ? 1 : 0;
    QJsonObject message = {
        { QStringLiteral("playing"), state.Playing() },
        { QStringLiteral("output"), state.Output() },
        { QStringLiteral("repeat"), state.Repeat() },
        { QStringLiteral("shuffle"), state.Shuffle() },
        { QStringLiteral("input_mode"), InputModeNames[mode] },
        // Null renders as "None", which the select takes as "no option" rather than a wrong one.
        { QStringLiteral("playlist"),
          playlistName.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(playlistName) },
        { QStringLiteral("playlist_path"), state.PlaylistPath() },
        // A scroll text's entry is named by its whole text; a longer state would be dropped.
        { QStringLiteral("entry"),
          entry.Row >= 0 ? LeftCharacters(entry.Name, MqttStateMaxLength) : QString() },
        { QStringLiteral("position"), entry.Row >= 0 ? entry.Position : 0 },
        { QStringLiteral("notice"), state.NoticeShowing() },
        { QStringLiteral("notice_text"), noticeText },
    };
    // With an empty schedule object these lookups find nothing, so schedule_enabled is false and
    // schedule_rule is "", but both keys are always sent.
    message.insert(QStringLiteral("schedule_enabled"),
                   schedule.value(QStringLiteral("enabled")).toBool());
    message.insert(QStringLiteral("schedule_rule"),
                   schedule.value(QStringLiteral("active")).toObject().value(QStringLiteral("name")).toString());
    // The full schedule object is added only when one was given, so without it the message has no
    // "schedule" key.
    if (!schedule.isEmpty())
        message.insert(QStringLiteral("schedule"), schedule);
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}
