#pragma once

#include <QString>

// The scheduling of the thread that paces frames (the GUI thread). Real-time priority lets it
// wake on time on a busy machine; it is asked for in this order: directly (root, CAP_SYS_NICE
// or an RLIMIT_RTPRIO allowance), through RealtimeKit on the system bus, then a raised nice
// level from RealtimeKit. Every grant is made runaway-safe first: RLIMIT_RTTIME bounds how long
// the thread may run without sleeping (past it the thread falls back to ordinary scheduling),
// and children started later do not inherit the priority.
struct PacingPriority
{
    bool Realtime = false; // SCHED_FIFO or SCHED_RR
    QString Description; // for the debug log and the benchmarks, e.g. "SCHED_FIFO priority 3"
};

// Sets up the calling thread for frame pacing: the finest timer slack always, a shorter time
// slice of the ordinary scheduler where the kernel offers it, and, when realtimeWanted, the
// best priority it can get as above.
PacingPriority RequestPacingPriority(bool realtimeWanted);
