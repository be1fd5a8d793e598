#pragma once

#include "display/LedFrame.h"
#include "portio/PortFailMarker.h"
#include "portio/PortIO.h"
#include "portio/SystemPorts.h"

#include <QObject>
#include <QString>

// The printer-port output: clocks every frame into the display over the data register (data
// lines 1..8) and the control register (data line 9, clock, strobe, output enable) of a PC
// printer port, and switches single lines for the settings dialog's line test.
//
// The port is an I/O address (Port) reached through /dev/port, or a ppdev device (PortDevice,
// "/dev/parport0") whose registers are numbered from 0; the "Port" setting holds either.
class S_QL_P : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 Port MEMBER Port)
    Q_PROPERTY(QString PortDevice MEMBER PortDevice)

public:
    // Register values of the control register's lines.
    static constexpr quint8 DataLine9 = 1;
    static constexpr quint8 Clock = 2;
    static constexpr quint8 Strobe = 4;
    static constexpr quint8 OutputEnable = 8;

    explicit S_QL_P(QObject *parent = nullptr);
    // With a factory of its own for the port backend and the system's ports found elsewhere
    // (tests and benchmarks).
    explicit S_QL_P(PortIOFactory openPort, SystemPorts systemPorts = SystemPorts(),
                    QObject *parent = nullptr);

    qint32 Port = 0x378;
    QString PortDevice;

    Q_INVOKABLE bool SetStrobe(bool Enable);
    Q_INVOKABLE QString PluginName() const;
    Q_INVOKABLE bool OutputToDevice(const LedFrame &OutputData);
    Q_INVOKABLE bool SetClock(bool Enable);
    Q_INVOKABLE bool SetOE(bool Enable);
    Q_INVOKABLE bool SetData(quint8 DataBit, bool Enable);
    Q_INVOKABLE bool Configure();
    Q_INVOKABLE bool Init(const QString &CallingAppTitle, const QString &MyFilename);
    Q_INVOKABLE bool Term();

    // The port as shown and stored: the device path, or "&H" and the address in hexadecimal.
    QString PortText() const;
    // Takes a port text: a device path, or a number ("&H" for hexadecimal). False for other text.
    bool SetPortText(const QString &text);

    // The printer ports the computer has; a new installation starts with the first of them.
    const SystemPorts &Ports() const { return m_systemPorts; }

private:
    // The backend for the current port setting, made anew when the device changed.
    PortIO &Io();
    quint32 DataRegister() const { return quint32(Port); }
    quint32 ControlRegister() const { return quint32(Port) + 2; }
    // One test line: Enable clears the bits of mask in the register, otherwise sets them.
    bool SwitchLine(quint32 reg, quint8 mask, bool Enable);
    // One row of a pass: the data byte, then a clock pulse with data line 9 at f.
    bool ShiftRow(quint8 data, quint8 f);

    PortIOFactory m_openPort;
    SystemPorts m_systemPorts;
    std::shared_ptr<PortIO> m_io;
    QString m_ioDevice;
    QString m_callingAppTitle;
    QString m_myFilename;
    PortFailureNotice m_failure;
};
