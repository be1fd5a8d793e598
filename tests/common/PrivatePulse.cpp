/*
 * Runs a private sound server in a temporary folder and drives it through command-line tools:
 * PulseAudio alone, or PipeWire with its own dbus-daemon, WirePlumber and pipewire-pulse. Start
 * prepares the run and home folders, then launches each program through Launch, which keeps it in
 * m_processes in start order, and waits for the socket each one creates. Environment points every
 * child, pactl and paplay included, at that folder and at Address. Stop ends the processes in
 * reverse order, and the destructor calls it. MakeSound uses sox, Play uses paplay, and SetVolume
 * and the stream counts use pactl.
 */
#include "PrivatePulse.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

// Waits until the process has made the file (a socket it listens on).
bool AwaitFile(const QString &path, const QProcess &process, const QString &name, QString *error)
{
    // Polls every 20 ms for up to 10 s, and gives up early once the process has exited, because a
    // dead process will never create the socket.
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(path)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
            *error = name + QStringLiteral(" opened no socket");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// The PipeWire stack in the order StartPipeWire launches it; Available wants every one of them on
// the PATH.
const QStringList PipeWirePrograms
    = { QStringLiteral("dbus-daemon"), QStringLiteral("pipewire"), QStringLiteral("wireplumber"),
        QStringLiteral("pipewire-pulse") };

} // namespace

PrivatePulse::PrivatePulse(Server server) : m_server(server) { }

PrivatePulse::~PrivatePulse()
{
    Stop();
}

bool PrivatePulse::Available(Server server)
{
    const QStringList programs = server == Server::PulseAudio
        ? QStringList { QStringLiteral("pulseaudio") }
        : PipeWirePrograms;
    // A program counts as installed when findExecutable returns a non-empty path for it.
    return std::all_of(programs.begin(), programs.end(), [](const QString &program) {
        return !QStandardPaths::findExecutable(program).isEmpty();
    });
}

// HOME and XDG_RUNTIME_DIR send the server's configuration and runtime files into the test's
// folder, and PULSE_SERVER sends clients to Address. StartPipeWire replaces the disabled session
// bus with its own.
QProcessEnvironment PrivatePulse::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("PULSE_SERVER"), Address());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    return environment;
}

QString PrivatePulse::Address() const
{
    // PulseAudio's socket is the path given to module-native-protocol-unix in StartPulseAudio.
    // pipewire-pulse makes its socket under XDG_RUNTIME_DIR, which is the folder's run. For a
    // folder /tmp/x this gives "unix:/tmp/x/native" or "unix:/tmp/x/run/pulse/native".
    return QStringLiteral("unix:")
        + m_folder.filePath(m_server == Server::PulseAudio ? QStringLiteral("native")
                                                           : QStringLiteral("run/pulse/native"));
}

