#pragma once

#include "PrivatePulse.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

// Raises this process's limit of open files to at least wanted (within the hard limit); the
// player started from it inherits the limit. False when that is not possible.
bool RaiseFileLimit(int wanted);

// The real program, copied with the plug-ins a test names into a temporary program folder and
// started headless with the current Config as its QPZ.cfg, a private sound server and private
// settings. Ended (and its exit checked by the caller through Stop) or killed when destroyed.
class RunningPlayer
{
public:
    ~RunningPlayer();

    // With DebugLog the player runs with -debug and Start waits until it has started up; the
    // debug log costs time per datagram and line, so a measurement runs it Quiet and waits for
    // the player itself (Start returns once the process runs).
    enum class Mode { DebugLog, Quiet };

    // Plug-in file names from the build's program folder (e.g. "UDP.out.so"), and settings
    // ("Plugins/UDP.out.so/Port") seeded into the player's settings file before it starts. The
    // remote control and the web remote listen on free ports unless the settings name theirs.
    bool Start(const QStringList &plugins, const QVariantMap &settings, QString *error,
               Mode mode = Mode::DebugLog);
    // Ends the player as the desktop does; true when it quit cleanly with exit code 0.
    bool Stop();
    // The session bus the player started next joins (a test's private one); by default it
    // reaches none.
    void JoinSessionBus(const QString &address) { m_sessionBus = address; }

    QString Path(const QString &name) const { return m_folder.filePath(name); }
    // The player's settings file ("QuarnoPlayer ZORVIK.ini").
    QString SettingsFile() const { return m_settings.filePath("QuarnoPlayer ZORVIK.ini"); }
    quint16 RemotePort() const { return m_remotePort; }
    quint16 WebPort() const { return m_webPort; }
    qint64 Pid() const { return m_player.processId(); }
    // The debug log so far, line by line.
    QStringList LogLines();
    // The player's peak resident memory so far (VmHWM), in KiB; -1 when it cannot be read.
    qint64 PeakRssKb() const;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    QTemporaryDir m_settings;
    // Without a sound server the player would stop at a message box.
    PrivatePulse m_sound;
    QProcess m_player;
    QByteArray m_log;
    QString m_sessionBus;
    quint16 m_remotePort = 0;
    quint16 m_webPort = 0;
};
