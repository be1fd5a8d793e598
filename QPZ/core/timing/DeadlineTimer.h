#pragma once

#include <QtGlobal>

#include <memory>

// An absolute deadline on the monotonic clock that a thread sleeps to, or that its event loop
// watches: the descriptor becomes readable the moment the deadline is reached, so the loop
// sleeps in its one poll for sockets, clicks, timers and the deadline alike.
class DeadlineTimer
{
public:
    // The platform's timer; null when the system gives none.
    static std::unique_ptr<DeadlineTimer> Create();

    virtual ~DeadlineTimer() = default;

    // Arms the timer for deadlineNs nanoseconds on CLOCK_MONOTONIC; a deadline already past
    // expires at once. Replaces an earlier deadline and clears its expiry.
    virtual void Arm(qint64 deadlineNs) = 0;
    // Readable from the armed deadline on, until TakeExpiry().
    virtual int Descriptor() const = 0;
    // True once the armed deadline has been reached; makes the descriptor quiet again.
    virtual bool TakeExpiry() = 0;
    // Blocks the calling thread until the armed deadline.
    virtual void SleepUntilExpiry() = 0;
};
