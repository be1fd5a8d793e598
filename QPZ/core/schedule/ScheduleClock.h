#pragma once

#include <QDateTime>
#include <QTimeZone>

// Where the schedule reads the time, so that its rules can be tried on any date: the player
// asks the machine's wall clock and zone, tests set both.
class ScheduleClock
{
public:
    virtual ~ScheduleClock() = default;
    virtual QDateTime Now() const = 0;
    virtual QTimeZone Zone() const = 0;
};

class SystemScheduleClock : public ScheduleClock
{
public:
    QDateTime Now() const override { return QDateTime::currentDateTimeUtc(); }
    QTimeZone Zone() const override { return QTimeZone::systemTimeZone(); }
};
