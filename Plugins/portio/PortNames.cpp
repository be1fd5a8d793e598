#include "PortNames.h"

QString PortAddressText(qint32 port)
{
    return QStringLiteral("&H") + QString::number(quint32(port), 16).toUpper();
}

bool IsDevicePath(const QString &text)
{
    return text.startsWith(QLatin1Char('/'));
}

QString SerialDevicePath(const QString &portNr)
{
    if (IsDevicePath(portNr))
        return portNr;
    // Only the one character after "COM" counts, as in "COM9:".
    const int number = portNr.size() > 3 ? portNr.at(3).digitValue() : -1;
    if (number < 1)
        return {};
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}
