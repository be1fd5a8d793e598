// The audio link through a private PulseAudio server with a null sink:
// audio_idle_streams    record streams the server serves for the link while a movie plays,
// audio_updates_per_s   analyses delivered per second,
// audio_latency_ms      from a tone's onset at the sink to the first spectrum frame that lights
//                       the tone's column (median of ten onsets),
// audio_cpu_percent     the share of one core that the process and the sound server take
//                       together while music plays and the spectrum analyzer shows it,
// spectrum_volume_spread_pct  the mean pixels the analyzer lights for one music clip at sink
//                       volumes of 100, 60 and 40 %: largest minus smallest over their mean.

#include "PrivatePulse.h"
#include "AnalyzerAtVolume.h"

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "generators/AudioDisplays.h"
#include "movies/PlayMovie.h"
#include "platform/PulseMonitorLink.h"
#include "timing/Pacing.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double ToneHz = 1000; // lands in the second column
constexpr int ToneColumn = 2;

double ProcessCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// The CPU time another process has used, from /proc; 0 when it cannot be read.
double OtherProcessCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The record streams the server serves while a two-second movie plays, asked half-way.
int StreamsDuringMovie(const PrivatePulse &pulse)
{
    QTemporaryDir folder;
    Config.MoviesDir = folder.path();
    QByteArray movie = "# name = Idle\n";
    for (int f = 0; f < 40; ++f) {
        movie += "@50\n";
        for (int row = 0; row < 8; ++row)
            movie += QByteArray(18, (f + row) % 2 ? '1' : '0') + '\n';
    }
    QFile file(folder.filePath(QStringLiteral("idle.qlm")));
    if (!file.open(QIODevice::WriteOnly) || file.write(movie) != movie.size())
        return -1;
    file.close();
    int streams = -1;
    QTimer::singleShot(1000, [&] { streams = pulse.RecordStreams(); });
    PlayMovie(QStringLiteral("idle.qlm"), 0, 1);
    return streams;
}

bool ToneColumnLit()
{
    CurrentFrame.Clear();
    ShowSpectrum(0);
    return CurrentFrame.IsLit(ToneColumn, LedFrame::Rows);
}

