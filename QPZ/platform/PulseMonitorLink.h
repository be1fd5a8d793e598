#pragma once

#include "audio/AudioAnalysis.h"
#include "audio/AudioLink.h"

#include <QByteArray>

#include <thread>

struct pa_simple;

// The audio link on a PulseAudio server (or PipeWire's pulse server): captures what the default
// output plays from its monitor source on a thread of its own and analyses every 10 ms block
// there. The GUI thread only picks up the newest finished analysis; it never waits.
class PulseMonitorLink : public AudioLink
{
public:
    static constexpr int BlockFrames = AudioAnalysis::SampleRate / 100;

    // server: the server's address as libpulse takes it, empty for the desktop's own;
    // source: the source to capture, by default the default output's monitor.
    explicit PulseMonitorLink(QByteArray server = {},
                              QByteArray source = QByteArrayLiteral("@DEFAULT_MONITOR@"));
    // Stops and joins the capture thread (it returns from its read within one block).
    ~PulseMonitorLink() override;

    AudioLinkResult Install() override;
    std::span<const quint8> Spectrum(int Channel) override;
    qint16 Vu(int Channel) override;
    bool CarriesSound() override;

    // Blocks analysed so far, for measurements.
    quint64 BlocksAnalysed() { return m_analysis.Newest().Sequence; }

private:
    pa_simple *Connect(int *error) const;
    void Capture(std::stop_token stop, pa_simple *stream);

    QByteArray m_server;
    QByteArray m_source;
    AudioAnalysis m_analysis;
    std::jthread m_thread;
};
