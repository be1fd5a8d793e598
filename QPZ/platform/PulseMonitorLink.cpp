#include "platform/PulseMonitorLink.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// Without a server, or after it went away, the capture tries again this often, so a server
// that starts late or restarts (a PipeWire update, a user's restart) is picked up without
// restarting the player.
constexpr auto ReconnectInterval = std::chrono::seconds(1);
// How long connecting may take before the server counts as unreachable.
constexpr auto ConnectTimeout = std::chrono::seconds(5);
constexpr int PollSliceUsec = 50000;

bool ServerUnreachable(int error)
{
    return error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER
        || error == PA_ERR_TIMEOUT || error == PA_ERR_CONNECTIONTERMINATED;
}

} // namespace

// A main loop, a context connected to the server and a recording stream from the source. Made
// on the thread that installs the link, then used by the capture thread alone.
class PulseMonitorLink::Session
{
public:
    explicit Session(PulseMonitorLink &link) : m_link(link) { }
    ~Session()
    {
        if (m_stream) {
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    // Connects and starts recording; false with the server's error code when that fails.
    bool Open(int *error)
    {
        m_loop = pa_mainloop_new();
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "QPZ");
        const QByteArray &server = m_link.m_server;
        if (pa_context_connect(m_context, server.isEmpty() ? nullptr : server.constData(),
                               PA_CONTEXT_NOAUTOSPAWN, nullptr)
                < 0
            || !WaitFor([this] { return ContextSettled(); })
            || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
            *error = pa_context_errno(m_context);
            return false;
        }

        const pa_sample_spec format { PA_SAMPLE_S16LE, AudioAnalysis::SampleRate,
                                      AudioAnalysis::Channels };
        m_stream = pa_stream_new(m_context, "LED display", &format, nullptr);
        pa_stream_set_read_callback(m_stream, &Session::OnReadable, this);
        // Fragments of one block keep the way from the speaker to the display short.
        pa_buffer_attr buffer {};
        buffer.maxlength = uint32_t(-1);
        buffer.fragsize = uint32_t(sizeof m_link.m_block);
        if (pa_stream_connect_record(m_stream, m_link.m_source.constData(), &buffer,
                                     PA_STREAM_ADJUST_LATENCY)
                < 0
            || !WaitFor([this] { return StreamSettled(); })
            || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
            *error = pa_context_errno(m_context);
            return false;
        }
        return true;
    }

    // Runs the main loop until the stop request or until the connection breaks.
    void Run(std::stop_token stop)
    {
        // Wakes the loop from its poll when the owner asks the thread to end.
        std::stop_callback wake(stop, [this] { pa_mainloop_wakeup(m_loop); });
        while (!stop.stop_requested() && Healthy()) {
            if (pa_mainloop_iterate(m_loop, 1, nullptr) < 0)
                return;
        }
    }

private:
    bool ContextSettled() const
    {
        const pa_context_state_t state = pa_context_get_state(m_context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    }
    bool StreamSettled() const
    {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    }
    bool Healthy() const
    {
        return pa_context_get_state(m_context) == PA_CONTEXT_READY
            && pa_stream_get_state(m_stream) == PA_STREAM_READY;
    }

    template<typename Done> bool WaitFor(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + ConnectTimeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (pa_mainloop_prepare(m_loop, PollSliceUsec) < 0 || pa_mainloop_poll(m_loop) < 0
                || pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return true;
    }

    static void OnReadable(pa_stream *stream, size_t, void *userdata)
    {
        auto *session = static_cast<Session *>(userdata);
        const void *data = nullptr;
        size_t bytes = 0;
        while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
            session->m_link.TakeBytes(static_cast<const char *>(data), bytes);
            pa_stream_drop(stream);
        }
    }

    PulseMonitorLink &m_link;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
};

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
            m_blockFill = 0;
            m_analysis.Reset(); // the display shows silence until the server is back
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
            qint16 samples[BlockFrames * AudioAnalysis::Channels];
            std::memcpy(samples, m_block.data(), sizeof samples);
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
