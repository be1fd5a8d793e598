#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// Byte access to I/O ports, the way the port plug-ins reach their hardware. Addresses are the
// plug-ins' register addresses (base address plus register offset). A backend that cannot reach
// its ports fails every access and says why in AccessProblem.
class PortIO
{
public:
    virtual ~PortIO() = default;

    // Reads the byte at port into value; false when the port cannot be reached.
    virtual bool ReadPortUchar(quint32 port, quint8 &value) = 0;
    // Writes value to port; false when the port cannot be reached.
    virtual bool WritePortUchar(quint32 port, quint8 value) = 0;

    // Two lines for the user: what is missing, and how to grant access.
    virtual QString AccessProblem() const = 0;
};

// Makes the backend for a plug-in's port setting: devicePath empty means raw I/O addresses.
using PortIOFactory = std::function<std::shared_ptr<PortIO>(const QString &devicePath)>;

// The printer port's backend: /dev/port for an address, ppdev for a device path such as
// "/dev/parport0" (whose registers are then numbered 0, 1, 2 from address 0).
std::shared_ptr<PortIO> OpenParallelPortIO(const QString &devicePath);

// The serial adapter's backend: /dev/port for a UART address, the tty's own line controls for a
// device path such as "/dev/ttyUSB0" (its registers counted from base, which the caller owns).
std::shared_ptr<PortIO> OpenSerialLinesPortIO(const QString &devicePath, const qint32 &base);