// Plays silence or a tone into the server with a short buffer, and notes when a tone's first
// sample reaches the sink: the time of writing plus what was still queued before it.
class TonePlayer
{
public:
    explicit TonePlayer(const QByteArray &server)
    {
        const pa_sample_spec format { PA_SAMPLE_S16LE, Rate, 2 };
        pa_buffer_attr buffer {};
        buffer.maxlength = uint32_t(-1);
        buffer.tlength = uint32_t(Rate / 200 * 4); // 5 ms
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        m_stream = pa_simple_new(server.constData(), "bench", PA_STREAM_PLAYBACK, nullptr, "tone",
                                 &format, nullptr, &buffer, nullptr);
        if (m_stream)
            m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    ~TonePlayer()
    {
        m_thread = {};
        if (m_stream)
            pa_simple_free(m_stream);
    }
    bool Ready() const { return m_stream; }
    void SetTone(bool on) { m_tone = on; }
    // NowMs() of the last tone onset at the sink; 0 until the onset has been written.
    double OnsetMs() const { return m_onsetMs; }
    void ForgetOnset() { m_onsetMs = 0; }

private:
    void Run(std::stop_token stop)
    {
        constexpr int Frames = Rate / 400; // 2.5 ms blocks
        std::vector<qint16> block(2 * Frames);
        bool wasTone = false;
        long phase = 0;
        while (!stop.stop_requested()) {
            const bool tone = m_tone;
            for (int i = 0; i < Frames; ++i, ++phase) {
                const double value
                    = tone ? 0.5 * std::sin(2 * std::numbers::pi * ToneHz * phase / Rate) : 0;
                block[2 * i] = block[2 * i + 1] = qint16(std::lround(value * 32767));
            }
            if (tone && !wasTone) {
                const pa_usec_t queued = pa_simple_get_latency(m_stream, nullptr);
                m_onsetMs = NowMs() + double(queued) / 1000.0;
            }
            wasTone = tone;
            if (pa_simple_write(m_stream, block.data(), block.size() * sizeof(qint16), nullptr) < 0)
                return;
        }
    }

    pa_simple *m_stream = nullptr;
    std::atomic<bool> m_tone = false;
    std::atomic<double> m_onsetMs = 0;
    std::jthread m_thread;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// Tone onsets after half a second of silence each: the time from the onset at the sink to the
// first spectrum frame that shows it.
std::vector<double> ToneLatencies(const QByteArray &address)
{
    TonePlayer player(address);
    if (!player.Ready())
        return {};
    std::vector<double> latencies;
    for (int onset = 0; onset < 10; ++onset) {
        player.SetTone(false);
        QThread::msleep(500);
        if (ToneColumnLit())
            continue; // the silence did not come through; no fair onset
        player.ForgetOnset();
        player.SetTone(true);
        const double deadline = NowMs() + 1000;
        while (!ToneColumnLit() && NowMs() < deadline)
            PreciseSleepUntil(NowMs() + 0.25);
        const double lit = NowMs();
        if (player.OnsetMs() > 0 && lit < deadline)
            latencies.push_back(lit - player.OnsetMs());
    }
    return latencies;
}

// The same music at sink volumes of 100, 60 and 40 %; -1 when it did not come through.
double VolumeSpreadPercent(const PrivatePulse &pulse)
{
    const QString clip = AnalyzerAtVolume::MakeMusic(pulse, 12);
    std::vector<double> lit;
    for (const int volume : { 100, 60, 40 }) {
        lit.push_back(AnalyzerAtVolume::MeanLitPixels(pulse, clip, volume, 8));
        std::fprintf(stderr, "spectrum at %d %%: %.1f pixels\n", volume, lit.back());
    }
    pulse.SetVolume(100);
    const auto [least, most] = std::minmax_element(lit.begin(), lit.end());
    const double mean = (lit[0] + lit[1] + lit[2]) / 3;
    return *least >= 0 && mean > 0 ? (*most - *least) / mean * 100 : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!PrivatePulse::Available()) {
        std::fputs("bench_audio: no pulseaudio program, audio figures skipped\n", stderr);
        return 0;
    }
    PrivatePulse pulse;
    QString error;
    if (!pulse.Start(&error)) {
        std::fprintf(stderr, "bench_audio: %s\n", qPrintable(error));
        return 1;
    }
    SetDefaultConfig();
    const QByteArray address = pulse.Address().toUtf8();
    PulseMonitorLink link(address);
    if (link.Install() != AudioLinkResult::Installed) {
        std::fputs("bench_audio: no capture from the private server\n", stderr);
        return 1;
    }
    SetAudioLink(&link);
    // A player that has started and shows movies only.
    const int idleStreams = StreamsDuringMovie(pulse);

    // Updates and CPU while music plays (a tone from another process) and the spectrum
    // analyzer shows it, a frame every 35 ms as with the default settings.
    const QString tone = pulse.MakeSound(QStringLiteral("tone"),
                                         { "synth", "12", "sine", "100-8000", "gain", "-6" });
    const PrivatePulse::Player music = pulse.Play(tone, PrivatePulse::Buffer::PlayersOwn);
    constexpr double SpectrumFrameMs = 35;
    const double flowing = NowMs() + 10000;
    while (link.BlocksAnalysed() < 50 && NowMs() < flowing) {
        AnalyzerAtVolume::LitPixels();
        WaitUntil(NowMs() + SpectrumFrameMs);
    }
    const quint64 blocksBefore = link.BlocksAnalysed();
    const double cpuBefore = ProcessCpuMs() + OtherProcessCpuMs(pulse.ProcessId());
    const double start = NowMs();
    while (NowMs() - start < 5000) {
        AnalyzerAtVolume::LitPixels();
        WaitUntil(NowMs() + SpectrumFrameMs);
    }
    const double seconds = (NowMs() - start) / 1000.0;
    const double updatesPerSecond = double(link.BlocksAnalysed() - blocksBefore) / seconds;
    const double cpu = ProcessCpuMs() + OtherProcessCpuMs(pulse.ProcessId()) - cpuBefore;
    const double cpuPercent = cpu / (seconds * 1000.0) * 100.0;
    music->kill();

    const std::vector<double> latencies = ToneLatencies(address);
    const double spread = VolumeSpreadPercent(pulse);
    SetAudioLink(nullptr);

    std::printf("audio_idle_streams: %d\n", idleStreams);
    std::printf("audio_updates_per_s: %.1f 1/s\n", updatesPerSecond);
    std::printf("audio_latency_ms: %.1f ms\n", Median(latencies));
    std::printf("audio_cpu_percent: %.2f %%\n", cpuPercent);
    if (spread >= 0)
        std::printf("spectrum_volume_spread_pct: %.1f %%\n", spread);
    return 0;
}
