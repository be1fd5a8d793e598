#pragma once

#include "display/LedFrame.h"
#include "portio/PortFailMarker.h"
#include "portio/PortIO.h"
#include "portio/SystemPorts.h"

#include <QObject>
#include <QString>

// The serial-port output: drives the display through a serial-to-parallel adapter by toggling
// the serial port's lines, one 16-bit word per new state of the interface's twelve lines. The
// word goes out bit by bit on the break level of the transmit line, each bit clocked by DTR,
// and is latched by a pulse on RTS.
//
// For a "COMn:" port the lines are switched in the UART's registers at Port through /dev/port;
// for a port given as a device path ("/dev/ttyUSB0") through the tty's own line controls.
class clsS_QL_S : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 Port MEMBER Port)
    Q_PROPERTY(QString PortNr MEMBER PortNr)

public:
    explicit clsS_QL_S(QObject *parent = nullptr);
    // With a factory of its own for the line backend and the system's ports found elsewhere
    // (tests and benchmarks).
    explicit clsS_QL_S(PortIOFactory openPort, SystemPorts systemPorts = SystemPorts(),
                       QObject *parent = nullptr);
    ~clsS_QL_S() override;

    qint32 Port = 0x3F8;
    QString PortNr = QStringLiteral("COM1:");

    // The adapter word of a data byte and the four control lines of the printer-port output.
    static quint16 AdapterWord(qint32 Data, qint32 control);

    // The serial ports the computer has; a new installation starts with the first of them.
    const SystemPorts &Ports() const { return m_systemPorts; }

    Q_INVOKABLE void TransmitSerial(qint32 Data, qint32 control);
    // Claims the serial device named by lpDef: its handle, or -1.
    Q_INVOKABLE qint16 OpenPort(const QString &lpDef);
    // Releases a handle of OpenPort: -1 (True) on success, 0 on failure.
    Q_INVOKABLE qint16 ClosePort(qint16 nCid);
    Q_INVOKABLE QString PluginName() const;
    Q_INVOKABLE bool OutputToDevice(const LedFrame &OutputData);
    Q_INVOKABLE bool Configure();
    Q_INVOKABLE bool Init(const QString &CallingAppTitle, const QString &MyFilename);
    Q_INVOKABLE bool Term();

private:
    PortIO &Io();
    // Shifts one word out; false when a line could not be switched.
    bool Transmit(quint16 word);

    PortIOFactory m_openPort;
    SystemPorts m_systemPorts;
    std::shared_ptr<PortIO> m_io;
    // The device whose own line controls are used; empty for the UART registers. Fixed at Init,
    // as the device is claimed once.
    QString m_linesDevice;
    qint16 m_handle = 0;
    QString m_callingAppTitle;
    QString m_myFilename;
    PortFailureNotice m_failure;
};
