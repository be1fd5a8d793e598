/*
 * Converts port texts between the stored form and what the backends use: hexadecimal address text,
 * the device-path test and the COM-name mapping.
 */
#include "PortNames.h"

QString PortAddressText(qint32 port)
{
    // The cast to quint32 makes a negative value print as its 32-bit pattern, so -1 becomes
    // &HFFFFFFFF.
    return QStringLiteral("&H") + QString::number(quint32(port), 16).toUpper();
}

bool IsDevicePath(const QString &text)
{
    return text.startsWith(QLatin1Char('/'));
}

int SerialPortIndex(const QString &portNr)
{
    // Only the one character after "COM" counts, as in "COM9:".
    const int number = portNr.size() > 3 ? portNr.at(3).digitValue() : -1;
    // digitValue returns -1 for a non-digit, so "COMX:" and "COM0:" both give -1, while "COM1:"
    // gives 0.
    return number < 1 ? -1 : number - 1;
}

QString SerialDevicePath(const QString &portNr)
{
    if (IsDevicePath(portNr))
        return portNr;
    const int index = SerialPortIndex(portNr);
    return index < 0 ? QString() : QStringLiteral("/dev/ttyS%1").arg(index);
}
