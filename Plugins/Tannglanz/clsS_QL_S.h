#pragma once

#include "display/LedFrame.h"
#include "portio/SystemPorts.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

// The fairy-lights output: every frame as 18 bytes, one per column, over a serial line to a
// light controller. The port is opened by the first frame. A port that cannot be opened or
// written costs the frame; it is tried again at most once a second, so an unplugged adapter
// neither stalls the player nor floods it with errors. Frames that come faster than the line
// carries them (about 53 a second at 9600 baud) are not queued: while one is on its way, only
// the newest waits, and it follows once the line has carried the one before.
class clsS_QL_S : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString PortNr MEMBER PortNr)

public:
    explicit clsS_QL_S(QObject *parent = nullptr);

    QString PortNr = QStringLiteral("COM1:");

    // The serial ports the computer has; a new installation starts with the first of them.
    const SystemPorts &Ports() const { return m_systemPorts; }

    Q_INVOKABLE QString PluginName() const;
    Q_INVOKABLE bool OutputToDevice(const LedFrame &OutputData);
    Q_INVOKABLE bool Configure();
    Q_INVOKABLE bool Init(const QString &CallingAppTitle, const QString &MyFilename);
    Q_INVOKABLE bool Term();

private:
    bool OpenPort();
    void Fail(const QString &what);
    // Writes the waiting frame unless the one before is still on its way.
    void WriteNewest();
    // Bytes not yet carried by the line: in the port object and in the driver's output queue.
    qint64 QueuedBytes() const;
    void WriteFailed(QSerialPort::SerialPortError error);

    SystemPorts m_systemPorts;
    QString m_callingAppTitle;
    QString m_myFilename;
    // Speed, parity, data and stop bits as "9600,N,8,1".
    QString m_lineSettings;
    QSerialPort m_port;
    QByteArray m_newest; // the message of the frame waiting for the line, empty for none
    QTimer m_lineFree; // single shot: when the bytes queued now should have left
    QElapsedTimer m_lastAttempt;
    bool m_failureReported = false;
};
