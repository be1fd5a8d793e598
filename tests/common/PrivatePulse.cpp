#include "PrivatePulse.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

PrivatePulse::~PrivatePulse()
{
    Stop();
}

bool PrivatePulse::Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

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
    return QStringLiteral("unix:") + m_folder.filePath(QStringLiteral("native"));
}

bool PrivatePulse::Start(QString *error, Output output)
{
    const QDir folder(m_folder.path());
    if (!m_folder.isValid() || !folder.mkpath(QStringLiteral("run"))
        || !folder.mkpath(QStringLiteral("home"))) {
        *error = QStringLiteral("no temporary folder for the sound server");
        return false;
    }
    // The server insists on a runtime folder that only its user may enter.
    QFile::setPermissions(folder.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = folder.filePath(QStringLiteral("native"));
    m_daemon.setProcessEnvironment(Environment());
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.setStandardOutputFile(QProcess::nullDevice());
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
    m_daemon.start(QStringLiteral("pulseaudio"), arguments);
    if (!m_daemon.waitForStarted(5000)) {
        *error = QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(socket)) {
        if (deadline.hasExpired() || m_daemon.state() == QProcess::NotRunning) {
            *error = QStringLiteral("pulseaudio opened no socket");
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

void PrivatePulse::Stop()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}

QString PrivatePulse::MakeSound(const QString &name, const QStringList &effect) const
{
    const QString path = m_folder.filePath(name + QStringLiteral(".wav"));
    QProcess sox;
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
    pactl.setProcessEnvironment(Environment());
    pactl.start(QStringLiteral("pactl"), arguments);
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit
        || pactl.exitCode() != 0)
        return std::nullopt;
    return pactl.readAllStandardOutput();
}

bool PrivatePulse::SetVolume(int percent) const
{
    return Pactl({ QStringLiteral("set-sink-volume"), QStringLiteral("qpztest"),
                   QString::number(percent) + QLatin1Char('%') })
        .has_value();
}

int PrivatePulse::Streams(const QString &kind) const
{
    const auto listed = Pactl({ QStringLiteral("list"), QStringLiteral("short"), kind });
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
    player->waitForStarted(5000);
    return player;
}
