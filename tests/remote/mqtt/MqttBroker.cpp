/*
 * Runs a private mosquitto broker and outside mosquitto_sub and mosquitto_pub clients as child
 * processes for the MQTT tests. MqttBroker writes its config, and a password file when a user is
 * set, into its temporary folder, starts mosquitto on the port picked at construction and polls
 * that port until it accepts connections. MqttWatcher starts mosquitto_sub, treats the
 * subscription as ready once a probe it publishes comes back, and parses the client's output only
 * when Messages, Last or Clear is called. Each publish function runs one mosquitto_pub and
 * succeeds on its exit code 0.
 */
#include "MqttBroker.h"
#include "FreePorts.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = 10000;

// A broker or client of a test that crashed ends with it.
void EndWithParent(QProcess &process)
{
    // The modifier runs in the child before exec, so the kernel sends SIGKILL to the child once
    // the thread that started it dies.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

bool Listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A refused connection fails at once, so the caller's loop retries quickly; the 200 ms only
    // bounds a hanging attempt.
    return socket.waitForConnected(200);
}

} // namespace

// The port is picked once here, so Start after Stop reuses it and clients keep their settings
// across a restart.
MqttBroker::MqttBroker(const Options &options) : m_options(options), m_port(FreeTcpPort())
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithParent(m_process);
}

MqttBroker::~MqttBroker()
{
    Stop();
}

bool MqttBroker::Start(QString *error)
{
    QByteArray config = "listener " + QByteArray::number(m_port)
        + " 127.0.0.1\n"
          "persistence false\n"
          "log_dest none\n"
          // Started as root, the broker would turn into a user of its own, who may not read
          // the test's folder.
          "user "
        + QByteArray(getpwuid(getuid())->pw_name) + "\n";
    if (m_options.User.isEmpty()) {
        config += "allow_anonymous true\n";
    } else {
        const QString passwords = m_folder.filePath("passwords");
        // Creates the file empty so that mosquitto_passwd -b has a file to add the user to.
        QFile(passwords).open(QIODevice::WriteOnly);
        if (QProcess::execute("mosquitto_passwd",
                              { "-b", passwords, m_options.User, m_options.Password })
            != 0) {
            *error = "mosquitto_passwd failed";
            return false;
        }
        config += "allow_anonymous false\npassword_file " + passwords.toUtf8() + "\n";
    }
    QFile file(m_folder.filePath("mosquitto.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        *error = "cannot write the broker's config";
        return false;
    }
    file.close();
    m_process.start("mosquitto", { "-c", file.fileName() });
    const QDeadlineTimer deadline(WaitMs);
    while (!Listening(m_port)) {
        // A broker that exits, for example on a bad config, ends the wait at once instead of after
        // the whole deadline.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
            *error = "the broker did not start: " + m_process.errorString();
            return false;
        }
        // Serves as a 20 ms pause between attempts that also notices the process ending.
        m_process.waitForFinished(20);
    }
    return true;
}

void MqttBroker::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // SIGTERM first; only a broker still running after WaitMs is killed.
    if (!m_process.waitForFinished(WaitMs))
        m_process.kill();
    m_process.waitForFinished(WaitMs);
}

MqttWatcher::MqttWatcher(quint16 port, const QString &pattern) : m_port(port), m_pattern(pattern)
{
    EndWithParent(m_process);
}

MqttWatcher::~MqttWatcher()
{
    m_process.kill();
    m_process.waitForFinished(WaitMs);
}

bool MqttWatcher::Start()
{
    // One line per message: retained flag, topic and "." with the payload in hex (pictures are
    // binary). Without the line end of its own, an empty message would end no line.
    m_process.start("mosquitto_sub",
                    { "-h", "127.0.0.1", "-p", QString::number(m_port), "-t", m_pattern, "-t",
                      "watcher/probe", "-F", "%r %t .%x\\n" });
    if (!m_process.waitForStarted(WaitMs))
        return false;
    // Subscribed once a probe comes back.
    const QDeadlineTimer deadline(WaitMs);
    while (!deadline.hasExpired()) {
        // Probes are sent again and again, since one sent before the subscription stands is lost.
        PublishMqtt(m_port, "watcher/probe", "probe");
        QTest::qWait(50);
        if (Last("watcher/probe"))
            return true;
    }
    return false;
}

void MqttWatcher::ReadLines()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    // A partial line stays in m_pending until its newline arrives; "1 a/b .6869" gives topic a/b,
    // payload "hi", retained.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QList<QByteArray> fields = m_pending.left(end).split(' ');
        m_pending.remove(0, end + 1);
        // A topic with a space splits into more than three fields, so its line is dropped.
        if (fields.size() != 3 || !fields[2].startsWith('.'))
            continue;
        m_messages.append({ QString::fromUtf8(fields[1]), QByteArray::fromHex(fields[2].mid(1)),
                            fields[0] == "1" });
    }
}

QList<MqttWatcher::Message> MqttWatcher::Messages()
{
    ReadLines();
    return m_messages;
}

std::optional<MqttWatcher::Message> MqttWatcher::Last(const QString &topic)
{
    ReadLines();
    // Walks backwards so the newest message on the topic wins.
    for (auto message = m_messages.crbegin(); message != m_messages.crend(); ++message)
        if (message->Topic == topic)
            return *message;
    return std::nullopt;
}

void MqttWatcher::Clear()
{
    // Reads what has arrived first, so messages already received cannot turn up after the clear.
    ReadLines();
    m_messages.clear();
}

bool PublishMqtt(quint16 port, const QString &topic, const QByteArray &payload, bool retain)
{
    QStringList arguments
        = { "-h", "127.0.0.1", "-p", QString::number(port), "-q", "1", "-t", topic, "-s" };
    if (retain)
        arguments.append("-r");
    QProcess publisher;
    publisher.start("mosquitto_pub", arguments);
    publisher.write(payload);
    publisher.closeWriteChannel();
    return publisher.waitForFinished(WaitMs) && publisher.exitCode() == 0;
}

bool PublishMqttBurst(quint16 port, const QString &topic, const QByteArray &payload, int count)
{
    // One message per line of its input.
    QProcess publisher;
    // -l sends each input line as one message, so a payload containing a newline would become
    // several messages.
    publisher.start("mosquitto_pub",
                    { "-h", "127.0.0.1", "-p", QString::number(port), "-t", topic, "-l" });
    for (int sent = 0; sent < count; ++sent)
        publisher.write(payload + '\n');
    publisher.closeWriteChannel();
    return publisher.waitForFinished(WaitMs) && publisher.exitCode() == 0;
}
