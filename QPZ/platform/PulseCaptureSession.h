#pragma once

#include "platform/PulseMonitorLink.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <chrono>
#include <stop_token>

// A main loop and a context connected to the server; while the link wants the capture, a
// recording stream from the source, and the software volume of the output it monitors. Made on
// the thread that installs the link or on the capture thread, then used by the capture thread
// alone.
class PulseMonitorLink::Session
{
public:
    explicit Session(PulseMonitorLink &link) : m_link(link) { }
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Connects and checks that the source exists; false with the server's error code when
    // that fails.
    bool Open(int *error);
    // Runs the main loop until the stop request or until the connection breaks, opening and
    // closing the recording stream as the link wants it.
    void Run(std::stop_token stop);

private:
    using Clock = std::chrono::steady_clock;

    bool ContextReady() const;
    template<typename Done> bool WaitFor(Done done);
    // Opens or closes the stream as wanted; the longest the loop may sleep before it looks
    // again, in microseconds (-1: until woken).
    int UpdateStream();
    void OpenStream();
    void CloseStream();
    // The output the stream records the monitor of, and its volume; asked again whenever the
    // stream is ready or moved, and whenever that output changes.
    void FollowMonitoredSink();
    void AskSinkVolume();

    static void OnReadable(pa_stream *stream, size_t, void *userdata);
    static void OnStreamState(pa_stream *stream, void *userdata);
    static void OnStreamMoved(pa_stream *stream, void *userdata);
    static void OnSourceInfo(pa_context *, const pa_source_info *info, int eol, void *userdata);
    static void OnSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata);
    static void OnServerEvent(pa_context *, pa_subscription_event_type_t type, uint32_t index,
                              void *userdata);

    PulseMonitorLink &m_link;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    uint32_t m_sinkIndex = PA_INVALID_INDEX;
    // After a stream failed (its source went away), the next one waits until then.
    Clock::time_point m_retryAt {};
};
