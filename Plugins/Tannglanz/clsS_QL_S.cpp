#include "clsS_QL_S.h"

#include "LineSettings.h"
#include "frmConfig.h"

#include "api/HostServices.h"
#include "api/PluginSettingsSection.h"
#include "config/SettingsStore.h"
#include "display/ColumnBytes.h"
#include "portio/PortNames.h"

#include <QApplication>

#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <utility>

namespace {

const QString PortNrKey = QStringLiteral("PortNr");
const QString SettingsKey = QStringLiteral("Settings");
const QString DefaultLineSettings = QStringLiteral("9600,N,8,1");
constexpr qint64 RetryIntervalMs = 1000;
// Start bit, eight data bits and a stop bit: what one byte takes on the line.
constexpr qint64 BitsPerByte = 10;

} // namespace

clsS_QL_S::clsS_QL_S(QObject *parent) : QObject(parent)
{
    m_lineFree.setSingleShot(true);
    connect(&m_lineFree, &QTimer::timeout, this, &clsS_QL_S::WriteNewest);
    connect(&m_port, &QSerialPort::errorOccurred, this, &clsS_QL_S::WriteFailed);
}

QString clsS_QL_S::PluginName() const
{
    return QStringLiteral("Tannglanz");
}

bool clsS_QL_S::OpenPort()
{
    if (m_port.isOpen())
        return true;
    if (m_lastAttempt.isValid() && m_lastAttempt.elapsed() < RetryIntervalMs)
        return false;
    m_lastAttempt.start();
    m_port.setPortName(SerialDevicePath(PortNr));
    ApplyLineSettings(m_port, m_lineSettings);
    if (m_port.open(QIODevice::WriteOnly)) {
        ApplyLineSettings(m_port, m_lineSettings);
        return true;
    }
    Fail(QStringLiteral("Port '%1' kann nicht geöffnet werden (%2)")
             .arg(m_port.portName(), m_port.errorString()));
    return false;
}

void clsS_QL_S::Fail(const QString &what)
{
    m_port.clearError();
    if (m_failureReported)
        return;
    m_failureReported = true;
    HostReportStatus(QStringLiteral("Plugin 'Tannglanz': %1. Frames werden verworfen, bis der "
                                    "Port wieder bereitsteht.")
                         .arg(what));
    HostDebugLog(QStringLiteral("Tannglanz: serial port %1 failed, frames are dropped")
                     .arg(m_port.portName()));
}

bool clsS_QL_S::OutputToDevice(const LedFrame &OutputData)
{
    if (!OpenPort())
        return false;
    // A frame that finds the line busy replaces the one waiting: frames queued behind each
    // other would put the lights ever further behind, until the driver refuses more bytes.
    m_newest = ColumnBytes(OutputData);
    WriteNewest();
    return true;
}

void clsS_QL_S::WriteNewest()
{
    if (m_newest.isEmpty() || !m_port.isOpen())
        return;
    const qint64 queued = QueuedBytes();
    if (queued > 0) {
        if (!m_lineFree.isActive())
            m_lineFree.start(
                int(queued * BitsPerByte * 1000 / std::max<qint64>(m_port.baudRate(), 1)) + 1);
        return;
    }
    // Leaves with the events, as soon as the device takes it, so the player never waits for
    // the line; errors come through errorOccurred.
    m_port.write(std::exchange(m_newest, {}));
}

qint64 clsS_QL_S::QueuedBytes() const
{
    int driverQueue = 0;
    if (::ioctl(int(m_port.handle()), TIOCOUTQ, &driverQueue) != 0)
        driverQueue = 0;
    return m_port.bytesToWrite() + driverQueue;
}

void clsS_QL_S::WriteFailed(QSerialPort::SerialPortError error)
{
    // OpenPort handles its own failures. A device that cannot take bytes yet is no error: the
    // port object writes only when the device is ready.
    if (!m_port.isOpen()
        || (error != QSerialPort::WriteError && error != QSerialPort::ResourceError))
        return;
    Fail(QStringLiteral("Schreiben auf '%1' fehlgeschlagen (%2)")
             .arg(m_port.portName(), m_port.errorString()));
    // Output still queued would hold up closing until the line had carried it.
    ::tcflush(int(m_port.handle()), TCOFLUSH);
    m_port.close();
    m_newest.clear();
    m_lastAttempt.start();
}

bool clsS_QL_S::Configure()
{
    Tannglanz::frmConfig dialog(PluginName(), QApplication::activeWindow());
    dialog.SetClass(this);
    dialog.exec();
    return false;
}

bool clsS_QL_S::Init(const QString &CallingAppTitle, const QString &MyFilename)
{
    m_callingAppTitle = CallingAppTitle;
    m_myFilename = MyFilename;
    const SettingsStore store(m_callingAppTitle);
    const QString section = PluginSettingsSection(m_myFilename);
    PortNr = store.GetSetting(section, PortNrKey, m_systemPorts.DefaultSerialPort());
    m_lineSettings = store.GetSetting(section, SettingsKey, DefaultLineSettings);
    return false;
}

bool clsS_QL_S::Term()
{
    if (m_port.isOpen()) {
        // The last frame (the dark one at shutdown) must leave before the port closes, also
        // when it is still waiting for the line.
        m_lineFree.stop();
        if (!m_newest.isEmpty())
            m_port.write(std::exchange(m_newest, {}));
        m_port.waitForBytesWritten(500);
        m_port.close();
    }
    SettingsStore store(m_callingAppTitle);
    const QString section = PluginSettingsSection(m_myFilename);
    store.SaveSetting(section, PortNrKey, PortNr);
    store.SaveSetting(section, SettingsKey, m_lineSettings);
    return false;
}
