#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

// The component id (CID) an E1.31 source sends in every packet. Receivers tell sources apart by
// it alone, so it must differ between two players and between two outputs of one player, and
// stay the same across restarts so a receiver keeps seeing one source.

// The files that name this machine, in the order they are tried.
inline const QStringList MachineIdFiles
    = { QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id") };

// The first non-empty first line of files, or the host name when none can be read.
QByteArray ReadMachineId(const QStringList &files = MachineIdFiles);

// A name-based UUID (version 5) of the machine id and the plug-in's file name, which names its
// slot and its settings section and stays put when other plug-ins come or go.
QUuid E131ComponentId(const QByteArray &machineId, const QString &pluginFile);
