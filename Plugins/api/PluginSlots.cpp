/*
 * Keeps the player's plug-in slots in the global Plugins list and links them to the host's frame
 * output. FindPluginSlots loads the plug-ins. InstallPluginSlots fills slot 0, calls Init on the
 * rest, reads each slot's "Active" key into Config.PluginActive and installs slotOutput as the
 * sink. StopPluginSlots saves the keys, calls Term, detaches the sink and empties the list, so it
 * only makes sense after InstallPluginSlots. In between, slotOutput remembers which slots were
 * given frames, so Standby reaches only those, and it counts output failures per slot.
 */
#include "PluginSlots.h"

#include "HostServices.h"
#include "api/PluginSettingsSection.h"
#include "config/SettingsStore.h"

#include "display/modQuarnoleds.h"
#include "log/DebugLog.h"

#include <QHash>
#include <QSet>

PluginSlots Plugins;

namespace {

// The same key name that the port plug-ins read in their own section to learn whether their output
// is switched on.
const QString ActiveKey = QStringLiteral("Active");

// Names the plug-in, the member that failed and the plug-in's own error text. It serves both the
// status reports and the Init problem report.
QString FailureText(const PluginSlot &slot, const char *member, const QString &error)
{
    return QStringLiteral("Plugin '%1': Fehler in %2 (%3)")
        .arg(slot.DisplayName, QLatin1String(member), error);
}

void ReportFailure(const PluginSlot &slot, const char *member, const QString &error)
{
    HostReportStatus(FailureText(slot, member, error));
}

// Delivers frames to the slots' plug-ins. A plug-in that fails is reported when it first fails
// and then only counted, so one that throws on every frame cannot bury the user in news; the
// count is logged at shutdown.
class SlotOutput : public PluginSink
{
public:
    // The highest slot index: 0 when only the simulation is there, -1 once the list has been
    // cleared.
    int UpperSlot() const override { return int(Plugins.size()) - 1; }

    void OutputToDevice(int slot, const LedFrame &frame) override
    {
        const PluginSlot &target = Plugins[slot];
        // Marked before the call, so a slot whose output fails still gets the dark frame and
        // Standby when it is switched off.
        m_fed.insert(slot);
        QString error;
        if (target.Instance->OutputToDevice(frame, &error))
            return;
        // The post-increment compares the old count, so only the first failure (count 0) is
        // reported. For example, three failures give one report and leave 3 for LogFailures.
        if (m_failures[slot]++ == 0)
            HostReportStatus(
                QStringLiteral("Plugin '%1': Fehler bei der Ausgabe (%2). Weitere Fehler "
                               "werden nur gezählt.")
                    .arg(target.DisplayName, error));
    }

    void LogFailures()
    {
        // A count whose slot is no longer in Plugins is dropped without a log line.
        for (auto it = m_failures.cbegin(); it != m_failures.cend(); ++it)
            if (it.key() < Plugins.size())
                DebugLog(QStringLiteral("Plugin '%1' failed in OutputToDevice %2 times")
                             .arg(Plugins[it.key()].DisplayName)
                             .arg(it.value()));
        // Cleared so that a later start begins at zero and reports each plug-in's first failure
        // again.
        m_failures.clear();
    }

    // Tells the plug-ins that got frames and whose output is now switched off (by their slot
    // or by the player's output switch), or every one that got frames: a dark frame, so that a
    // device that keeps its last picture goes dark, then Standby.
    void StandbyFed(bool onlySwitchedOff)
    {
        // The iterator is advanced by hand because erase returns the next element; incrementing an
        // erased iterator would be invalid.
        for (auto it = m_fed.begin(); it != m_fed.end();) {
            const int slot = *it;
            // With onlySwitchedOff, a slot is skipped and stays fed only while the global output
            // switch is on and its own PluginActive entry exists and is set. A slot past the end
            // of PluginActive counts as switched off.
            if (onlySwitchedOff && Config.OutputEnabled && slot < Config.PluginActive.size()
                && Config.PluginActive[slot]) {
                ++it;
                continue;
            }
            // Removed before the calls, so each switching off sends the dark frame and Standby
            // once. The next frame through OutputToDevice marks the slot fed again.
            it = m_fed.erase(it);
            PluginInstance &plugin = *Plugins[slot].Instance;
            QString error;
            // These failures are reported every time rather than counted.
            if (!plugin.OutputToDevice(LedFrame {}, &error))
                ReportFailure(Plugins[slot], "OutputToDevice", error);
            if (!plugin.Standby(&error))
                ReportFailure(Plugins[slot], "Standby", error);
        }
    }

