#include "schedule/ScheduleEvaluation.h"

#include <algorithm>
#include <optional>

namespace {

constexpr qint64 DaySeconds = 24 * 60 * 60;
// How far ahead the next boundary is looked for: beyond it, the situation simply holds.
constexpr int LookAheadDays = 800;

// One run of a rule: from its start on a date to its end.
struct Occurrence
{
    ScheduleRuleRef Rule;
    QDateTime Start;
    QDateTime End;
};

int SpecialIndexOn(const SchedulePlan &plan, const QDate &date)
{
    for (int i = 0; i < plan.Special.size(); ++i)
        if (plan.Special[i].Covers(date))
            return i;
    return -1;
}

// The runs of the rules that start on date: the special days' rules on a special day, the
// weekly plan's otherwise. A run that reaches into a day of other special days ends at that
// day's midnight, as those special days win there.
QList<Occurrence> OccurrencesOn(const SchedulePlan &plan, const QDate &date, const QTimeZone &zone)
{
    QList<Occurrence> runs;
    const int special = SpecialIndexOn(plan, date);
    const QList<ScheduleRule> &rules = special < 0 ? plan.Rules : plan.Special[special].Rules;
    const int nextSpecial = SpecialIndexOn(plan, date.addDays(1));
    for (int i = 0; i < rules.size(); ++i) {
        const ScheduleRule &rule = rules[i];
        if (!RunsOnDay(rule.Days, date))
            continue;
        const bool pastMidnight = rule.To <= rule.From;
        Occurrence run { { special, i },
                         WallClockInstant(date, rule.From, zone),
                         WallClockInstant(pastMidnight ? date.addDays(1) : date, rule.To, zone) };
        if (pastMidnight && nextSpecial >= 0 && nextSpecial != special)
            run.End = std::min(run.End, WallClockInstant(date.addDays(1), QTime(0, 0), zone));
        // A rule that lies wholly inside the hour skipped in spring does not run that day.
        if (run.End > run.Start)
            runs << run;
    }
    return runs;
}

QDate LocalDate(const QDateTime &moment, const QTimeZone &zone)
{
    return moment.toTimeZone(zone).date();
}

ScheduleTarget TargetAt(const SchedulePlan &plan, const QDateTime &moment, const QTimeZone &zone)
{
    const QDate today = LocalDate(moment, zone);
    std::optional<Occurrence> winner;
    for (const QDate &date : { today.addDays(-1), today })
        for (const Occurrence &run : OccurrencesOn(plan, date, zone))
            if (run.Start <= moment && moment < run.End && (!winner || run.Start > winner->Start))
                winner = run;
    ScheduleTarget target;
    if (!winner) {
        target.Dark = plan.OutsideDark;
        return target;
    }
    const ScheduleRule &rule = RuleAt(plan, winner->Rule);
    target.Rule = winner->Rule;
    target.Dark = rule.Dark;
    target.Playlist = rule.Playlist;
    return target;
}

QDateTime LastBoundary(const SchedulePlan &plan, const QDateTime &moment, const QTimeZone &zone)
{
    const QDate today = LocalDate(moment, zone);
    // Runs of earlier days end before the day before today begins.
    QDateTime last = WallClockInstant(today.addDays(-1), QTime(0, 0), zone);
    for (int back = 2; back >= 0; --back)
        for (const Occurrence &run : OccurrencesOn(plan, today.addDays(-back), zone))
            for (const QDateTime &boundary : { run.Start, run.End })
                if (boundary <= moment && boundary > last)
                    last = boundary;
    return last;
}

QDateTime NextBoundary(const SchedulePlan &plan, const QDateTime &moment, const QTimeZone &zone)
{
    const QDate today = LocalDate(moment, zone);
    QDateTime next;
    for (int ahead = -1; ahead < LookAheadDays; ++ahead) {
        const QDate date = today.addDays(ahead);
        for (const Occurrence &run : OccurrencesOn(plan, date, zone))
            for (const QDateTime &boundary : { run.Start, run.End })
                if (boundary > moment && (!next.isValid() || boundary < next))
                    next = boundary;
        // Runs of later days start after the next midnight.
        if (next.isValid() && next <= WallClockInstant(date.addDays(1), QTime(0, 0), zone))
            break;
    }
    return next;
}

} // namespace

QDateTime WallClockInstant(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    const qint64 wall = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    // Within a day of a wall-clock time a zone changes its offset at most once: the offsets a
    // day before and after give every instant that shows this time.
    const int offsetBefore
        = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(wall - DaySeconds, Qt::UTC));
    const int offsetAfter
        = zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(wall + DaySeconds, Qt::UTC));
    std::optional<qint64> first;
    for (const int offset : { offsetBefore, offsetAfter }) {
        const qint64 candidate = wall - offset;
        if (zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(candidate, Qt::UTC)) == offset
            && (!first || candidate < *first))
            first = candidate;
    }
    if (first)
        return QDateTime::fromSecsSinceEpoch(*first, Qt::UTC);
    // Skipped: the change itself lies between the two readings.
    const qint64 earlier = wall - std::max(offsetBefore, offsetAfter);
    const QTimeZone::OffsetData change
        = zone.nextTransition(QDateTime::fromSecsSinceEpoch(earlier, Qt::UTC));
    if (change.atUtc.isValid())
        return change.atUtc.toUTC();
    return QDateTime::fromSecsSinceEpoch(wall - std::min(offsetBefore, offsetAfter), Qt::UTC);
}

ScheduleSituation EvaluateSchedule(const SchedulePlan &plan, const QDateTime &moment,
                                   const QTimeZone &zone)
{
    ScheduleSituation situation;
    situation.Now = TargetAt(plan, moment, zone);
    situation.Since = LastBoundary(plan, moment, zone);
    situation.Until = NextBoundary(plan, moment, zone);
    if (situation.Until.isValid())
        situation.Next = TargetAt(plan, situation.Until, zone);
    else
        situation.Next = situation.Now;
    return situation;
}
