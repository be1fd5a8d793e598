// Opens the main window on a playlist with one of its rows loaded into the editor, for looking
// at it (not a test): show_main_window <movies folder> <playlist> <row>.

#include "config/ConfigRecord.h"
#include "gui/EntryEditor.h"
#include "gui/frmMain.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: show_main_window <movies folder> <playlist> <row>\n");
        return 2;
    }
    SetDefaultConfig();
    Config.PluginActive[0] = true;
    Config.MoviesDir = QString::fromLocal8Bit(argv[1]);
    PlaylistModel playlist;
    PlaylistRunner runner(playlist);
    frmMain window(runner);
    window.SelectEditorDefaults();
    window.FillMovieList();
    LoadPlaylist(playlist, QString::fromLocal8Bit(argv[2]));
    const int row = QString::fromLocal8Bit(argv[3]).toInt();
    if (row >= 0 && row < playlist.Count()) {
        playlist.SelectRow(row);
        window.Editor()->ShowRow(playlist.Entry(row));
    }
    window.show();
    return app.exec();
}
