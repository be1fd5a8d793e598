#pragma once

#include <QDir>
#include <QProcessEnvironment>
#include <QString>

// The environment of a real player started by a test: its settings and runtime folders are the
// test's own, its sound goes to the test's private sound server, and neither D-Bus bus of the
// machine is reachable (the system bus address names a socket that does not exist).
inline QProcessEnvironment IsolatedPlayerEnvironment(const QString &soundServer,
                                                     const QString &settingsFolder,
                                                     const QString &runtimeFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PULSE_SERVER", soundServer);
    environment.insert("XDG_CONFIG_HOME", settingsFolder);
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS",
                       "unix:path=" + QDir(runtimeFolder).filePath("no-bus"));
    return environment;
}
