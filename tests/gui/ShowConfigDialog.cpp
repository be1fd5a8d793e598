// Opens the settings dialog on one of its tabs, for looking at it (not a test):
// show_config_dialog <tab index> [help]. The plug-in list holds the shipped plug-ins' names;
// "help" shows the audio help on the tab "WinAmp".

#include "config/ConfigRecord.h"
#include "gui/frmConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SetDefaultConfig();
    Config.MoviesDir = QStringLiteral("/home/anna/QuarnoLights/movies/");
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
    return app.exec();
}
