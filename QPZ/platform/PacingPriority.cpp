#include "platform/PacingPriority.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Low priorities: above every ordinary thread, below the audio servers' and the kernel's
// real-time threads.
constexpr int WantedRealtimePriority = 3;
constexpr int WantedNiceLevel = -10;
// Past this much CPU time without sleeping, a real-time thread gets SIGXCPU and is put back to
// ordinary scheduling; past the hard limit the kernel kills it. RealtimeKit accepts no hard
// limit above 200 ms.
constexpr rlim_t RunawaySoftLimitUs = 100000;
constexpr rlim_t RunawayHardLimitUs = 200000;
// The ordinary scheduler's time slice asked for: a thread with a short slice preempts a busy
// one as soon as it wakes.
constexpr std::uint64_t ShortSliceNs = 100000;

const QString RealtimeKitService = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString RealtimeKitPath = QStringLiteral("/org/freedesktop/RealtimeKit1");
constexpr int RealtimeKitTimeoutMs = 2000;

std::atomic<pid_t> pacingThread { 0 };

pid_t ThreadId()
{
    return pid_t(syscall(SYS_gettid));
}

// SIGXCPU: the pacing thread ran too long without sleeping. Its real-time priority goes, the
// player goes on. Only system calls here, as a signal handler may.
void OnRunaway(int)
{
    const pid_t thread = pacingThread;
    if (thread == 0)
        return;
    sched_param ordinary {};
    syscall(SYS_sched_setscheduler, thread, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary);
}

bool BoundRunaway()
{
    const rlimit limit { RunawaySoftLimitUs, RunawayHardLimitUs };
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
        return false;
    struct sigaction action
    {
    };
    action.sa_handler = OnRunaway;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGXCPU, &action, nullptr) == 0;
}

bool SetRealtimeDirectly(pid_t thread, int policy)
{
    const int lowest = sched_get_priority_min(policy);
    sched_param parameters {};
    parameters.sched_priority = std::max(lowest, WantedRealtimePriority);
    return sched_setscheduler(thread, policy | SCHED_RESET_ON_FORK, &parameters) == 0;
}

// sched_setattr as the kernel defines it; glibc has no wrapper everywhere.
struct SchedulingAttributes
{
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};

bool ShortenSlice(pid_t thread)
{
    constexpr std::uint64_t ResetOnFork = 0x01;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(thread));
    if (errno != 0)
        return false;
    SchedulingAttributes attributes {};
    attributes.size = sizeof attributes;
    attributes.policy = SCHED_OTHER;
    attributes.flags = ResetOnFork;
    attributes.nice = nice;
    attributes.runtime = ShortSliceNs;
    return syscall(SYS_sched_setattr, thread, &attributes, 0) == 0;
}

QString CallRealtimeKit(const QString &method, const QVariantList &arguments)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return QStringLiteral("no system bus");
    QDBusMessage call = QDBusMessage::createMethodCall(RealtimeKitService, RealtimeKitPath,
                                                       RealtimeKitService, method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, RealtimeKitTimeoutMs);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
}

PacingPriority Ordinary(bool shortSlice, const QString &why)
{
    return { false,
             QStringLiteral("SCHED_OTHER%1 (%2)")
                 .arg(shortSlice ? QStringLiteral(", short time slice") : QString(), why) };
}

} // namespace

PacingPriority RequestPacingPriority(bool realtimeWanted)
{
    const pid_t thread = ThreadId();
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const bool shortSlice = ShortenSlice(thread);
    if (!realtimeWanted)
        return Ordinary(shortSlice, QStringLiteral("real-time priority switched off"));
    if (!BoundRunaway())
        return Ordinary(shortSlice, QStringLiteral("RLIMIT_RTTIME could not be set"));
    pacingThread = thread;

    PacingPriority granted;
    if (SetRealtimeDirectly(thread, SCHED_FIFO)) {
        granted = { true, QStringLiteral("SCHED_FIFO priority %1").arg(WantedRealtimePriority) };
    } else {
        const QVariantList realtime { quint64(thread), quint32(WantedRealtimePriority) };
        const QString realtimeError
            = CallRealtimeKit(QStringLiteral("MakeThreadRealtime"), realtime);
        if (realtimeError.isEmpty()) {
            granted = {
                true,
                QStringLiteral("SCHED_RR priority %1 from RealtimeKit").arg(WantedRealtimePriority)
            };
        } else {
            const QVariantList nice { quint64(thread), qint32(WantedNiceLevel) };
            if (CallRealtimeKit(QStringLiteral("MakeThreadHighPriority"), nice).isEmpty())
                return {
                    false,
                    QStringLiteral("SCHED_OTHER nice %1 from RealtimeKit").arg(WantedNiceLevel)
                };
            return Ordinary(shortSlice,
                            QStringLiteral("no real-time priority: %1").arg(realtimeError));
        }
    }
    return granted;
}
