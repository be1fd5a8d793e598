// Opens the import dialog on a file, for looking at it (not a test):
// show_import_dialog <movies folder> <file>.

#include "config/ConfigRecord.h"
#include "gui/frmImport.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: show_import_dialog <movies folder> <file>\n");
        return 2;
    }
    SetDefaultConfig();
    Config.MoviesDir = QString::fromLocal8Bit(argv[1]);
    frmImport dialog;
    dialog.OpenFile(QString::fromLocal8Bit(argv[2]));
    dialog.show();
    return app.exec();
}
