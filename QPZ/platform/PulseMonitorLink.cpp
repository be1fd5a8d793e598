#include "platform/PulseMonitorLink.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <array>
#include <chrono>

namespace {

// After the server went away the capture tries again this often, so a restarted sound server
// (a PipeWire update, a user's restart) is picked up without restarting the player.
constexpr auto ReconnectInterval = std::chrono::seconds(1);
constexpr auto StopCheckInterval = std::chrono::milliseconds(20);

bool ServerUnreachable(int error)
{
    return error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER
        || error == PA_ERR_TIMEOUT || error == PA_ERR_CONNECTIONTERMINATED;
}

} // namespace

PulseMonitorLink::PulseMonitorLink(QByteArray server, QByteArray source)
    : m_server(std::move(server)), m_source(std::move(source))
{ }

PulseMonitorLink::~PulseMonitorLink()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

pa_simple *PulseMonitorLink::Connect(int *error) const
{
    const pa_sample_spec spec { PA_SAMPLE_S16LE, AudioAnalysis::SampleRate,
                                AudioAnalysis::Channels };
    // Fragments of one block keep the way from the speaker to the display short.
    pa_buffer_attr buffer {};
    buffer.maxlength = uint32_t(-1);
    buffer.fragsize = uint32_t(BlockFrames * AudioAnalysis::Channels * sizeof(qint16));
    return pa_simple_new(m_server.isEmpty() ? nullptr : m_server.constData(), "QPZ",
                         PA_STREAM_RECORD, m_source.constData(), "LED display", &spec, nullptr,
                         &buffer, error);
}

AudioLinkResult PulseMonitorLink::Install()
{
    if (m_thread.joinable())
        return AudioLinkResult::Installed;
    int error = 0;
    pa_simple *stream = Connect(&error);
    if (!stream)
        return ServerUnreachable(error) ? AudioLinkResult::NotInstalled : AudioLinkResult::Failed;
    m_thread = std::jthread([this, stream](std::stop_token stop) { Capture(stop, stream); });
    return AudioLinkResult::Installed;
}

void PulseMonitorLink::Capture(std::stop_token stop, pa_simple *stream)
{
    std::array<qint16, BlockFrames * AudioAnalysis::Channels> block;
    while (!stop.stop_requested()) {
        if (!stream) {
            const auto retry = std::chrono::steady_clock::now() + ReconnectInterval;
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < retry)
                std::this_thread::sleep_for(StopCheckInterval);
            int error = 0;
            if (!stop.stop_requested())
                stream = Connect(&error);
            continue;
        }
        int error = 0;
        if (pa_simple_read(stream, block.data(), sizeof block, &error) < 0) {
            pa_simple_free(stream);
            stream = nullptr;
            m_analysis.Reset(); // the display shows silence until the server is back
            continue;
        }
        m_analysis.Feed(block.data(), BlockFrames);
    }
    if (stream)
        pa_simple_free(stream);
}

std::span<const quint8> PulseMonitorLink::Spectrum(int)
{
    // The spectrum is that of the mono mix, whichever channel is asked for.
    return m_analysis.Newest().Bands;
}

qint16 PulseMonitorLink::Vu(int Channel)
{
    if (Channel < 0 || Channel >= AudioAnalysis::Channels)
        return 0;
    return m_analysis.Newest().Vu[size_t(Channel)];
}

bool PulseMonitorLink::CarriesSound()
{
    return m_analysis.Newest().Sound;
}
