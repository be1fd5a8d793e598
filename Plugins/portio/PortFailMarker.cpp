#include "PortFailMarker.h"

#include "api/HostServices.h"
#include "config/SettingsStore.h"

#include <stdexcept>

namespace {
const QString PortFailedKey = QStringLiteral("PortFailed");
// The host's switch of this output, kept in the plug-in's own section.
const QString ActiveKey = QStringLiteral("Active");
} // namespace

void RunPortFailMarker(SettingsStore &store, const QString &section, const QString &caption,
                       const std::function<void()> &askForPort,
                       const std::function<PortTarget()> &target)
{
    if (store.GetSetting(section, PortFailedKey, QStringLiteral("0")) == QLatin1String("1"))
        askForPort();

    const PortTarget port = target();
    quint8 probe = 0;
    if (!port.Io->ReadPortUchar(port.Address, probe)) {
        // Init runs for every plug-in found, switched on or not, and on Linux most users have
        // no port access at all. Only a user who switched this output on is stopped by the
        // box; for an unused output the problem is a debug line.
        if (store.GetSetting(section, ActiveKey) == QLatin1String("1"))
            HostShowMessage(MessageIcon::Critical, port.Io->AccessProblem(), caption);
        else
            HostDebugLog(caption + QStringLiteral(": ")
                         + port.Io->AccessProblem().section(QLatin1Char('\n'), 0, 0));
    }

    store.SaveSetting(section, PortFailedKey, QStringLiteral("1"));
    const bool written = port.Io->WritePortUchar(port.Address, 0);
    store.SaveSetting(section, PortFailedKey, QStringLiteral("0"));
    if (!written)
        throw std::runtime_error("Portzugriff nicht möglich");
}

void PortFailureNotice::Report(const PortIO &io)
{
    if (m_reported)
        return;
    m_reported = true;
    const QString problem = io.AccessProblem();
    HostReportStatus(QStringLiteral("Plugin '%1': %2 Frames werden verworfen.")
                         .arg(m_pluginName, problem.section(QLatin1Char('\n'), 0, 0)));
    HostDebugLog(QStringLiteral("%1: port access failed, frames are dropped").arg(m_pluginName));
}
