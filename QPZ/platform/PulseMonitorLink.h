#pragma once

#include "audio/AudioAnalysis.h"
#include "audio/AudioLink.h"

#include <QByteArray>

#include <array>
#include <memory>
#include <thread>

// The audio link on a PulseAudio server (or PipeWire's pulse server): captures what the default
// output plays from its monitor source and analyses it in blocks of 10 ms, all on a thread of
// its own that runs libpulse's main loop. The GUI thread only picks up the newest finished
// analysis; it never waits.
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
    std::span<const quint8> Spectrum(int Channel) override;
    qint16 Vu(int Channel) override;
    bool CarriesSound() override;
    bool AnalysedWithin(std::chrono::milliseconds maxAge) override;

    // Blocks analysed so far, for measurements.
    quint64 BlocksAnalysed() { return m_analysis.Newest().Sequence; }

    class Session; // one connection to the server with its recording stream

private:
    void Capture(std::stop_token stop, std::unique_ptr<Session> session);
    void TakeBytes(const char *data, size_t bytes);

    QByteArray m_server;
    QByteArray m_source;
    AudioAnalysis m_analysis;
    // Capture thread: the block being collected.
    std::array<char, BlockFrames * AudioAnalysis::Channels * sizeof(qint16)> m_block {};
    size_t m_blockFill = 0;
    std::jthread m_thread;
};
