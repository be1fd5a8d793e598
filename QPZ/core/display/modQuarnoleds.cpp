/*
 * Holds the shared frame buffers and routes each delivery. OutputFrame holds frames back in UDP
 * mode and runs a pending transition first. It then records the frame as LastFrame and tells the
 * listeners. Next it hands the frame to the simulation (slot 0) and each active plug-in slot, then
 * clears it.
 */
#include "display/modQuarnoleds.h"

#include "config/ConfigRecord.h"
#include "display/Transitions.h"

#include <vector>

LedFrame CurrentFrame;
LedFrame LastFrame;
bool TransitionPending = false;
quint8 TransitionType = 0;
LedFrame ProducersFrame;
bool UdpInputHandedBack = false;

namespace {
SimulationSink *simulationSink = nullptr;
PluginSink *pluginSink = nullptr;
std::vector<std::pair<const void *, std::function<void(const LedFrame &)>>> frameListeners;

bool SlotActive(int slot)
{
    // Slots past the end of PluginActive count as inactive.
    return slot < Config.PluginActive.size() && Config.PluginActive[slot];
}
} // namespace

void SetSimulationSink(SimulationSink *sink)
{
    simulationSink = sink;
}

void SetPluginSink(PluginSink *sink)
{
    pluginSink = sink;
}

void SetFrameListener(std::function<void(const LedFrame &)> listener, const void *owner)
{
    // Removing the owner's old entry first keeps one listener per owner, the null owner included.
    std::erase_if(frameListeners, [owner](const auto &entry) { return entry.first == owner; });
    if (listener)
        frameListeners.emplace_back(owner, std::move(listener));
}

void OutputFrame(bool Force, bool Keep)
{
    if (Config.InputMode == InputModeNames[1] && !Force && !UdpInputHandedBack) {
        // Cleared as after a delivery, so that the next picture starts clean and the one kept
        // is the producer's own, not the sum of all it drew while held back.
        ProducersFrame = CurrentFrame;
        if (!Keep)
            CurrentFrame.Clear();
        return;
    }

    if (TransitionPending) {
        // Cleared first: the transition's own steps come back through here and must deliver.
        TransitionPending = false;
        // RunTransition re-enters OutputFrame for each step, then restores the target, which this
        // call delivers.
        RunTransition(TransitionType);
    }

    LastFrame = CurrentFrame;
    // Forced frames do not replace the producers' picture.
    if (!Force)
        ProducersFrame = CurrentFrame;
    for (const auto &[owner, listener] : frameListeners)
        listener(LastFrame);
    if (!Config.OutputEnabled)
        return;

    // Without a plug-in sink, only slot 0, the simulation, is considered.
    const int upperSlot = pluginSink ? pluginSink->UpperSlot() : 0;
    for (int slot = 0; slot <= upperSlot; ++slot) {
        if (!SlotActive(slot))
            continue;
        if (slot == 0) {
            if (simulationSink && simulationSink->IsShowing())
                simulationSink->ShowFrame(CurrentFrame);
        } else {
            pluginSink->OutputToDevice(slot, CurrentFrame);
        }
    }

    if (!Keep)
        CurrentFrame.Clear();
}

void ToggleCell(int cellIndex)
{
    if (cellIndex < 0 || cellIndex >= LedFrame::Columns * LedFrame::Rows)
        return;
    // Cells run down each column: cell 9 is column 2, row 2.
    const int column = cellIndex / 8 + 1;
    const int row = cellIndex % 8 + 1;
    CurrentFrame.At(column, row) = LedBool(~CurrentFrame.At(column, row));
    OutputFrame(false, true);
}
