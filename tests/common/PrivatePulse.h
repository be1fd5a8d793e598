#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A PulseAudio server of the test's own, with a null sink "qpztest" as its default output, so
// that audio tests capture what they play themselves and never touch the desktop's sound.
class PrivatePulse
{
public:
    ~PrivatePulse();

    // Whether a pulseaudio program is installed at all.
    static bool Available();

    // Starts the server and waits until it accepts connections; with Output::None it has no
    // output (and so no monitor) at all.
    enum class Output { NullSink, None };
    bool Start(QString *error, Output output = Output::NullSink);
    // Ends the server (a test of the server going away).
    void Stop();
    // The server's address, as libpulse and the pulse tools take it.
    QString Address() const;

    // The server's process, for its CPU time.
    qint64 ProcessId() const { return m_daemon.processId(); }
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

    QTemporaryDir m_folder;
    QProcess m_daemon;
};
