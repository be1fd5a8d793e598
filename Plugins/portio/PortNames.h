#pragma once

#include <QString>

// Port addresses are shown and stored as "&H" plus upper-case hexadecimal ("&H378").
QString PortAddressText(qint32 port);

// Whether a port text names a device ("/dev/parport0") rather than an address.
bool IsDevicePath(const QString &text);

// The index of the serial port a "COMn:" name gives: n-1, with n the digit after "COM"; -1 when
// the name gives no port.
int SerialPortIndex(const QString &portNr);

// The serial device of a port name: "COMn:" is /dev/ttyS(n-1); a device path is used as it
// stands. Empty when the name gives no port.
QString SerialDevicePath(const QString &portNr);
