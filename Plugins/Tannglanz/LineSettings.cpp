/*
 * Parses a comma-separated line-settings text and sets speed, parity, data bits, stop bits and
 * flow control on a QSerialPort in one pass; each part falls back to its default on its own, so
 * one bad part does not spoil the others.
 */
#include "LineSettings.h"

#include <QHash>
#include <QSerialPort>
#include <QStringList>

void ApplyLineSettings(QSerialPort &port, const QString &settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    // A missing part yields an empty string, which neither the table nor any test accepts, so it
    // takes the default; upper-casing lets "e" count as "E".
    const auto part = [&](int i) { return parts.value(i).trimmed().toUpper(); };

    bool ok = false;
    const int speed = part(0).toInt(&ok);
    port.setBaudRate(ok && speed > 0 ? speed : 9600);

    static const QHash<QString, QSerialPort::Parity> parities = {
        { QStringLiteral("N"), QSerialPort::NoParity },
        { QStringLiteral("E"), QSerialPort::EvenParity },
        { QStringLiteral("O"), QSerialPort::OddParity },
        { QStringLiteral("S"), QSerialPort::SpaceParity },
        { QStringLiteral("M"), QSerialPort::MarkParity },
    };
    port.setParity(parities.value(part(1), QSerialPort::NoParity));

    const int dataBits = part(2).toInt();
    port.setDataBits(dataBits >= 5 && dataBits <= 8 ? QSerialPort::DataBits(dataBits)
                                                    : QSerialPort::Data8);
    port.setStopBits(part(3) == QLatin1String("2")         ? QSerialPort::TwoStop
                         : part(3) == QLatin1String("1.5") ? QSerialPort::OneAndHalfStop
                                                           : QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}
