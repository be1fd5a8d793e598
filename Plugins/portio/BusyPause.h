#pragma once

#include <chrono>

// Waits by reading the monotonic clock until duration has passed. The display interface needs
// pauses of about 100 µs; any sleep of the thread would overshoot them many times over.
inline void BusyPause(std::chrono::nanoseconds duration)
{
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start <= duration) { }
}
