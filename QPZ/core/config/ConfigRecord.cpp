/*
 * Defines the shared settings record and resets it to defaults.
 */
#include "config/ConfigRecord.h"

#include "config/ProgramFolders.h"

#include <QCoreApplication>

ConfigRecord Config;

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

void SetDefaultConfig()
{
    Config = ConfigRecord {};
    Config.MoviesDir = PlayerFolders().Demo;
    // Slot 0 gets an empty name and stays inactive, so both plug-in lists keep equal length.
    Config.PluginNames = {QString()};
    Config.PluginActive = {false};
    Config.InputMode = InputModeNames[0];
    Config.ServerHost = QStringLiteral("localhost");
}
