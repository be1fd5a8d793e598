#pragma once

#include "schedule/SchedulePlan.h"

#include <QDateTime>
#include <QTimeZone>

// What the schedule asks for at one moment.
struct ScheduleTarget
{
    ScheduleRuleRef Rule; // invalid outside every rule
    bool Dark = false;
    QString Playlist; // empty when dark, and outside every rule unless the plan says dark
    friend bool operator==(const ScheduleTarget &, const ScheduleTarget &) = default;
};

// The target at a moment, how long it holds and what follows.
struct ScheduleSituation
{
    ScheduleTarget Now;
    // The last boundary (a rule's start or end) at or before the moment, and the next after
    // it; invalid when there is none (no rule in reach).
    QDateTime Since;
    QDateTime Until;
    ScheduleTarget Next;
    bool Covers(const QDateTime &moment) const
    {
        return (!Since.isValid() || moment >= Since) && (!Until.isValid() || moment < Until);
    }
};

// The instant at which a wall-clock time on a date happens in a zone. A time skipped by a
// change to daylight-saving time happens at the change (02:30 is 03:00 that day); a time
// that happens twice when the clocks go back is its first happening.
QDateTime WallClockInstant(const QDate &date, const QTime &time, const QTimeZone &zone);

// Works out the situation at moment (given in any zone or offset) in zone. A rule runs from its
// start on each of its days to its end (the next day's when the end is not after the start); a date
// inside special days uses their rules only, and a rule from the day before reaches into it only
// when that day belongs to the same special days. Where rules overlap, the one that started last
// wins (on equal starts, the first listed).
ScheduleSituation EvaluateSchedule(const SchedulePlan &plan, const QDateTime &moment,
                                   const QTimeZone &zone);
