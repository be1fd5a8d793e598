/*
 * Launches the real player as a child process for tests. Start copies the program, its data file
 * and the named plug-ins into a temporary folder. It seeds a private INI settings file with free
 * ports and the caller's settings, writes the current global Config as QPZ.cfg, and starts a
 * private sound server when one is available. It then runs the program headless in an isolated
 * environment. The debug log arrives on standard error and piles up in m_log through LogLines,
 * which Start polls for the ready line. Stop or the destructor ends the process, and PeakRssKb
 * reads the kernel's status file for it.
 */
#include "RunningPlayer.h"

#include "FreePorts.h"
#include "PlayerEnvironment.h"
#include "config/ConfigRecord.h"
#include "config/modConfig.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>

#include <sys/resource.h>

#include <algorithm>

namespace {

// Bounds both the wait for the ready line in Start and the wait for exit in Stop, in milliseconds.
constexpr int StartTimeoutMs = 20000;

} // namespace

// Only the soft limit moves, capped at the hard limit. For example, wanted 4096 with soft 1024 and
// hard 2048 sets 2048 and still returns false, because the final check compares against wanted.
bool RaiseFileLimit(int wanted)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    // Already high enough: nothing is changed, so a higher soft limit is never lowered.
    if (limit.rlim_cur >= rlim_t(wanted))
        return true;
    limit.rlim_cur = std::min(rlim_t(wanted), limit.rlim_max);
    return setrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= rlim_t(wanted);
}

RunningPlayer::~RunningPlayer()
{
    // Kills instead of terminating, so a test that failed before Stop cannot hang here. The wait
    // reaps the process before the member temporary folders are removed.
    if (m_player.state() != QProcess::NotRunning) {
        m_player.kill();
        m_player.waitForFinished();
    }
}

bool RunningPlayer::Start(const QStringList &plugins, const QVariantMap &settings, QString *error,
                          Mode mode)
{
    // Stores the reason in *error, so error must point somewhere whenever a step can fail.
    const auto fail = [error](const QString &why) {
        *error = why;
        return false;
    };
    // QFile::copy does not overwrite, so a second Start on the same object fails at the first
    // copy.
    for (const QString &name : QStringList { "qpz", "QPZ.bdf" } + plugins) {
        if (!QFile::copy(QStringLiteral(QPZ_BIN_DIR "/") + name, Path(name)))
            return fail("cannot copy " + name);
    }
    {
        // The inner scope destroys seed, and QSettings writes the file then, before the player is
        // started and reads it.
        QSettings seed(m_settings.filePath("QuarnoPlayer ZORVIK.ini"), QSettings::IniFormat);
        // Free ports go in first, so a caller's value for the same key replaces them.
        SeedFreeListeningPorts(seed);
        for (auto it = settings.begin(); it != settings.end(); ++it)
            seed.setValue(it.key(), it.value());
        // Read back after the caller's values, so RemotePort and WebPort report the ports the
        // player will really use.
        m_remotePort = seed.value("QPZ/Remote/Port").toUInt();
        m_webPort = seed.value("QPZ/Web/Port").toUInt();
    }
    if (!SaveConfig(Path("QPZ.cfg"), error))
        return false;
    if (PrivatePulse::Available() && !m_sound.Start(error))
        return false;

    QProcessEnvironment environment
        = IsolatedPlayerEnvironment(m_sound.Address(), m_settings.path(), m_runtime.path());
    // The offscreen platform lets the player's widgets run with no display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (!m_sessionBus.isEmpty())
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_sessionBus);
    m_player.setProcessEnvironment(environment);
    m_player.setWorkingDirectory(m_folder.path());
    // Makes waitForReadyRead in the loop below wake on debug log output, which goes to standard
    // error.
    m_player.setReadChannel(QProcess::StandardError);
    m_player.start(Path("qpz"), mode == Mode::DebugLog ? QStringList { "-debug" } : QStringList());
    if (!m_player.waitForStarted())
        return fail("the player did not start");
    // Quiet mode does not wait for the ready line; the caller waits for the player itself.
    if (mode == Mode::Quiet)
        return true;
    const QDeadlineTimer deadline(StartTimeoutMs);
    // Ends once any whole line equals the ready text. It fails when the deadline passes or the
    // player exits first, and it quotes the log so far.
    while (!LogLines().contains("Init complete!")) {
        if (deadline.hasExpired() || m_player.state() == QProcess::NotRunning)
            return fail("the player did not get ready: " + QString::fromLatin1(m_log));
        // Waits at most 100 ms, so the deadline and the process state are checked again regularly.
        m_player.waitForReadyRead(100);
    }
    return true;
}

bool RunningPlayer::Stop()
{
    m_player.terminate();
    // Counts only a normal exit with code 0 within the timeout as a clean stop.
    return m_player.waitForFinished(StartTimeoutMs) && m_player.exitStatus() == QProcess::NormalExit
        && m_player.exitCode() == 0;
}

QStringList RunningPlayer::LogLines()
{
    // Appends only the new output, so each call returns every line since start. The last element
    // is empty when the log ends in a newline.
    m_log += m_player.readAllStandardError();
    return QString::fromLatin1(m_log).split(u'\n');
}

qint64 RunningPlayer::PeakRssKb() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
