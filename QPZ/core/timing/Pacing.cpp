#include "timing/Pacing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

// A frame that starts more than half a frame (at least this much) after its planned start is
// late: the schedule restarts from now. Smaller delays, a busy machine's scheduling hiccups
// among them, are absorbed by the following deadlines without a burst of short frames.
constexpr double MinLateToleranceMs = 2.0;
// With the final spin allowed, sleep overshoot stays below this; the final stretch is spun.
constexpr double SpinMarginMs = 0.3;
// Stop sleeping in the event dispatcher this long before a deadline; a precise timer fires up
// to ~1 ms late.
constexpr double EventSlackMs = 2.0;
// With real-time priority, events are polled at least this often between the dispatcher's
// wake-up and the deadline.
constexpr double PollStepMs = 0.1;
// The longest interval one timer start is given; QTimer takes an int of milliseconds.
constexpr double MaxTimerStepMs = 24.0 * 60 * 60 * 1000;

std::atomic<bool> finalSpin { false };

struct TimeSpan
{
    double StartMs;
    double EndMs;
};

// The transition that ended last. Only the GUI thread paces frames and runs transitions.
std::optional<TimeSpan> lastTransition;

// The time the timing record holds a frame planned for plannedStart to: the end of the
// transition still running at that time, which no frame could start before, if there was one.
double ReachableStart(double plannedStart)
{
    if (lastTransition && plannedStart >= lastTransition->StartMs
        && plannedStart < lastTransition->EndMs)
        return lastTransition->EndMs;
    return plannedStart;
}

timespec Monotonic()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

const timespec &Origin()
{
    static const timespec origin = Monotonic();
    return origin;
}

double SinceOriginMs(const timespec &time)
{
    const timespec &origin = Origin();
    return double(time.tv_sec - origin.tv_sec) * 1e3 + double(time.tv_nsec - origin.tv_nsec) / 1e6;
}

// One absolute sleep on the clock NowMs() reads, so a late wake-up or an interruption does
// not stretch it.
void SleepUntil(double deadlineMs)
{
    const timespec &origin = Origin();
    const auto wholeMs = qint64(std::floor(deadlineMs));
    qint64 nanoseconds = origin.tv_nsec + (wholeMs % 1000) * 1000000
        + qint64((deadlineMs - double(wholeMs)) * 1e6);
    timespec until {};
    until.tv_sec = time_t(origin.tv_sec + wholeMs / 1000 + nanoseconds / 1000000000);
    until.tv_nsec = long(nanoseconds % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) { }
}

} // namespace

double NowMs()
{
    return SinceOriginMs(Monotonic());
}

void SetFinalSpin(bool allowed)
{
    finalSpin = allowed;
}

bool FinalSpinAllowed()
{
    return finalSpin;
}

void PreciseSleepUntil(double deadlineMs)
{
    const double spinMs = FinalSpinAllowed() ? SpinMarginMs : 0;
    if (deadlineMs - spinMs > NowMs())
        SleepUntil(deadlineMs - spinMs);
    while (NowMs() < deadlineMs) { }
}

void WaitUntil(double deadlineMs, const StopPredicate &stop)
{
    const auto stopped = [&] { return stop && stop(); };
    if (!QCoreApplication::instance()) {
        PreciseSleepUntil(deadlineMs);
        return;
    }
    const double eventTimeMs = deadlineMs - EventSlackMs - NowMs();
    if (eventTimeMs > 0) {
        // A precise single-shot timer wakes the loop shortly before the deadline; in between
        // the thread sleeps in the event dispatcher, using no CPU. A wait longer than a timer
        // can hold (a long frame slowed down further) is waited in steps; less than a
        // millisecond left after a step is polled below, as any short remainder.
        bool woken = false;
        QTimer wake;
        wake.setTimerType(Qt::PreciseTimer);
        wake.setSingleShot(true);
        QObject::connect(&wake, &QTimer::timeout, [&woken] { woken = true; });
        double leftMs = eventTimeMs;
        do {
            woken = false;
            wake.start(int(std::min(leftMs, MaxTimerStepMs)));
            while (!woken && !stopped())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            leftMs = deadlineMs - EventSlackMs - NowMs();
        } while (leftMs >= 1 && !stopped());
    }
    // With real-time priority the last stretch polls for events in short sleeps, so a datagram
    // or a click arriving now is still handled within a fraction of a millisecond, and spins
    // the final fraction. An ordinary thread sleeps through it in one go instead: on a busy
    // machine every extra wake-up is another chance to be kept waiting behind a busy process,
    // and events come at most EventSlackMs late.
    if (!FinalSpinAllowed()) {
        QCoreApplication::processEvents();
        if (!stopped())
            PreciseSleepUntil(deadlineMs);
        return;
    }
    for (;;) {
        QCoreApplication::processEvents();
        if (stopped())
            return;
        const double leftMs = deadlineMs - NowMs();
        if (leftMs <= 0)
            return;
        if (leftMs > SpinMarginMs)
            SleepUntil(std::min(NowMs() + PollStepMs, deadlineMs - SpinMarginMs));
    }
}

TransitionMark::TransitionMark() : m_startMs(NowMs()) { }

TransitionMark::~TransitionMark()
{
    lastTransition = TimeSpan { m_startMs, NowMs() };
}

FramePacer::FramePacer(std::optional<FrameProducer> producer)
    : m_producer(producer), m_frameStart(NowMs())
{ }

void FramePacer::BeginFrame()
{
    const double now = NowMs();
    const double due = ReachableStart(m_skippedFrameEnd.value_or(m_frameStart));
    m_skippedFrameEnd.reset();
    if (m_producer)
        Record(now, due);
    // Also restarts after a wait that ended early, when the planned start still lies ahead.
    // The schedule goes by the planned start alone, a transition or not.
    const double tolerance = std::max(MinLateToleranceMs, m_lastDurationMs / 2);
    const bool restarted = now < m_frameStart || now - m_frameStart > tolerance;
    if (restarted)
        m_frameStart = now;
    // The next interval is planned from this frame's start as it stands now, the transition's
    // end taken for it as above.
    m_previousPlannedStart = restarted ? now : due;
}

void FramePacer::WaitFrameEnd(double durationMs, const StopPredicate &stop)
{
    m_lastDurationMs = durationMs;
    m_frameStart += durationMs;
    WaitUntil(m_frameStart, stop);
}

void FramePacer::SleepFrameEnd(double durationMs)
{
    m_lastDurationMs = durationMs;
    m_frameStart += durationMs;
    PreciseSleepUntil(m_frameStart);
}

void FramePacer::SkipFrameEnd(double durationMs)
{
    m_skippedFrameEnd = m_frameStart + std::max(0.0, durationMs);
}

void FramePacer::Record(double now, double plannedStart)
{
    std::optional<double> intervalError;
    if (m_previousStart)
        intervalError = (now - *m_previousStart) - (plannedStart - m_previousPlannedStart);
    RecordFrameTiming(*m_producer, now - plannedStart, intervalError);
    m_previousStart = now;
}
