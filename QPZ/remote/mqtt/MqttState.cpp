#include "mqtt/MqttState.h"

#include "config/ConfigRecord.h"
#include "playback/PlayerState.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray MqttStateMessage(const PlayerState &state, const QJsonObject &schedule)
{
    const PlayerState::Entry &entry = state.CurrentEntry();
    const int mode = state.InputMode() == 1 ? 1 : 0;
    QJsonObject message = {
        { QStringLiteral("playing"), state.Playing() },
        { QStringLiteral("output"), state.Output() },
        { QStringLiteral("repeat"), state.Repeat() },
        { QStringLiteral("shuffle"), state.Shuffle() },
        { QStringLiteral("input_mode"), InputModeNames[mode] },
        // The playlist select's option: the file's name without ".qpp".
        { QStringLiteral("playlist"), QFileInfo(state.PlaylistPath()).completeBaseName() },
        { QStringLiteral("playlist_path"), state.PlaylistPath() },
        { QStringLiteral("entry"), entry.Row >= 0 ? entry.Name : QString() },
        { QStringLiteral("position"), entry.Row >= 0 ? entry.Position : 0 },
        { QStringLiteral("notice"), state.NoticeShowing() },
    };
    message.insert(QStringLiteral("schedule_enabled"),
                   schedule.value(QStringLiteral("enabled")).toBool());
    message.insert(QStringLiteral("schedule_rule"),
                   schedule.value(QStringLiteral("active")).toObject().value(QStringLiteral("name")).toString());
    if (!schedule.isEmpty())
        message.insert(QStringLiteral("schedule"), schedule);
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}
