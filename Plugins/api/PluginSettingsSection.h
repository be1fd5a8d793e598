#pragma once

#include <QString>

// The section of the settings store that holds a plug-in's keys, and the host's "Active" key
// for it.
inline QString PluginSettingsSection(const QString &FileName)
{
    return QStringLiteral("Plugins/") + FileName;
}
