/*
 * Chooses a port backend from the port setting. An empty device path gives raw /dev/port access;
 * any other path gives a device-specific backend.
 */
#include "PortIO.h"

#include "DevPortIO.h"
#include "PpdevPortIO.h"
#include "TtyLinesPortIO.h"

std::shared_ptr<PortIO> OpenParallelPortIO(const QString &devicePath)
{
    if (devicePath.isEmpty())
        return std::make_shared<DevPortIO>();
    return std::make_shared<PpdevPortIO>(devicePath);
}

std::shared_ptr<PortIO> OpenSerialLinesPortIO(const QString &devicePath, const qint32 &base)
{
    // base only matters for the tty backend; /dev/port takes absolute addresses.
    if (devicePath.isEmpty())
        return std::make_shared<DevPortIO>();
    return std::make_shared<TtyLinesPortIO>(devicePath, base);
}
