#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// A PulseAudio server of the test's own, with a null sink "qpztest" as its default output, so
// that audio tests capture what they play themselves and never touch the desktop's sound. It
// may also be PipeWire with its pulse server, as many desktops run now.
class PrivatePulse
{
public:
    enum class Server { PulseAudio, PipeWire };
    explicit PrivatePulse(Server server = Server::PulseAudio);
    ~PrivatePulse();
    PrivatePulse(const PrivatePulse &) = delete;
    PrivatePulse &operator=(const PrivatePulse &) = delete;

    // Whether the server's programs are installed at all.
    static bool Available(Server server = Server::PulseAudio);

    // Starts the server and waits until it accepts connections; with Output::None it has no
    // output (and so no monitor) at all.
    enum class Output { NullSink, None };
    bool Start(QString *error, Output output = Output::NullSink);
    // Ends the server (a test of the server going away).
    void Stop();
    // The server's address, as libpulse and the pulse tools take it.
    QString Address() const;

    // The process that serves the pulse protocol, for its CPU time.
    qint64 ProcessId() const { return m_processes.empty() ? 0 : m_processes.back()->processId(); }
    // Sets the null sink's volume, in percent as the desktop's slider shows it.
    bool SetVolume(int percent) const;
    // The record and playback streams the server serves now; -1 when it cannot be asked.
    int RecordStreams() const;
    int PlaybackStreams() const;

    // Writes a WAV file of the sox synthesis effect arguments ("synth 5 sine 100 gain -6")
    // into the server's folder and returns its path; empty on failure.
    QString MakeSound(const QString &name, const QStringList &effect) const;

    // Ends a player when it goes, also when a test fails half-way.
    struct PlayerStop
    {
        void operator()(QProcess *player) const;
    };
    using Player = std::unique_ptr<QProcess, PlayerStop>;

    // Plays a sound file into the null sink until the returned player is destroyed. With a
    // short buffer, as a desktop's output often runs, the null sink renders in short steps, and
    // a recording stream that starts meanwhile gets its first samples at once instead of after
    // the rest of a long step; a music player's long buffer lets the server wake less often.
    enum class Buffer { Short, PlayersOwn };
    Player Play(const QString &path, Buffer buffer = Buffer::Short) const;

private:
    QProcessEnvironment Environment() const;
    // Runs pactl against the server; its output, or no value when it failed.
    std::optional<QByteArray> Pactl(const QStringList &arguments) const;
    int Streams(const QString &kind) const;

    bool StartPulseAudio(QString *error, Output output);
    bool StartPipeWire(QString *error, Output output);
    // Starts a server program, kept until Stop.
    QProcess &Launch(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &environment);

    Server m_server;
    QTemporaryDir m_folder;
    // In the order they were started; the pulse server is the last.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