    // Called at shutdown so that no slot index outlives the list it pointed into.
    void ForgetFedSlots() { m_fed.clear(); }

private:
    // Failures per slot index since the last LogFailures; only the first one of each slot reached
    // the status bar.
    QHash<int, qint64> m_failures;
    QSet<int> m_fed; // slots given a frame since they were last switched off
};

// The only sink object; InstallPluginSlots hands its address to SetPluginSink and StopPluginSlots
// withdraws it.
SlotOutput slotOutput;

} // namespace

void FindPluginSlots(const QString &programFolder)
{
    LoadPlugins(Plugins, PluginFilePattern(programFolder));
}

void InstallPluginSlots()
{
    SettingsStore store(AppTitle);
    // Slot 0 gets the simulation's names and no plug-in object, which is why every Init, Term and
    // Configure below starts at index 1.
    Plugins[0] = { SimulationDisplayName, SimulationFileName, nullptr, SimulationFileName };
    const QString simulationSection = PluginSettingsSection(SimulationFileName);
    // The default "-1" tells a missing key apart from a stored "0", so the simulation is switched
    // on only when the key has never been written.
    if (store.GetSetting(simulationSection, ActiveKey, QStringLiteral("-1")) == QLatin1String("-1"))
        store.SaveSetting(simulationSection, ActiveKey, QStringLiteral("1"));

    // The configuration file stores both lists by slot index; values it held are kept.
    Config.PluginNames.resize(Plugins.size());
    // resize keeps the entries loaded from the configuration, adds false for new slots and drops
    // entries beyond the plug-in count.
    Config.PluginActive.resize(Plugins.size(), false);
    for (qsizetype i = 0; i < Plugins.size(); ++i) {
        const PluginSlot &slot = Plugins[i];
        // Only the exact text "1" counts as active. A "0" or a missing key does not clear an entry
        // that the configuration already set to true.
        const bool active = store.GetSetting(PluginSettingsSection(slot.FileName), ActiveKey)
            == QLatin1String("1");
        QString error;
        // A plug-in whose Init fails keeps its slot and name; whether it is active decides how the
        // problem is reported.
        if (i >= 1 && !slot.Instance->Init(AppTitle, slot.FileName, &error))
            HostReportOutputProblem(active, FailureText(slot, "Init", error));
        Config.PluginNames[i] = slot.DisplayName;
        if (active)
            Config.PluginActive[i] = true;
    }
    // Installed last, once both Config lists match Plugins in size.
    SetPluginSink(&slotOutput);
}

void StopPluginSlots()
{
    SettingsStore store(AppTitle);
    for (qsizetype i = 0; i < Plugins.size(); ++i) {
        const PluginSlot &slot = Plugins[i];
        // A slot without a PluginActive entry is saved as "0".
        const bool active = i < Config.PluginActive.size() && Config.PluginActive[i];
        store.SaveSetting(PluginSettingsSection(slot.FileName), ActiveKey,
                          active ? QStringLiteral("1") : QStringLiteral("0"));
        QString error;
        if (i >= 1 && !slot.Instance->Term(&error))
            ReportFailure(slot, "Term", error);
    }
    // The sink is detached before the list is cleared, so no later frame reaches a released
    // plug-in.
    SetPluginSink(nullptr);
    slotOutput.LogFailures();
    slotOutput.ForgetFedSlots();
    Plugins.clear();
}

void StandbySwitchedOffSlots()
{
    slotOutput.StandbyFed(true);
}

void StandbyAllSlots()
{
    slotOutput.StandbyFed(false);
}

void ConfigurePlugin(int slot)
{
    // Slot 0 (the simulation) and a negative index such as -1 (nothing selected) only get the
    // note.
    if (slot < 1) {
        ShowMessage(MessageIcon::Information,
                    QStringLiteral("Keine weiteren Einstellungen nötig."));
        return;
    }
    // An index past the list does nothing.
    if (slot >= Plugins.size())
        return;
    QString error;
    if (!Plugins[slot].Instance->Configure(&error))
        ReportFailure(Plugins[slot], "Configure", error);
}

void SendTestLine(TestLine line, bool state, int dataLine)
{
    // Starts at 1 and stops at the shorter of Plugins and PluginActive, so neither list is read
    // out of range.
    for (qsizetype i = 1; i < Plugins.size() && i < Config.PluginActive.size(); ++i) {
        if (!Config.PluginActive[i] || !Plugins[i].Instance)
            continue;
        PluginInstance &plugin = *Plugins[i].Instance;
        switch (line) {
        case TestLine::Data:
            // dataLine is narrowed to a byte, and the results of the set calls are not checked.
            plugin.SetData(quint8(dataLine), state);
            break;
        case TestLine::Clock:
            plugin.SetClock(state);
            break;
        case TestLine::Strobe:
            plugin.SetStrobe(state);
            break;
        case TestLine::OE:
            plugin.SetOE(state);
            break;
        }
    }
}
