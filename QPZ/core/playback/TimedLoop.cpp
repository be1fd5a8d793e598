/*
 * Drives timed entries. RunTimedLoop reads the duration into EntryDuration and starts the shared
 * one-second timer. It then draws, outputs and paces frames, and handles events between them,
 * which is where NextEntryTick runs. When the count reaches zero, NextEntryTick sets StopEntry and
 * the loop ends after its current frame.
 */
#include "playback/TimedLoop.h"

#include "display/modQuarnoleds.h"
#include "playback/PlaybackFlags.h"
#include "timing/Pacing.h"
#include "util/TextNumbers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int TickMs = 1000;
} // namespace

QTimer &timNextEntry()
{
    // Owned by the application object, so it goes before the event dispatcher does.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setObjectName(QStringLiteral("timNextEntry"));
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(TickMs);
        QObject::connect(timer, &QTimer::timeout, &NextEntryTick);
    }
    return *timer;
}

void NextEntryTick()
{
    QTimer &timer = timNextEntry();
    // Example: 1.5 s left becomes 0.5, so the next tick comes after RoundHalfEven(500) = 500 ms
    // and then ends the entry.
    EntryDuration -= 1;
    if (EntryDuration <= 0) {
        StopEntry = true;
        timer.stop();
        // The full interval is restored for the next entry after a shortened last tick.
        timer.setInterval(TickMs);
    } else if (EntryDuration <= 1) {
        timer.setInterval(RoundHalfEven(TickMs * EntryDuration));
    }
}

bool RunTimedLoop(const QString &Duration, double PeriodMs, FrameProducer Producer,
                  const FrameDrawer &DrawFrame)
{
    // Cleared before the countdown starts, so a StopEntry left by the previous entry does not end
    // this one at once.
    StopEntry = false;
    EntryDuration = LenientNumber(Duration);
    // A timer still counting down an entry that was cut short keeps its phase and interval.
    if (!timNextEntry().isActive())
        timNextEntry().start();

    const auto over = [] { return StopEntry || AbortItem; };
    FramePacer pacer(Producer);
    do {
        pacer.BeginFrame();
        DrawFrame();
        OutputFrame(false, false);
        // Timer ticks and user clicks run here; without it the countdown would never advance.
        QCoreApplication::processEvents();
        if (!over())
            pacer.WaitFrameEnd(PeriodMs, over);
    } while (!over());
    return true;
}
