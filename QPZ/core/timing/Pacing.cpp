#include "timing/Pacing.h"

#include "timing/DeadlineTimer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

// A frame that starts more than half a frame (at least this much) after its planned start is
// late: the schedule restarts from now. Smaller delays, a busy machine's scheduling hiccups
// among them, are absorbed by the following deadlines without a burst of short frames.
constexpr double MinLateToleranceMs = 2.0;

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

// Whether a transition ran inside the frame that began at frameBegan.
bool TransitionRanSince(double frameBegan)
{
    return lastTransition && lastTransition->StartMs >= frameBegan;
}

qint64 Nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

qint64 MonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return Nanoseconds(now);
}

qint64 OriginNs()
{
    static const qint64 origin = MonotonicNs();
    return origin;
}

// A time on the NowMs() scale as the monotonic clock's nanoseconds.
qint64 DeadlineNs(double deadlineMs)
{
    return OriginNs() + std::llround(deadlineMs * 1e6);
}

// What a thread sleeps on when the system gives it no deadline timer (no descriptor left):
// one absolute sleep, so an interruption does not stretch it.
void SleepWithoutTimer(qint64 deadlineNs)
{
    const timespec until { time_t(deadlineNs / 1000000000), long(deadlineNs % 1000000000) };
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) { }
}

// A deadline timer watched by the thread's event loop. The notifier takes the expiry as it
// reports it, so the descriptor stays quiet until the next deadline. It stays registered with
// the loop while the timer is not in use: a timer that is not armed never wakes it, and
// registering it anew for every wait would cost the loop more than the wait itself.
class LoopDeadline
{
public:
    explicit LoopDeadline(std::unique_ptr<DeadlineTimer> timer)
        : m_timer(std::move(timer)), m_notifier(m_timer->Descriptor(), QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated,
                         [this] { m_reached = m_timer->TakeExpiry() || m_reached; });
    }

    void Arm(double deadlineMs)
    {
        m_reached = false;
        m_timer->Arm(DeadlineNs(deadlineMs));
    }
    bool Reached() const { return m_reached; }

private:
    std::unique_ptr<DeadlineTimer> m_timer;
    QSocketNotifier m_notifier;
    bool m_reached = false;
};

// The thread's loop deadlines not in use. A wait takes one for its time; a wait nested in an
// event handler of another (playback started by a click) takes a second, so neither moves
// the other's deadline. Made once, they cost no system call beyond arming.
thread_local std::vector<std::unique_ptr<LoopDeadline>> idleLoopDeadlines;

class LoopDeadlineLease
{
public:
    explicit LoopDeadlineLease(double deadlineMs)
    {
        if (idleLoopDeadlines.empty()) {
            if (auto timer = DeadlineTimer::Create())
                m_deadline = std::make_unique<LoopDeadline>(std::move(timer));
        } else {
            m_deadline = std::move(idleLoopDeadlines.back());
            idleLoopDeadlines.pop_back();
        }
        if (m_deadline)
            m_deadline->Arm(deadlineMs);
    }
    ~LoopDeadlineLease()
    {
        if (m_deadline)
            idleLoopDeadlines.push_back(std::move(m_deadline));
    }
    LoopDeadlineLease(const LoopDeadlineLease &) = delete;
    LoopDeadlineLease &operator=(const LoopDeadlineLease &) = delete;

    // Null when the system gave no timer.
    const LoopDeadline *operator->() const { return m_deadline.get(); }
    explicit operator bool() const { return bool(m_deadline); }

private:
    std::unique_ptr<LoopDeadline> m_deadline;
};

} // namespace

double NowMs()
{
    return double(MonotonicNs() - OriginNs()) / 1e6;
}

void PreciseSleepUntil(double deadlineMs)
{
    if (deadlineMs <= NowMs())
        return;
    thread_local const std::unique_ptr<DeadlineTimer> timer = DeadlineTimer::Create();
    if (!timer) {
        SleepWithoutTimer(DeadlineNs(deadlineMs));
        return;
    }
    timer->Arm(DeadlineNs(deadlineMs));
    timer->SleepUntilExpiry();
}

void WaitUntil(double deadlineMs, const StopPredicate &stop)
{
    const auto stopped = [&] { return stop && stop(); };
    if (!QAbstractEventDispatcher::instance()) {
        PreciseSleepUntil(deadlineMs);
        return;
    }
    if (deadlineMs <= NowMs()) {
        QCoreApplication::processEvents();
        return;
    }
    // The thread sleeps in the event loop's poll until an event comes or the deadline's
    // descriptor wakes it, the kernel's timer being as precise as the scheduler lets it.
    const LoopDeadlineLease deadline(deadlineMs);
    if (!deadline) {
        QCoreApplication::processEvents();
        if (!stopped())
            PreciseSleepUntil(deadlineMs);
        return;
    }
    while (!deadline->Reached() && !stopped())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TransitionMark::TransitionMark() : m_startMs(NowMs()) { }

TransitionMark::~TransitionMark()
{
    lastTransition = TimeSpan { m_startMs, NowMs() };
}

FramePacer::FramePacer(std::optional<FrameProducer> producer)
    : m_producer(producer), m_frameStart(NowMs()), m_frameBegan(m_frameStart)
{ }

void FramePacer::BeginFrame()
{
    const double now = NowMs();
    m_frameBegan = now;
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
    const bool outlastedByTransition = NowMs() >= m_frameStart && TransitionRanSince(m_frameBegan);
    WaitUntil(m_frameStart, stop);
    // The frame's time ran out in its transition; it shows for what is left, which is nothing,
    // and the next frame gets its full time from its own start.
    if (outlastedByTransition)
        m_frameStart = NowMs();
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
