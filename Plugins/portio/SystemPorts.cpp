#include "SystemPorts.h"

#include "PortNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

SystemPorts::SystemPorts(QString root) : m_root(std::move(root)) { }

QStringList SystemPorts::Devices(const QString &prefix) const
{
    const QDir dev(QDir(m_root).filePath(QStringLiteral("dev")));
    const QRegularExpression pattern(QStringLiteral("^%1(\\d+)$").arg(prefix));
    QList<std::pair<int, QString>> found;
    for (const QString &name : dev.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            found.append({ match.captured(1).toInt(), dev.filePath(name) });
    }
    std::sort(found.begin(), found.end());
    QStringList paths;
    for (const auto &[number, path] : found)
        paths.append(path);
    return paths;
}

bool SystemPorts::HasUart(const QString &path) const
{
    // The kernel makes a ttyS* device for every UART slot it reserves; sysfs tells the UART's
    // type, 0 where none was found. Without sysfs the device is taken as it is.
    QFile type(QDir(m_root).filePath(
        QStringLiteral("sys/class/tty/%1/type").arg(QFileInfo(path).fileName())));
    if (!type.open(QIODevice::ReadOnly))
        return true;
    return type.readAll().trimmed() != "0";
}

QStringList SystemPorts::SerialPorts() const
{
    QStringList ports = Devices(QStringLiteral("ttyUSB")) + Devices(QStringLiteral("ttyACM"));
    for (const QString &uart : Devices(QStringLiteral("ttyS")))
        if (HasUart(uart))
            ports.append(uart);
    return ports;
}

QStringList SystemPorts::ParallelPorts() const
{
    return Devices(QStringLiteral("parport"));
}

QString SystemPorts::DefaultSerialPort() const
{
    const QStringList ports = SerialPorts();
    return ports.isEmpty() ? QStringLiteral("COM1:") : ports.first();
}

QString SystemPorts::DefaultParallelPort() const
{
    const QStringList ports = ParallelPorts();
    return ports.isEmpty() ? PortAddressText(0x378) : ports.first();
}

QStringList SerialPortChoices(const QStringList &systemPorts, const QString &current)
{
    QStringList choices = systemPorts;
    for (const char *name :
         { "COM1:", "COM2:", "COM3:", "COM4:", "COM5:", "COM6:", "COM8:", "COM9:" })
        choices.append(QLatin1String(name));
    if (IsDevicePath(current) && !choices.contains(current))
        choices.append(current);
    return choices;
}

QStringList ParallelPortChoices(const QStringList &systemPorts)
{
    return systemPorts
        + QStringList { PortAddressText(0x378), PortAddressText(0x278), PortAddressText(0x3BC) };
}
