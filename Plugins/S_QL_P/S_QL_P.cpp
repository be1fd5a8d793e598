/*
 * Drives the display through a PC printer port. OutputToDevice writes each frame row by row to the
 * data register, clocks it through the control register, and then strobes the latch. SetClock,
 * SetStrobe, SetOE and SetData switch single lines by reading and rewriting a register. Io opens
 * the port backend through the injected factory and reopens it only when PortDevice changes. Init
 * reads the stored port text and runs the port-failure marker, and Term stores PortText again.
 */
#include "S_QL_P.h"

#include "frmConfig.h"

#include "api/NumericText.h"
#include "api/PluginSettingsSection.h"
#include "config/SettingsStore.h"
#include "dialogs/frmPortFail.h"
#include "portio/BusyPause.h"
#include "portio/InterfaceRows.h"
#include "portio/PortNames.h"
#include "util/TextNumbers.h"

#include <QApplication>

namespace {

const QString PortKey = QStringLiteral("Port");
const QString ProjectName = QStringLiteral("Standard_QL_Parallel");

// The display interface latches on the clock's edges; it needs 100 µs between them.
constexpr std::chrono::microseconds LinePause(100);

void Pause()
{
    BusyPause(LinePause);
}

} // namespace

S_QL_P::S_QL_P(QObject *parent) : S_QL_P(&OpenParallelPortIO, SystemPorts(), parent) { }

S_QL_P::S_QL_P(PortIOFactory openPort, SystemPorts systemPorts, QObject *parent)
    : QObject(parent), m_openPort(std::move(openPort)), m_systemPorts(std::move(systemPorts)),
      m_failure(ProjectName)
{ }

QString S_QL_P::PluginName() const
{
    return QStringLiteral("Standard QuarnoLEDs (Parallel)");
}

PortIO &S_QL_P::Io()
{
    // Only a device change needs a new backend. With an I/O address the register number goes with
    // each write, so a new Port keeps the backend.
    if (!m_io || m_ioDevice != PortDevice) {
        m_io = m_openPort(PortDevice);
        m_ioDevice = PortDevice;
    }
    return *m_io;
}

bool S_QL_P::ShiftRow(quint8 data, quint8 f)
{
    PortIO &io = Io();
    const quint32 c = ControlRegister();
    if (!io.WritePortUchar(DataRegister(), data) || !io.WritePortUchar(c, OutputEnable | Clock | f))
        return false;
    Pause();
    if (!io.WritePortUchar(c, OutputEnable | f))
        return false;
    Pause();
    return io.WritePortUchar(c, OutputEnable | Clock | f);
}

bool S_QL_P::OutputToDevice(const LedFrame &OutputData)
{
    PortIO &io = Io();
    const quint32 c = ControlRegister();
    // Data line 9 is driven inverted: f is 0 for a lit cell of column 18 (first pass) or 17.
    quint8 f = 1;
    bool ok = io.WritePortUchar(c, OutputEnable | Clock | DataLine9)
        && ShiftInterfaceRows(OutputData, [&](quint8 data, bool ninthLit) {
                  f = ninthLit ? 0 : 1;
                  return ShiftRow(data, f);
              });
    // The latch follows the last pulse; then output enable drops.
    ok = ok && io.WritePortUchar(c, OutputEnable | Strobe | Clock | f);
    if (ok) {
        Pause();
        ok = io.WritePortUchar(c, OutputEnable | Clock | f) && io.WritePortUchar(c, Clock | f);
    }
    // A failed write at any step is reported once with the backend.
    if (!ok)
        m_failure.Report(io);
    return ok;
}

bool S_QL_P::SwitchLine(quint32 reg, quint8 mask, bool Enable)
{
    PortIO &io = Io();
    quint8 value = 0;
    // Example: with a read value of 0x0B and mask Clock (2), Enable writes 0x09, otherwise 0x0B is
    // written back. A failed read or write is reported.
    if (!io.ReadPortUchar(reg, value)
        || !io.WritePortUchar(reg, Enable ? quint8(value & ~mask) : quint8(value | mask)))
        m_failure.Report(io);
    return false;
}

bool S_QL_P::SetClock(bool Enable)
{
    return SwitchLine(ControlRegister(), Clock, Enable);
}

bool S_QL_P::SetStrobe(bool Enable)
{
    return SwitchLine(ControlRegister(), Strobe, Enable);
}

bool S_QL_P::SetOE(bool Enable)
{
    return SwitchLine(ControlRegister(), OutputEnable, Enable);
}

bool S_QL_P::SetData(quint8 DataBit, bool Enable)
{
    if (DataBit == 9)
        return SwitchLine(ControlRegister(), DataLine9, Enable);
    if (DataBit >= 1 && DataBit <= 8)
        return SwitchLine(DataRegister(), quint8(1 << (DataBit - 1)), Enable);
    return false; // there is no such line
}

bool S_QL_P::Configure()
{
    Parallel::frmConfig dialog(PluginName(), QApplication::activeWindow());
    dialog.SetClass(this);
    dialog.exec();
    return false;
}

QString S_QL_P::PortText() const
{
    return PortDevice.isEmpty() ? PortAddressText(Port) : PortDevice;
}

bool S_QL_P::SetPortText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (IsDevicePath(trimmed)) {
        PortDevice = trimmed;
        // A ppdev device numbers its registers from 0, so Port becomes 0 and the control register
        // 2.
        Port = 0;
        return true;
    }
    if (!IsNumericText(text))
        return false;
    PortDevice.clear();
    Port = LenientInt(text);
    return true;
}

bool S_QL_P::Init(const QString &CallingAppTitle, const QString &MyFilename)
{
    m_callingAppTitle = CallingAppTitle;
    m_myFilename = MyFilename;
    SettingsStore store(m_callingAppTitle);
    const QString section = PluginSettingsSection(m_myFilename);
    const QString stored = store.GetSetting(section, PortKey, m_systemPorts.DefaultParallelPort());
    // A stored text that is neither a device path nor a number still becomes an address through
    // LenientInt, with no device.
    if (!SetPortText(stored)) {
        PortDevice.clear();
        Port = LenientInt(stored);
    }
    // The first callback asks the user for another port and takes it through SetPortText. The
    // second gives the marker the backend and the data register.
    RunPortFailMarker(
        store, section, ProjectName,
        [this] {
            frmPortFail::AskForPort(PortText(),
                                    [this](const QString &text) { return SetPortText(text); });
        },
        [this] {
            return PortTarget { &Io(), DataRegister() };
        });
    return false;
}

bool S_QL_P::Term()
{
    SettingsStore(m_callingAppTitle)
        .SaveSetting(PluginSettingsSection(m_myFilename), PortKey, PortText());
    return false;
}
