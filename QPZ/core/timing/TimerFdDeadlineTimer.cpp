// The deadline timer on Linux: a timerfd on CLOCK_MONOTONIC, armed with an absolute time in
// nanoseconds, so neither rounding to milliseconds nor the time spent arming it moves the
// wake-up.

#include "timing/DeadlineTimer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

class TimerFdDeadlineTimer : public DeadlineTimer
{
public:
    explicit TimerFdDeadlineTimer(int descriptor) : m_descriptor(descriptor) { }
    ~TimerFdDeadlineTimer() override { close(m_descriptor); }
    TimerFdDeadlineTimer(const TimerFdDeadlineTimer &) = delete;
    TimerFdDeadlineTimer &operator=(const TimerFdDeadlineTimer &) = delete;

    void Arm(qint64 deadlineNs) override
    {
        // A zero time would disarm the timer; the clock's first nanosecond is long past.
        deadlineNs = std::max<qint64>(deadlineNs, 1);
        itimerspec when {};
        when.it_value.tv_sec = time_t(deadlineNs / 1000000000);
        when.it_value.tv_nsec = long(deadlineNs % 1000000000);
        timerfd_settime(m_descriptor, TFD_TIMER_ABSTIME, &when, nullptr);
    }

    int Descriptor() const override { return m_descriptor; }

    bool TakeExpiry() override
    {
        std::uint64_t expirations = 0;
        return read(m_descriptor, &expirations, sizeof expirations) == sizeof expirations;
    }

    void SleepUntilExpiry() override
    {
        pollfd watched { m_descriptor, POLLIN, 0 };
        while (!TakeExpiry()) {
            if (poll(&watched, 1, -1) < 0 && errno != EINTR)
                return;
        }
    }

private:
    int m_descriptor;
};

} // namespace

std::unique_ptr<DeadlineTimer> DeadlineTimer::Create()
{
    const int descriptor = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    return std::make_unique<TimerFdDeadlineTimer>(descriptor);
}
