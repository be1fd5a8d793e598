#pragma once

#include "PluginHost.h"

#include "config/ConfigRecord.h"

// The player's plug-in slots: slot 0 is the on-screen simulation, slots 1.. the plug-in objects
// found in the program folder. Config.PluginActive and Config.PluginNames share their bounds.
extern PluginSlots Plugins;

inline const QString SimulationDisplayName = QStringLiteral("Interne Simulation");
inline const QString SimulationFileName = QStringLiteral("[Internal Simulation]");

// The plug-in part of the player's start-up, after the configuration has been loaded. First
// the plug-ins of programFolder are found, registered and created; then slot 0 is filled,
// every plug-in gets Init, the "Active" keys are read into Config.PluginActive and the slots
// are connected to OutputFrame. A plug-in whose Init fails keeps its slot; the failure is
// reported once in the status bar and the log when its output is switched on, and only logged
// when it is off.
void FindPluginSlots(const QString &programFolder = ProgramFolder());
void InstallPluginSlots();

// Both halves at once, for callers without a start-up sequence of their own.
inline void StartPluginSlots(const QString &programFolder = ProgramFolder())
{
    FindPluginSlots(programFolder);
    InstallPluginSlots();
}

// The plug-in part of the player's shutdown, after the display has been made dark: for every
// slot in order saves its "Active" key, then calls Term on its plug-in. Afterwards the plug-in
// objects are released and OutputFrame no longer reaches them.
void StopPluginSlots();

// Gives the plug-in of every slot that was given frames and whose output is now off (its slot
// in Config.PluginActive, or all of them by Config.OutputEnabled) a dark frame and then
// Standby, once per switching off: a plug-in that repeats its last frame would otherwise keep
// its device lit, and from other sources, for as long as the player runs.
void StandbySwitchedOffSlots();
// Calls Standby on the plug-in of every slot that was given frames since its last Standby, as
// when the display is to stay dark for a while: the next frame wakes it.
void StandbyAllSlots();

// The settings of the slot selected in the settings dialog's plug-in list: the plug-in's own
// dialog, or the note that the simulation (or nothing selected) has none.
void ConfigurePlugin(int slot);

// The display interface's lines that the settings dialog switches by hand.
enum class TestLine { Data, Clock, Strobe, OE };

// Sends a test line's new state to the plug-in of every slot from 1 on that Config.PluginActive
// marks active (what was last applied, not what the dialog shows now). dataLine (1..9) names
// the data line and is used for TestLine::Data only. Failures are ignored: a plug-in without
// such a line, or one that cannot switch it, simply leaves it as it is.
void SendTestLine(TestLine line, bool state, int dataLine = 0);
