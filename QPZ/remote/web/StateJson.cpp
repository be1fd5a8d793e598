/*
 * Builds the web remote's state object from the player state and the playlist model. Every
 * playlist row becomes an entry object that carries its row as index. The playing entry is the
 * same kind of object for its row, or null.
 */
#include "web/StateJson.h"

#include "config/ConfigRecord.h"
#include "playback/PlayerState.h"
#include "playlists/PlaylistModel.h"

#include <QJsonArray>

namespace {

QJsonObject EntryJson(const PlaylistEntry &entry, int row)
{
    // index is the model row, separate from the entry's own position field.
    return { { QStringLiteral("index"), row },
             { QStringLiteral("position"), entry.Position },
             { QStringLiteral("name"), entry.Description },
             { QStringLiteral("filename"), entry.Filename },
             { QStringLiteral("checked"), entry.Checked },
             { QStringLiteral("duration"), entry.Duration },
             { QStringLiteral("repetitions"), entry.Repetitions },
             { QStringLiteral("transition"), entry.Transition } };
}

} // namespace

QJsonObject PlayerStateJson(const PlayerState &state, const PlaylistModel &playlist)
{
    QJsonArray entries;
    for (int row = 0; row < playlist.Count(); ++row)
        entries.append(EntryJson(playlist.Entry(row), row));
    // A current row outside the playlist, as when it is negative or the list has shrunk, gives
    // null instead of an entry.
    const int current = state.CurrentEntry().Row;
    // The mode is reported both by name, from InputModeNames, and by its index.
    const int mode = state.InputMode();
    return {
        { QStringLiteral("playing"), state.Playing() },
        { QStringLiteral("notifying"), state.NoticeShowing() },
        { QStringLiteral("current"),
          current >= 0 && current < playlist.Count()
              ? QJsonValue(EntryJson(playlist.Entry(current), current))
              : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("inputMode"), InputModeNames[mode] },
        { QStringLiteral("inputModeIndex"), mode },
        { QStringLiteral("output"), state.Output() },
        { QStringLiteral("repeat"), state.Repeat() },
        { QStringLiteral("shuffle"), state.Shuffle() },
        { QStringLiteral("playlist"),
          QJsonObject { { QStringLiteral("path"), state.PlaylistPath() },
                        { QStringLiteral("entries"), entries } } },
    };
}
