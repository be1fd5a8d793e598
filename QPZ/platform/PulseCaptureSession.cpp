#include "platform/PulseCaptureSession.h"

#include <pulse/error.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

#include <algorithm>

namespace {

// How long connecting may take before the server counts as unreachable.
constexpr auto ConnectTimeout = std::chrono::seconds(5);
constexpr int PollSliceUsec = 50000;
// A stream that failed (its source went away) is tried again after this.
constexpr auto StreamRetryInterval = std::chrono::seconds(1);
// The server hands the samples over in fragments of this many analysis blocks: about one frame
// of the spectrum analyzer at its usual speed. Each fragment wakes the server and the capture
// thread; blocks of 10 ms each would cost both of them several times as much.
constexpr uint32_t FragmentBlocks = 4;
// The softest volume compensated in full (-60 dB); below it the monitor holds little more than
// rounding noise, which is not raised further.
constexpr float SoftestCompensatedVolume = 0.001f;

int Microseconds(std::chrono::steady_clock::duration time)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(time).count();
    return int(std::clamp<long long>(us, 0, 3600LL * 1000000));
}

// The gains that undo the output's software volume, per channel of the recording stream. An
// output with hardware volume applies its volume after the monitor, so its monitor does not
// depend on the volume slider; the software rest such an output adds beyond what the hardware
// can do is not told to clients and stays.
std::array<float, AudioAnalysis::Channels> CompensatingGains(const pa_sink_info &sink)
{
    if (sink.flags & PA_SINK_HW_VOLUME_CTRL)
        return { 1, 1 };
    pa_channel_map stereo;
    pa_channel_map_init_stereo(&stereo);
    pa_cvolume volume = sink.volume;
    if (!pa_cvolume_remap(&volume, &sink.channel_map, &stereo))
        return { 1, 1 };
    std::array<float, AudioAnalysis::Channels> gains {};
    for (int c = 0; c < AudioAnalysis::Channels; ++c) {
        const auto linear = float(pa_sw_volume_to_linear(volume.values[c]));
        gains[size_t(c)] = 1 / std::max(linear, SoftestCompensatedVolume);
    }
    return gains;
}

} // namespace

PulseMonitorLink::Session::~Session()
{
    CloseStream();
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_mainloop_free(m_loop);
}

bool PulseMonitorLink::Session::Open(int *error)
{
    m_loop = pa_mainloop_new();
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "QPZ");
    const QByteArray &server = m_link.m_server;
    if (pa_context_connect(m_context, server.isEmpty() ? nullptr : server.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr)
            < 0
        || !WaitFor([this] {
               const pa_context_state_t state = pa_context_get_state(m_context);
               return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
           })
        || !ContextReady()) {
        *error = pa_context_errno(m_context);
        return false;
    }

    // The source must exist now; which output it monitors is asked once it is recorded.
    struct Lookup
    {
        bool Done = false;
        bool Found = false;
    } lookup;
    const auto found = [](pa_context *, const pa_source_info *info, int eol, void *userdata) {
        auto *result = static_cast<Lookup *>(userdata);
        result->Found = result->Found || info;
        result->Done = result->Done || eol != 0;
    };
    pa_operation *asking = pa_context_get_source_info_by_name(
        m_context, m_link.m_source.constData(), found, &lookup);
    const bool answered = asking && WaitFor([&lookup] { return lookup.Done; });
    if (asking)
        pa_operation_unref(asking);
    if (!answered || !lookup.Found) {
        *error = answered ? PA_ERR_NOENTITY : pa_context_errno(m_context);
        return false;
    }

    pa_context_set_subscribe_callback(m_context, &Session::OnServerEvent, this);
    if (pa_operation *subscribing
        = pa_context_subscribe(m_context, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr))
        pa_operation_unref(subscribing);
    return true;
}

void PulseMonitorLink::Session::Run(std::stop_token stop)
{
    m_link.SetLoopToWake(m_loop);
    // Wakes the loop from its poll when the owner asks the thread to end.
    std::stop_callback wake(stop, [this] { m_link.WakeCapture(); });
    while (!stop.stop_requested() && ContextReady()) {
        if (pa_mainloop_prepare(m_loop, UpdateStream()) < 0 || pa_mainloop_poll(m_loop) < 0
            || pa_mainloop_dispatch(m_loop) < 0)
            break;
    }
    m_link.SetLoopToWake(nullptr);
}

bool PulseMonitorLink::Session::ContextReady() const
{
    return pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

template<typename Done> bool PulseMonitorLink::Session::WaitFor(Done done)
{
    const auto deadline = Clock::now() + ConnectTimeout;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        if (pa_mainloop_prepare(m_loop, PollSliceUsec) < 0 || pa_mainloop_poll(m_loop) < 0
            || pa_mainloop_dispatch(m_loop) < 0)
            return false;
    }
    return true;
}

