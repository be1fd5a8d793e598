#pragma once

#include "PortIO.h"

#include <QString>

#include <functional>

class SettingsStore;

// The start-up check of the port plug-ins. Writing to a wrong I/O address can bring the whole
// program down, so the first write is bracketed by the key "PortFailed": "1" before it, "0"
// after it. A "1" found at the next start means the last write never returned, and the user is
// asked for another port before anything touches the port.
//
// In order: if "PortFailed" is "1", askForPort runs (it shows "Falscher Port" and may change
// the port); then one byte is read from the port as a probe, and if that fails the backend's
// access problem is shown under caption (in a box when the output is switched on, as a debug
// line otherwise); then the marker is set, 0 is written to the port and
// the marker is cleared. A write that fails has returned, so the marker is cleared then too;
// the failure is thrown, which ends the plug-in's Init with an error.
struct PortTarget
{
    PortIO *Io;
    quint32 Address;
};
void RunPortFailMarker(SettingsStore &store, const QString &section, const QString &caption,
                       const std::function<void()> &askForPort,
                       const std::function<PortTarget()> &target);

// Tells the user once that port accesses after start-up fail; the plug-in then drops frames.
class PortFailureNotice
{
public:
    explicit PortFailureNotice(QString pluginName) : m_pluginName(std::move(pluginName)) { }
    void Report(const PortIO &io);

private:
    QString m_pluginName;
    bool m_reported = false;
};
