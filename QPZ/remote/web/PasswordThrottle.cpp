/*
 * Delays the answers to wrong passwords for each address. Each call drops ended bursts, then
 * schedules this answer after that address's previous one, with the delay doubling each time.
 */
#include "web/PasswordThrottle.h"

#include "log/DebugLog.h"

int PasswordThrottle::WrongPassword(const QHostAddress &address)
{
    const qint64 now = m_clock.elapsed();
    ForgetEndedBursts(now);
    Burst &burst = m_bursts[address];
    if (burst.WrongPasswords == 0)
        DebugLog(QStringLiteral("Web remote: wrong password from %1; its answers are delayed "
                                "until it stops for %2 s")
                     .arg(address.toString())
                     .arg(BurstEndsAfterMs / 1000));
    // Doubled with each one, from the first delay up to the most.
    const int doublings = qMin(burst.WrongPasswords, 16);
    // The first call gives 200 ms, a second at once 400 more, so 600; from the sixth the 5000 ms
    // cap applies.
    const qint64 delay = qMin(qint64(FirstDelayMs) << doublings, qint64(MaxDelayMs));
    ++burst.WrongPasswords;
    burst.LastAt = now;
    burst.NextAnswerAt = qMax(now, burst.NextAnswerAt) + delay;
    return int(burst.NextAnswerAt - now);
}

void PasswordThrottle::ForgetEndedBursts(qint64 now)
{
    for (auto it = m_bursts.begin(); it != m_bursts.end();) {
        if (now - it->LastAt > BurstEndsAfterMs && now >= it->NextAnswerAt)
            it = m_bursts.erase(it);
        else
            ++it;
    }
}
