/*
 * Builds and saves the two versions used by the crash-safety test. SaveAll resets the global
 * Config and changes three text fields, fills a 300-row playlist, and writes one long plug-in
 * setting. Each of these differs in length between the versions. It saves the config first, then
 * the playlist, then the setting.
 */
#include "SaveVariants.h"

#include "api/PluginSettingsSection.h"
#include "config/ConfigRecord.h"
#include "config/SettingsStore.h"
#include "config/modConfig.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"

#include <QDir>

namespace SaveVariants {

namespace {

void SetConfigVersion(int version)
{
    SetDefaultConfig();
    // Any nonzero version counts as version 1. The 12-character prefix plus 1000 or 3000
    // characters gives a movies folder of 1012 or 3012 characters.
    Config.MoviesDir = QStringLiteral("/srv/movies/") + QString(version ? 3000 : 1000, u'm');
    Config.ServerHost = version ? QStringLiteral("display.example") : QStringLiteral("127.0.0.1");
    Config.LastPlaylist = QString(version ? 200 : 2000, u'p') + QStringLiteral(".qpp");
}

void FillPlaylist(PlaylistModel &playlist, int version)
{
    std::vector<PlaylistEntry> entries;
    for (int row = 0; row < 300; ++row) {
        PlaylistEntry entry;
        entry.Position = QString::number(row + 1);
        // Only the description differs between the versions, by the text appended to each row.
        entry.Description = QStringLiteral("Row %1 %2").arg(row).arg(version ? "long text" : "v0");
        entry.Filename = QStringLiteral("movie%1.qlm").arg(row);
        entries.push_back(entry);
    }
    playlist.SetEntries(std::move(entries));
}

} // namespace

QString SettingsFileName()
{
    return QLatin1String(SettingsApp) + QStringLiteral(".ini");
}

void SaveAll(const QString &folder, int version)
{
    const QDir dir(folder);
    SetConfigVersion(version);
    SaveConfig(dir.filePath(QLatin1String(ConfigName)));
    PlaylistModel playlist;
    FillPlaylist(playlist, version);
    SavePlaylist(playlist, dir.filePath(QLatin1String(PlaylistName)));
    SettingsStore(QLatin1String(SettingsApp))
        .SaveSetting(PluginSettingsSection(QStringLiteral("libx.so")), QStringLiteral("Value"),
                     QString(version ? 5000 : 1500, u'v'));
}

} // namespace SaveVariants
