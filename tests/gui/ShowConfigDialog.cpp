// Opens the settings dialog on one of its tabs, for looking at it (not a test):
// show_config_dialog <tab index> [help|browse]. The plug-in list holds the shipped plug-ins'
// names; "help" shows the audio help on the tab "WinAmp", "browse" opens the movies folder's
// file dialog on the working folder. Qt's texts are German, as in the player.

#include "app/QtGermanTexts.h"
#include "config/ConfigRecord.h"
#include "gui/frmConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QtGermanTexts qtTexts;
    SetDefaultConfig();
    const bool browse = argc > 2 && QLatin1String(argv[2]) == QLatin1String("browse");
    Config.MoviesDir
        = browse ? QDir::currentPath() : QStringLiteral("/home/anna/QuarnoLights/movies/");
    Config.PluginNames = { QStringLiteral("Interne Simulation"), QStringLiteral("Lagwerk"),
                           QStringLiteral("Standard QL Parallel"), QStringLiteral("UDP") };
    Config.PluginActive = { true, false, true, false };
    Config.InputMode = argc > 2 && QLatin1String(argv[2]) == QLatin1String("udp")
        ? InputModeNames[1]
        : InputModeNames[0];
    frmConfig dialog;
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    tabs->setCurrentIndex(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0);
    if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("help"))
        dialog.findChild<QCheckBox *>(QStringLiteral("chkWinampHelp"))->setChecked(true);
    dialog.show();
    if (browse) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.findChild<QToolButton *>(QStringLiteral("cmdBrowse"))->click();
        });
    }
    return app.exec();
}
