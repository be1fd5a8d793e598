#pragma once

#include "timing/FrameTimingReport.h"

#include <functional>
#include <optional>

// Frame timing. Every timed loop (movies, generators, scroll steps, transitions) paces its
// frames against absolute deadlines on a monotonic clock, kept in fractional milliseconds, so
// rounding and sleep overshoot do not add up over a long run.

// Milliseconds since the first call, monotonic.
double NowMs();

// Blocks the thread until the deadline (NowMs() scale), woken by the kernel's timer at that
// nanosecond; events wait meanwhile. For the short blocking steps of transitions.
void PreciseSleepUntil(double deadlineMs);

// Returns true when a wait should end before its deadline (for example playback was stopped).
using StopPredicate = std::function<bool()>;

// Keeps the event loop running up to the deadline and ends on it precisely: the thread sleeps
// in the event loop's poll, which a deadline timer wakes at the deadline, and every event that
// comes meanwhile (clicks, sockets, timers) is handled the moment it arrives. There is no
// polling and no spinning: a thread with real-time priority wakes within tens of microseconds,
// an ordinary one as soon as the scheduler lets it. Ends early once stop() is true.
void WaitUntil(double deadlineMs, const StopPredicate &stop = {});

// Marks a transition while it lives. A transition blends into the first frame of an item
// inside that frame's delivery, and the frame's display time runs on meanwhile. When the
// transition outlasts it, the frame shows only for the rest of its own delivery and the schedule
// starts again once it is delivered, so the next frame gets its full time (FramePacer). A frame
// planned to start before the transition is over for another reason (no wait in between) is
// measured from the transition's end.
class TransitionMark
{
public:
    TransitionMark();
    ~TransitionMark();
    TransitionMark(const TransitionMark &) = delete;
    TransitionMark &operator=(const TransitionMark &) = delete;

private:
    double m_startMs;
};

// Paces a sequence of frames: each frame ends at the previous frame's end plus its display
// time. A frame that starts more than half a frame late (slow delivery, a long nested event)
// is counted from its actual start instead, so lateness never causes a burst of catch-up
// frames; so is the frame after one whose transition outlasted it. A pacer given a producer
// records every frame's timing for it (FrameTimingReport), against its planned start, or against
// the end of the transition that start fell in.
class FramePacer
{
public:
    explicit FramePacer(std::optional<FrameProducer> producer = {});

    // Marks the start of the next frame.
    void BeginFrame();
    // The time the current frame began, on the NowMs() scale.
    double FrameStart() const { return m_frameStart; }
    // Waits until the frame has been shown for durationMs, keeping the event loop running; at
    // once when a transition in the frame took all of that time.
    void WaitFrameEnd(double durationMs, const StopPredicate &stop = {});
    // The same without handling events, for the short blocking steps of transitions.
    void SleepFrameEnd(double durationMs);
    // Ends a frame of durationMs without waiting, its time (nearly) used up. The timing record
    // takes the next frame as due at the frame's end; the schedule goes on from the frame's
    // start, as BeginFrame finds it.
    void SkipFrameEnd(double durationMs);

private:
    void Record(double now, double plannedStart);

    std::optional<FrameProducer> m_producer;
    double m_frameStart;
    // When the current frame actually began, for the transitions run inside it.
    double m_frameBegan;
    double m_lastDurationMs = 0;
    // Set by SkipFrameEnd: when the next frame is due, for its record.
    std::optional<double> m_skippedFrameEnd;
    // The previous frame's actual and planned start, for its interval to this one.
    std::optional<double> m_previousStart;
    double m_previousPlannedStart = 0;
};
