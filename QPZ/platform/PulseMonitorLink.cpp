#include "platform/PulseMonitorLink.h"

#include "platform/PulseCaptureSession.h"

#include <pulse/error.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>

namespace {

// Without a server, or after it went away, the capture tries again this often, so a server
// that starts late or restarts (a PipeWire update, a user's restart) is picked up without
// restarting the player.
constexpr auto ReconnectInterval = std::chrono::seconds(1);

bool ServerUnreachable(int error)
{
    return error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER
        || error == PA_ERR_TIMEOUT || error == PA_ERR_CONNECTIONTERMINATED;
}

qint64 SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

PulseMonitorLink::PulseMonitorLink(QByteArray server, QByteArray source)
    : m_server(std::move(server)), m_source(std::move(source)),
      m_lastShownNs(std::numeric_limits<qint64>::min() / 2)
{ }

PulseMonitorLink::~PulseMonitorLink()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

AudioLinkResult PulseMonitorLink::Install()
{
    if (m_thread.joinable())
        return AudioLinkResult::Installed;
    auto session = std::make_unique<Session>(*this);
    int error = 0;
    AudioLinkResult result = AudioLinkResult::Installed;
    if (!session->Open(&error)) {
        session.reset();
        result = ServerUnreachable(error) ? AudioLinkResult::NotInstalled : AudioLinkResult::Failed;
    }
    // The capture thread also starts without a connection and keeps trying, so a player started
    // before the sound server (at boot, before the user logs in) captures once it is there.
    m_thread = std::jthread([this, first = std::move(session)](std::stop_token stop) mutable {
        Capture(stop, std::move(first));
    });
    return result;
}

void PulseMonitorLink::Capture(std::stop_token stop, std::unique_ptr<Session> session)
{
    std::mutex mutex;
    std::condition_variable_any stopped;
    while (!stop.stop_requested()) {
        if (session) {
            session->Run(stop);
            session.reset();
            continue;
        }
        {
            // Sleeps until the next attempt, or until the owner asks the thread to end.
            std::unique_lock lock(mutex);
            stopped.wait_for(lock, stop, ReconnectInterval, [] { return false; });
        }
        if (stop.stop_requested())
            break;
        auto next = std::make_unique<Session>(*this);
        int error = 0;
        if (next->Open(&error))
            session = std::move(next);
    }
}

void PulseMonitorLink::KeepCapturing()
{
    m_lastShownNs = SteadyNs();
    // Read after the time is written: the capture thread marks a closed stream before it
    // looks at the time once more, so one of the two always sees the other.
    if (!m_capturing)
        WakeCapture();
}

void PulseMonitorLink::SetChecking(bool checking)
{
    m_checking = checking;
    WakeCapture();
}

bool PulseMonitorLink::CaptureWanted() const
{
    return UntilCaptureEnds() > std::chrono::milliseconds::zero();
}

std::chrono::milliseconds PulseMonitorLink::UntilCaptureEnds() const
{
    if (m_checking)
        return std::chrono::milliseconds::max();
    const auto shownAgo = std::chrono::nanoseconds(SteadyNs() - m_lastShownNs);
    return std::chrono::ceil<std::chrono::milliseconds>(CaptureLinger - shownAgo);
}

void PulseMonitorLink::SetCapturing(bool capturing)
{
    m_capturing = capturing;
    // Opened or closed, the stream starts from silence: nothing heard before is carried over,
    // and a display that asks meanwhile sees no analysis rather than an old one.
    m_blockFill = 0;
    m_analysis.Reset();
}

void PulseMonitorLink::WakeCapture()
{
    const std::lock_guard lock(m_loopMutex);
    if (m_loopToWake)
        pa_mainloop_wakeup(m_loopToWake);
}

void PulseMonitorLink::SetLoopToWake(pa_mainloop *loop)
{
    const std::lock_guard lock(m_loopMutex);
    m_loopToWake = loop;
}

void PulseMonitorLink::TakeBytes(const char *data, size_t bytes)
{
    // A hole in the stream (no data) counts as silence.
    while (bytes > 0) {
        const size_t take = std::min(bytes, m_block.size() - m_blockFill);
        if (data) {
            std::memcpy(m_block.data() + m_blockFill, data, take);
            data += take;
        } else {
            std::memset(m_block.data() + m_blockFill, 0, take);
        }
        m_blockFill += take;
        bytes -= take;
        if (m_blockFill == m_block.size()) {
            float samples[BlockFrames * AudioAnalysis::Channels];
            std::memcpy(samples, m_block.data(), sizeof samples);
            for (int i = 0; i < BlockFrames * AudioAnalysis::Channels; ++i)
                samples[i] *= m_gains[size_t(i % AudioAnalysis::Channels)];
            m_analysis.Feed(samples, BlockFrames);
            m_blockFill = 0;
        }
    }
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

bool PulseMonitorLink::AnalysedWithin(std::chrono::milliseconds maxAge)
{
    return std::chrono::steady_clock::now() - m_analysis.Newest().Made < maxAge;
}
