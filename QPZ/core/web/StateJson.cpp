/*
 * Turns the playlist model and the configuration into one JSON object for the web remote.
 * EntryJson shapes each entry the same way for the entries array and for the current entry, so a
 * client can match them by index.
 */
#include "web/StateJson.h"

#include "config/ConfigRecord.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"

#include <QJsonArray>

namespace {

// The field names are those of the API: Description goes out as "name", and the row goes out as
// "index".
QJsonObject EntryJson(const PlaylistEntry &entry, int row)
{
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

QJsonObject PlayerStateJson(const PlaylistModel &playlist, bool playing, bool notifying)
{
    QJsonArray entries;
    // Rows run from 0 to Count() - 1, and each entry's index is its row, not its Position field.
    for (int row = 0; row < playlist.Count(); ++row)
        entries.append(EntryJson(playlist.Entry(row), row));
    // The runner selects the row it plays.
    const int current = playing ? playlist.SelectedRow() : -1;
    // Anything but "UDP-Port" is the internal generator.
    const int mode = Config.InputMode == InputModeNames[1] ? 1 : 0;
    // current is null when playback is off or when the selected row is outside the playlist, such
    // as -1 or a row at or past Count().
    return {
        { QStringLiteral("playing"), playing },
        { QStringLiteral("notifying"), notifying },
        { QStringLiteral("current"),
          current >= 0 && current < playlist.Count()
              ? QJsonValue(EntryJson(playlist.Entry(current), current))
              : QJsonValue(QJsonValue::Null) },
        { QStringLiteral("inputMode"), InputModeNames[mode] },
        { QStringLiteral("inputModeIndex"), mode },
        { QStringLiteral("output"), Config.OutputEnabled },
        { QStringLiteral("repeat"), playlist.Repeat() },
        { QStringLiteral("shuffle"), playlist.Shuffle() },
        { QStringLiteral("playlist"),
          QJsonObject { { QStringLiteral("path"), CurrentPlaylistPath },
                        { QStringLiteral("entries"), entries } } },
    };
}
