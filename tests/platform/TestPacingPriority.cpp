// The pacing thread's scheduling: switched off it stays ordinary; granted
// real-time priority (only where the process may: root or CAP_SYS_NICE), a runaway loop loses
// it again instead of holding a core, and children do not inherit it.
#include "platform/PacingPriority.h"
#include "timing/Pacing.h"

#include <QTest>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestPacingPriority : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        sched_param ordinary {};
        sched_setscheduler(0, SCHED_OTHER, &ordinary);
    }

    void switchedOffStaysOrdinary()
    {
        const PacingPriority priority = RequestPacingPriority(false);
        QVERIFY(!priority.Realtime);
        QVERIFY2(priority.Description.startsWith("SCHED_OTHER"), qPrintable(priority.Description));
        QCOMPARE(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, SCHED_OTHER);
    }

    void runawayLosesRealtimePriority()
    {
        const PacingPriority priority = RequestPacingPriority(true);
        if (!priority.Realtime)
            QSKIP(qPrintable("no real-time priority here: " + priority.Description));
        rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_RTTIME, &limit), 0);
        QVERIFY(limit.rlim_cur < limit.rlim_max && limit.rlim_max != RLIM_INFINITY);

        // A child starts with ordinary scheduling.
        const pid_t child = fork();
        if (child == 0)
            _exit((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_OTHER ? 0 : 1);
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        // Spins without sleeping well past the soft limit, but not up to the hard one.
        const double end = NowMs() + double(limit.rlim_cur) / 1000 * 1.5;
        while (NowMs() < end && (sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) != SCHED_OTHER) { }
        QCOMPARE(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, SCHED_OTHER);
    }
};

QTEST_GUILESS_MAIN(TestPacingPriority)
#include "TestPacingPriority.moc"
