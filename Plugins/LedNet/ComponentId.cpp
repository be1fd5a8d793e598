#include "ComponentId.h"

#include <QFile>
#include <QSysInfo>

namespace {

// The name space of the ids QPZ derives, so they cannot collide with name-based UUIDs that other
// programs derive from the same texts.
const QUuid ComponentIdNamespace(QStringLiteral("f886a58a-3048-415f-85c4-96e40bc2b86e"));

} // namespace

QByteArray ReadMachineId(const QStringList &files)
{
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray id = file.readLine(256).trimmed();
        if (!id.isEmpty())
            return id;
    }
    return QSysInfo::machineHostName().toUtf8();
}

QUuid E131ComponentId(const QByteArray &machineId, const QString &pluginFile)
{
    return QUuid::createUuidV5(ComponentIdNamespace, machineId + '/' + pluginFile.toUtf8());
}
