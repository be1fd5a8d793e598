#include "clsS_QL_S.h"

#include "LineSettings.h"
#include "frmConfig.h"

#include "api/HostServices.h"
#include "api/SettingsStore.h"
#include "display/ColumnBytes.h"
#include "portio/PortNames.h"

#include <QApplication>

namespace {

const QString PortNrKey = QStringLiteral("PortNr");
const QString SettingsKey = QStringLiteral("Settings");
const QString DefaultLineSettings = QStringLiteral("9600,N,8,1");
constexpr qint64 RetryIntervalMs = 1000;

} // namespace

clsS_QL_S::clsS_QL_S(QObject *parent) : QObject(parent) { }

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
    const QByteArray message = ColumnBytes(OutputData);
    // Handed to the device at once; what the device cannot take yet leaves with the events.
    if (m_port.write(message) != message.size() || !m_port.flush()
        || m_port.error() != QSerialPort::NoError) {
        Fail(QStringLiteral("Schreiben auf '%1' fehlgeschlagen (%2)")
                 .arg(m_port.portName(), m_port.errorString()));
        m_port.close();
        m_lastAttempt.start();
        return false;
    }
    return true;
}

bool clsS_QL_S::Configure()
{
    Tannglanz::frmConfig dialog(QApplication::activeWindow());
    dialog.SetClass(this);
    dialog.exec();
    return false;
}

bool clsS_QL_S::Init(const QString &CallingAppTitle, const QString &MyFilename)
{
    m_callingAppTitle = CallingAppTitle;
    m_myFilename = MyFilename;
    const SettingsStore store(m_callingAppTitle);
    const QString section = SettingsStore::PluginSection(m_myFilename);
    PortNr = store.GetSetting(section, PortNrKey, QStringLiteral("COM1:"));
    m_lineSettings = store.GetSetting(section, SettingsKey, DefaultLineSettings);
    return false;
}

bool clsS_QL_S::Term()
{
    if (m_port.isOpen()) {
        // The last frame (the dark one at shutdown) must leave before the port closes.
        m_port.waitForBytesWritten(500);
        m_port.close();
    }
    SettingsStore store(m_callingAppTitle);
    const QString section = SettingsStore::PluginSection(m_myFilename);
    store.SaveSetting(section, PortNrKey, PortNr);
    store.SaveSetting(section, SettingsKey, m_lineSettings);
    return false;
}