int PulseMonitorLink::Session::UpdateStream()
{
    if (m_stream
        && (!m_link.CaptureWanted() || !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))) {
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
            m_retryAt = Clock::now() + StreamRetryInterval;
        CloseStream();
    }
    // Asked again after the stream was marked closed, so a wish that came meanwhile is seen.
    if (!m_stream && m_link.CaptureWanted()) {
        if (Clock::now() < m_retryAt)
            return Microseconds(m_retryAt - Clock::now());
        OpenStream();
    }
    if (!m_stream)
        return -1;
    const std::chrono::milliseconds left = m_link.UntilCaptureEnds();
    return left == std::chrono::milliseconds::max() ? -1 : Microseconds(left);
}

void PulseMonitorLink::Session::OpenStream()
{
    m_link.SetCapturing(true);
    const pa_sample_spec format { PA_SAMPLE_FLOAT32NE, AudioAnalysis::SampleRate,
                                  AudioAnalysis::Channels };
    m_stream = pa_stream_new(m_context, "LED display", &format, nullptr);
    if (!m_stream) {
        m_retryAt = Clock::now() + StreamRetryInterval;
        m_link.SetCapturing(false);
        return;
    }
    pa_stream_set_read_callback(m_stream, &Session::OnReadable, this);
    pa_stream_set_state_callback(m_stream, &Session::OnStreamState, this);
    pa_stream_set_moved_callback(m_stream, &Session::OnStreamMoved, this);
    pa_buffer_attr buffer {};
    buffer.maxlength = uint32_t(-1);
    buffer.fragsize = uint32_t(sizeof m_link.m_block) * FragmentBlocks;
    // A failure shows in the stream's state, which the next look at the stream finds.
    pa_stream_connect_record(m_stream, m_link.m_source.constData(), &buffer,
                             PA_STREAM_ADJUST_LATENCY);
}

void PulseMonitorLink::Session::CloseStream()
{
    if (!m_stream)
        return;
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_moved_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_sinkIndex = PA_INVALID_INDEX;
    m_link.SetCapturing(false);
}

void PulseMonitorLink::Session::FollowMonitoredSink()
{
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    if (pa_operation *asking = pa_context_get_source_info_by_index(
            m_context, pa_stream_get_device_index(m_stream), &Session::OnSourceInfo, this))
        pa_operation_unref(asking);
}

void PulseMonitorLink::Session::AskSinkVolume()
{
    if (m_sinkIndex == PA_INVALID_INDEX)
        return;
    if (pa_operation *asking
        = pa_context_get_sink_info_by_index(m_context, m_sinkIndex, &Session::OnSinkInfo, this))
        pa_operation_unref(asking);
}

void PulseMonitorLink::Session::OnReadable(pa_stream *stream, size_t, void *userdata)
{
    auto *session = static_cast<Session *>(userdata);
    const void *data = nullptr;
    size_t bytes = 0;
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        session->m_link.TakeBytes(static_cast<const char *>(data), bytes);
        pa_stream_drop(stream);
    }
}

void PulseMonitorLink::Session::OnStreamState(pa_stream *, void *userdata)
{
    static_cast<Session *>(userdata)->FollowMonitoredSink();
}

void PulseMonitorLink::Session::OnStreamMoved(pa_stream *, void *userdata)
{
    static_cast<Session *>(userdata)->FollowMonitoredSink();
}

void PulseMonitorLink::Session::OnSourceInfo(pa_context *, const pa_source_info *info, int,
                                             void *userdata)
{
    auto *session = static_cast<Session *>(userdata);
    if (!info || !session->m_stream || info->index != pa_stream_get_device_index(session->m_stream))
        return;
    // A source that monitors no output (a microphone chosen by hand) is taken as it comes.
    session->m_sinkIndex = info->monitor_of_sink;
    if (session->m_sinkIndex == PA_INVALID_INDEX)
        session->m_link.SetGains({ 1, 1 });
    session->AskSinkVolume();
}

void PulseMonitorLink::Session::OnSinkInfo(pa_context *, const pa_sink_info *info, int,
                                           void *userdata)
{
    auto *session = static_cast<Session *>(userdata);
    if (info && info->index == session->m_sinkIndex)
        session->m_link.SetGains(CompensatingGains(*info));
}

void PulseMonitorLink::Session::OnServerEvent(pa_context *, pa_subscription_event_type_t type,
                                              uint32_t index, void *userdata)
{
    auto *session = static_cast<Session *>(userdata);
    const bool sinkChanged
        = (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK
        && (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE;
    if (sinkChanged && index == session->m_sinkIndex)
        session->AskSinkVolume();
}
