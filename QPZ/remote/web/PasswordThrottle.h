#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>

// Slows down guessing the password: the answer to each wrong password from an address is held
// back, the longer the more wrong ones came from there (up to a limit), and the answers to one
// address go out one after the other, however many connections it opens. A burst of wrong
// passwords is logged once, at its start; it ends when none came for a while.
class PasswordThrottle
{
public:
    static constexpr int FirstDelayMs = 200;
    static constexpr int MaxDelayMs = 5000;
    static constexpr int BurstEndsAfterMs = 60'000;

    PasswordThrottle() { m_clock.start(); }

    // Counts a wrong password from the address; how long to hold its answer back.
    int WrongPassword(const QHostAddress &address);

private:
    struct Burst
    {
        int WrongPasswords = 0;
        qint64 LastAt = 0; // of the last wrong password
        qint64 NextAnswerAt = 0;
    };
    void ForgetEndedBursts(qint64 now);

    QElapsedTimer m_clock;
    QHash<QHostAddress, Burst> m_bursts;
};