bool PrivatePulse::Start(QString *error, Output output)
{
    const QDir folder(m_folder.path());
    // isValid is false when the temporary folder could not be created. Both subfolders must exist
    // before any program starts.
    if (!m_folder.isValid() || !folder.mkpath(QStringLiteral("run"))
        || !folder.mkpath(QStringLiteral("home"))) {
        *error = QStringLiteral("no temporary folder for the sound server");
        return false;
    }
    // The server insists on a runtime folder that only its user may enter.
    QFile::setPermissions(folder.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return m_server == Server::PulseAudio ? StartPulseAudio(error, output)
                                          : StartPipeWire(error, output);
}

QProcess &PrivatePulse::Launch(const QString &program, const QStringList &arguments,
                               const QProcessEnvironment &environment)
{
    // The process is stored before it starts, so Stop still finds it when the start fails. Each
    // one lives on the heap, so the returned reference stays valid as the vector grows.
    auto &process = *m_processes.emplace_back(std::make_unique<QProcess>());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process;
}

bool PrivatePulse::StartPulseAudio(QString *error, Output output)
{
    const QString socket = m_folder.filePath(QStringLiteral("native"));
    // -n skips the default configuration, so only the modules named here load. --daemonize=no
    // keeps the server a child that QProcess can watch and stop. --exit-idle-time=-1 keeps it
    // running while no client is connected. auth-anonymous lets pactl and paplay connect without a
    // cookie.
    QStringList arguments {
        QStringLiteral("-n"),
        QStringLiteral("--daemonize=no"),
        QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--use-pid-file=no"),
        QStringLiteral("--log-level=error"),
        QStringLiteral("--enable-memfd=no"),
        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket
    };
    if (output == Output::NullSink)
        arguments << QStringLiteral("--load=module-null-sink sink_name=qpztest");
    QProcess &daemon = Launch(QStringLiteral("pulseaudio"), arguments, Environment());
    // A running process does not mean a listening server, so the socket is awaited as well.
    if (!daemon.waitForStarted(5000)) {
        *error = QStringLiteral("pulseaudio did not start: ") + daemon.errorString();
        return false;
    }
    return AwaitFile(socket, daemon, QStringLiteral("pulseaudio"), error);
}

// PipeWire as a desktop runs it: the server, WirePlumber linking the streams (it wants a session
// bus, here one of its own) and the pulse server. The null sink is made through the pulse
// server, as a user would.
bool PrivatePulse::StartPipeWire(QString *error, Output output)
{
    const QString bus = m_folder.filePath(QStringLiteral("bus"));
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + bus);
    environment.insert(QStringLiteral("PIPEWIRE_LOG_SYSTEMD"), QStringLiteral("false"));
    // WirePlumber must leave the machine's sound cards, cameras and Bluetooth devices alone: the
    // user's own files in the test's home switch its monitors off.
    const QDir config(m_folder.filePath(QStringLiteral("home/.config/wireplumber")));
    // WirePlumber reads these files from the test's HOME, so they are written before it is
    // launched.
    const QList<std::pair<QString, QByteArray>> noDevices = {
        { QStringLiteral("main.lua.d/60-no-devices.lua"),
          "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
          "libcamera_monitor.enabled = false\n" },
        { QStringLiteral("bluetooth.lua.d/60-no-devices.lua"), "bluez_monitor.enabled = false\n" },
    };
    for (const auto &[name, text] : noDevices) {
        QFile file(config.filePath(name));
        // Creates the subfolder, for example main.lua.d, and fails on a short write as well as on
        // an open error.
        if (!config.mkpath(QFileInfo(name).path()) || !file.open(QIODevice::WriteOnly)
            || file.write(text) != text.size()) {
            *error = QStringLiteral("no WirePlumber configuration: ") + file.fileName();
            return false;
        }
    }
    const QString run = m_folder.filePath(QStringLiteral("run"));
    // Each step pairs a command with the socket it must create before the next step starts.
    // WirePlumber has none, so nothing is awaited for it. The bus comes before WirePlumber, and
    // pipewire comes before its clients. pipewire-pulse is last, so ProcessId's back() is the
    // pulse server.
    const QList<std::pair<QStringList, QString>> steps = {
        { { QStringLiteral("dbus-daemon"), QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--address=unix:path=") + bus },
          bus },
        { { QStringLiteral("pipewire") }, run + QStringLiteral("/pipewire-0") },
        { { QStringLiteral("wireplumber") }, QString() },
        { { QStringLiteral("pipewire-pulse") }, run + QStringLiteral("/pulse/native") },
    };
    for (const auto &[command, socket] : steps) {
        QProcess &process = Launch(command.first(), command.mid(1), environment);
        if (!process.waitForStarted(5000)) {
            *error = command.first() + QStringLiteral(" did not start: ") + process.errorString();
            return false;
        }
        if (!socket.isEmpty() && !AwaitFile(socket, process, command.first(), error))
            return false;
    }
    // With no sink loaded the server has no output and so no monitor source.
    if (output == Output::None)
        return true;
    // The sink is loaded through pipewire-pulse, which is already accepting connections at this
    // point.
    if (!Pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                 QStringLiteral("sink_name=qpztest") })) {
        *error = QStringLiteral("pipewire-pulse made no null sink");
        return false;
    }
    // WirePlumber makes the new sink the default once it has seen it.
    const QDeadlineTimer deadline(10000);
    // A failed pactl yields an empty value and simply retries, every 50 ms for up to 10 s.
    while (Pactl({ QStringLiteral("get-default-sink") }).value_or(QByteArray()).trimmed()
           != "qpztest") {
        if (deadline.hasExpired()) {
            *error = QStringLiteral("the null sink did not become the default output");
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void PrivatePulse::Stop()
{
    // The pulse server first, the bus last.
    while (!m_processes.empty()) {
        QProcess &process = *m_processes.back();
        // A process that has already exited is skipped, then dropped. A second call finds the
        // vector empty and does nothing.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            // Terminate asks the process to end; kill follows if it has not ended within 5 s.
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
        m_processes.pop_back();
    }
}

QString PrivatePulse::MakeSound(const QString &name, const QStringList &effect) const
{
    const QString path = m_folder.filePath(name + QStringLiteral(".wav"));
    QProcess sox;
    // -n takes no input, and the rate, channel and bit options before the path shape the output.
    // The effect follows the path: for example {"synth","5","sine","100","gain","-6"} writes five
    // seconds of a 100 Hz tone to folder/name.wav.
    sox.start(QStringLiteral("sox"),
              QStringList { QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                            QStringLiteral("2"), QStringLiteral("-n"), QStringLiteral("-b"),
                            QStringLiteral("16"), path }
                  + effect);
    const bool made = sox.waitForFinished(20000) && sox.exitStatus() == QProcess::NormalExit
        && sox.exitCode() == 0;
    return made ? path : QString();
}

std::optional<QByteArray> PrivatePulse::Pactl(const QStringList &arguments) const
{
    QProcess pactl;
    // The server's environment, so pactl reaches this server through PULSE_SERVER.
    pactl.setProcessEnvironment(Environment());
    pactl.start(QStringLiteral("pactl"), arguments);
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit
        || pactl.exitCode() != 0)
        return std::nullopt;
    return pactl.readAllStandardOutput();
}

bool PrivatePulse::SetVolume(int percent) const
{
    // For example 60 becomes the argument "60%" for the sink qpztest.
    return Pactl({ QStringLiteral("set-sink-volume"), QStringLiteral("qpztest"),
                   QString::number(percent) + QLatin1Char('%') })
        .has_value();
}

int PrivatePulse::Streams(const QString &kind) const
{
    const auto listed = Pactl({ QStringLiteral("list"), QStringLiteral("short"), kind });
    // "list short" prints one line per stream, so the newline count is the stream count; empty
    // output gives 0.
    return listed ? int(listed->count('\n')) : -1;
}

int PrivatePulse::RecordStreams() const
{
    return Streams(QStringLiteral("source-outputs"));
}

int PrivatePulse::PlaybackStreams() const
{
    return Streams(QStringLiteral("sink-inputs"));
}

void PrivatePulse::PlayerStop::operator()(QProcess *player) const
{
    // Killed rather than terminated, then given 3 s to end before the QProcess is deleted.
    player->kill();
    player->waitForFinished(3000);
    delete player;
}

PrivatePulse::Player PrivatePulse::Play(const QString &path, Buffer buffer) const
{
    Player player(new QProcess);
    player->setProcessEnvironment(Environment());
    QStringList arguments { path };
    if (buffer == Buffer::Short)
        arguments.prepend(QStringLiteral("--latency-msec=20"));
    player->start(QStringLiteral("paplay"), arguments);
    // The start result is not checked; the caller receives the player either way, and PlayerStop
    // ends it on destruction.
    player->waitForStarted(5000);
    return player;
}
