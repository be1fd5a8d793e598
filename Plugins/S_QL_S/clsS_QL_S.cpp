#include "clsS_QL_S.h"

#include "frmConfig.h"

#include "api/NumericText.h"
#include "api/PluginSettingsSection.h"
#include "config/SettingsStore.h"
#include "dialogs/frmPortFail.h"
#include "portio/InterfaceRows.h"
#include "portio/PortNames.h"
#include "util/TextNumbers.h"

#include <QApplication>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const QString PortKey = QStringLiteral("Port");
const QString PortNrKey = QStringLiteral("PortNr");
const QString ProjectName = QStringLiteral("Standard_QL_Seriell");

// UART registers relative to Port, and their values.
constexpr quint32 LineControl = 3;
constexpr quint32 ModemControl = 4;
constexpr quint8 Break = 64;
constexpr quint8 Dtr = 1;
constexpr quint8 Rts = 2;

// Lines of the printer-port output's control register as the adapter takes them.
constexpr qint32 OutputEnable = 8;
constexpr qint32 Strobe = 4;
constexpr qint32 Clock = 2;

} // namespace

clsS_QL_S::clsS_QL_S(QObject *parent)
    : clsS_QL_S([this](const QString &device) { return OpenSerialLinesPortIO(device, Port); },
                SystemPorts(), parent)
{ }

clsS_QL_S::clsS_QL_S(PortIOFactory openPort, SystemPorts systemPorts, QObject *parent)
    : QObject(parent), m_openPort(std::move(openPort)), m_systemPorts(std::move(systemPorts)),
      m_failure(ProjectName)
{ }

clsS_QL_S::~clsS_QL_S()
{
    // The backend may refer to Port; it goes first.
    m_io.reset();
}

QString clsS_QL_S::PluginName() const
{
    return QStringLiteral("Standard QuarnoLEDs (Seriell)");
}

PortIO &clsS_QL_S::Io()
{
    if (!m_io)
        m_io = m_openPort(m_linesDevice);
    return *m_io;
}

quint16 clsS_QL_S::AdapterWord(qint32 Data, qint32 control)
{
    return quint16((control & 1) | ((Data & 0xFF) << 1) | (((control / 2) & 7) << 9));
}

bool clsS_QL_S::Transmit(quint16 word)
{
    // The adapter samples the break level on DTR's rising edge. There is no pause: the lines
    // change no faster than the port takes the writes, which is what the adapter is built for.
    PortIO &io = Io();
    const quint32 lcr = quint32(Port) + LineControl;
    const quint32 mcr = quint32(Port) + ModemControl;
    for (int bit = 15; bit >= 0; --bit) {
        if (!io.WritePortUchar(mcr, 0) || !io.WritePortUchar(lcr, (word >> bit) & 1 ? Break : 0)
            || !io.WritePortUchar(mcr, Dtr))
            return false;
    }
    return io.WritePortUchar(mcr, Rts) && io.WritePortUchar(mcr, 0);
}

void clsS_QL_S::TransmitSerial(qint32 Data, qint32 control)
{
    if (!Transmit(AdapterWord(Data, control)))
        m_failure.Report(Io());
}

qint16 clsS_QL_S::OpenPort(const QString &lpDef)
{
    const QString path = SerialDevicePath(IsDevicePath(lpDef) ? lpDef : lpDef.left(4));
    if (path.isEmpty())
        return -1;
    const int fd
        = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fd > 32767) {
        ::close(fd);
        return -1;
    }
    // Other programs cannot open the device while it is claimed (root excepted).
    ::ioctl(fd, TIOCEXCL);
    return qint16(fd);
}

qint16 clsS_QL_S::ClosePort(qint16 nCid)
{
    if (nCid < 0)
        return 0;
    return ::close(nCid) == 0 ? -1 : 0;
}

bool clsS_QL_S::OutputToDevice(const LedFrame &OutputData)
{
    if (m_handle == 0)
        m_handle = OpenPort(PortNr);
    // Here the ninth line is 1 for a lit cell; the clock rises and falls once per row with
    // output enable held, and the strobe latches the frame after the last row.
    const bool ok = ShiftInterfaceRows(OutputData,
                                       [this](quint8 data, bool ninthLit) {
                                           const qint32 f = ninthLit ? 1 : 0;
                                           const qint32 base = OutputEnable + f;
                                           return Transmit(AdapterWord(data, base))
                                               && Transmit(AdapterWord(data, base + Clock))
                                               && Transmit(AdapterWord(data, base));
                                       })
        && Transmit(AdapterWord(0, OutputEnable + Strobe))
        && Transmit(AdapterWord(0, OutputEnable));
    if (!ok)
        m_failure.Report(Io());
    return ok;
}

bool clsS_QL_S::Configure()
{
    Serial::frmConfig dialog(PluginName(), QApplication::activeWindow());
    dialog.SetClass(this);
    dialog.exec();
    return false;
}

bool clsS_QL_S::Init(const QString &CallingAppTitle, const QString &MyFilename)
{
    m_callingAppTitle = CallingAppTitle;
    m_myFilename = MyFilename;
    SettingsStore store(m_callingAppTitle);
    const QString section = PluginSettingsSection(m_myFilename);
    Port = LenientInt(store.GetSetting(section, PortKey, QStringLiteral("&H3F8")));
    PortNr = store.GetSetting(section, PortNrKey, m_systemPorts.DefaultSerialPort());
    m_linesDevice = IsDevicePath(PortNr) ? PortNr : QString();
    m_io.reset();
    RunPortFailMarker(
        store, section, ProjectName,
        [this] {
            frmPortFail::AskForPort(PortAddressText(Port), [this](const QString &text) {
                if (!IsNumericText(text))
                    return false;
                Port = LenientInt(text);
                return true;
            });
        },
        [this] {
            return PortTarget { &Io(), quint32(Port) };
        });
    return false;
}

bool clsS_QL_S::Term()
{
    if (m_handle != 0) {
        ClosePort(m_handle);
        m_handle = 0;
    }
    SettingsStore store(m_callingAppTitle);
    const QString section = PluginSettingsSection(m_myFilename);
    store.SaveSetting(section, PortKey, PortAddressText(Port));
    store.SaveSetting(section, PortNrKey, PortNr);
    return false;
}
