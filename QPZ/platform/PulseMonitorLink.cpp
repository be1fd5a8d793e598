#include "platform/PulseMonitorLink.h"

#include "platform/PulseCaptureSession.h"

#include <pulse/error.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Without a server, after it went away, or with a server that has nothing to capture, the
// capture tries again while an audio entry wants it: first after this, then after twice as long
// as the time before, up to the longest. So a server that starts late or restarts (a PipeWire
// update, a user's restart) is picked up without restarting the player, and a machine without
// one does not build a client every second for nothing.
constexpr std::chrono::milliseconds FirstReconnectDelay = std::chrono::seconds(1);
constexpr std::chrono::milliseconds LongestReconnectDelay = std::chrono::seconds(16);

// How long a stream just opened may wait for its first samples. An output renders ahead by up
// to its buffer, two seconds by default, and its monitor gets nothing until the next step: a
// player that keeps the default (paplay, music players that save power) leaves a new capture
// without samples for most of that time. The capture asks for short steps, which the output
// takes from its next step on.
constexpr auto FirstSamplesWait = std::chrono::milliseconds(2500);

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
    int error = 0;
    auto session = OpenSession(&error);
    AudioLinkResult result = AudioLinkResult::Installed;
    if (!session)
        result = ServerUnreachable(error) ? AudioLinkResult::NotInstalled
            : error == PA_ERR_NOENTITY    ? AudioLinkResult::NoSource
                                          : AudioLinkResult::Failed;
    // The capture thread also starts without a connection and keeps trying, so a player started
    // before the sound server (at boot, before the user logs in) captures once it is there.
    m_thread = std::jthread([this, first = std::move(session)](std::stop_token stop) mutable {
        Capture(stop, std::move(first));
    });
    return result;
}

std::unique_ptr<PulseMonitorLink::Session> PulseMonitorLink::OpenSession(int *error)
{
    ++m_connectAttempts;
    auto session = std::make_unique<Session>(*this);
    if (!session->Open(error))
        session.reset();
    return session;
}

void PulseMonitorLink::Capture(std::stop_token stop, std::unique_ptr<Session> session)
{
    auto delay = FirstReconnectDelay;
    while (!stop.stop_requested()) {
        if (session) {
            session->Run(stop);
            session.reset();
            delay = FirstReconnectDelay;
        }
        if (!AwaitReconnect(stop, std::chrono::steady_clock::now() + delay))
            break;
        int error = 0;
        session = OpenSession(&error);
        if (!session)
            delay = std::min(delay * 2, LongestReconnectDelay);
    }
}

bool PulseMonitorLink::AwaitReconnect(std::stop_token stop,
                                      std::chrono::steady_clock::time_point due)
{
    std::unique_lock lock(m_loopMutex);
    // Sleeps until the attempt is due, then for as long as no audio entry wants the capture;
    // WakeCapture ends the second wait, the owner's stop request both.
    m_noSessionWake.wait_until(lock, stop, due, [] { return false; });
    return m_noSessionWake.wait(lock, stop, [this] { return CaptureWanted(); });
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
    m_openedNs = SteadyNs();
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
    m_noSessionWake.notify_all();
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

bool PulseMonitorLink::AwaitingFirstAnalysis()
{
    const auto openedAgo = std::chrono::nanoseconds(SteadyNs() - m_openedNs);
    const bool analysedSinceOpened
        = m_analysis.Newest().Made != std::chrono::steady_clock::time_point {};
    return m_capturing && !analysedSinceOpened && openedAgo < FirstSamplesWait;
}
