#pragma once

#include "audio/AudioAnalysis.h"
#include "audio/AudioLink.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct pa_mainloop;

// The audio link on a PulseAudio server (or PipeWire's pulse server): captures what the default
// output plays from its monitor source and analyses it in blocks of 10 ms, all on a thread of
// its own that runs libpulse's main loop. The thread stays connected to the server; it opens
// the recording stream only while the capture is wanted (AudioLink) and closes it afterwards.
// The GUI thread only asks for the capture and picks up the newest finished analysis; it never
// waits.
//
// The monitor carries what the output plays after its software volume: the capture scales it
// back by the inverse of that volume, so the display does not depend on the volume slider.
class PulseMonitorLink : public AudioLink
{
public:
    static constexpr int BlockFrames = AudioAnalysis::SampleRate / 100;

    // server: the server's address as libpulse takes it, empty for the desktop's own;
    // source: the source to capture, by default the default output's monitor.
    explicit PulseMonitorLink(QByteArray server = {},
                              QByteArray source = QByteArrayLiteral("@DEFAULT_MONITOR@"));
    // Stops and joins the capture thread.
    ~PulseMonitorLink() override;

    AudioLinkResult Install() override;
    void KeepCapturing() override;
    void SetChecking(bool checking) override;
    std::span<const quint8> Spectrum(int Channel) override;
    qint16 Vu(int Channel) override;
    bool CarriesSound() override;
    bool AnalysedWithin(std::chrono::milliseconds maxAge) override;
    bool AwaitingFirstAnalysis() override;

    // Blocks analysed so far, for measurements.
    quint64 BlocksAnalysed() { return m_analysis.Newest().Sequence; }
    // Connections to the server begun so far, the first one at Install included.
    int ConnectAttempts() const { return m_connectAttempts; }

    class Session; // one connection to the server, with the recording stream while it runs

private:
    // A new connection to the server; none when it fails, with the server's error code.
    std::unique_ptr<Session> OpenSession(int *error);
    void Capture(std::stop_token stop, std::unique_ptr<Session> session);
    // Capture thread without a connection: waits until the next attempt is due and the
    // capture is wanted; false on the stop request.
    bool AwaitReconnect(std::stop_token stop, std::chrono::steady_clock::time_point due);
    // Capture thread: whether a display or the check wants the capture now, and how long an
    // unwanted capture may still wait before it ends.
    bool CaptureWanted() const;
    std::chrono::milliseconds UntilCaptureEnds() const;
    // Capture thread: a recording stream was opened or closed.
    void SetCapturing(bool capturing);
    // Capture thread: the gain per channel that undoes the output's software volume.
    void SetGains(const std::array<float, AudioAnalysis::Channels> &gains) { m_gains = gains; }
    void TakeBytes(const char *data, size_t bytes);
    // Wakes the capture thread's main loop, so it looks at what is wanted.
    void WakeCapture();
    void SetLoopToWake(pa_mainloop *loop);

    QByteArray m_server;
    QByteArray m_source;
    AudioAnalysis m_analysis;
    // Written by the GUI thread, read by the capture thread.
    std::atomic<qint64> m_lastShownNs;
    std::atomic<bool> m_checking = false;
    // Written by the capture thread: a recording stream is open or being opened, and since when.
    std::atomic<bool> m_capturing = false;
    std::atomic<qint64> m_openedNs = 0;
    std::atomic<int> m_connectAttempts = 0;
    std::mutex m_loopMutex;
    pa_mainloop *m_loopToWake = nullptr; // guarded by m_loopMutex
    std::condition_variable_any m_noSessionWake; // waited on with m_loopMutex
    // Capture thread: the block being collected, 32-bit float samples, and the gains.
    std::array<char, BlockFrames * AudioAnalysis::Channels * sizeof(float)> m_block {};
    size_t m_blockFill = 0;
    std::array<float, AudioAnalysis::Channels> m_gains { 1, 1 };
    std::jthread m_thread;
};
