#pragma once

#include <QString>
#include <QStringList>

// The ports this computer has, found by their device files under /dev: serial adapters
// (ttyUSB*, ttyACM*), the UARTs the kernel detected (ttyS*) and ppdev printer ports
// (parport*). Everything is looked up under a root folder, so tests lay out fake device files
// in a folder of their own.
class SystemPorts
{
public:
    explicit SystemPorts(QString root = QStringLiteral("/"));

    // Device paths of the serial ports: USB adapters, then USB modems, then UARTs, each kind in
    // the order of its numbers. A ttyS* device that the kernel reserved without finding a UART
    // behind it is left out.
    QStringList SerialPorts() const;
    // Device paths of the printer ports, in the order of their numbers.
    QStringList ParallelPorts() const;

    // The port a new installation starts with: the first port found, or the first classic one
    // ("COM1:", "&H378") when the system has none.
    QString DefaultSerialPort() const;
    QString DefaultParallelPort() const;

private:
    // The devices named prefix and a number, in the order of the numbers.
    QStringList Devices(const QString &prefix) const;
    bool HasUart(const QString &path) const;

    QString m_root;
};

// The entries of a serial-port list: the system's ports, then "COM1:" to "COM9:" without
// "COM7:". A current port that is a device path but not among them (a pseudo-terminal, an
// unplugged adapter) is added last, so confirming the list keeps it.
QStringList SerialPortChoices(const QStringList &systemPorts, const QString &current);

// The entries of a printer-port list: the system's ppdev devices, then the classic addresses.
QStringList ParallelPortChoices(const QStringList &systemPorts);
