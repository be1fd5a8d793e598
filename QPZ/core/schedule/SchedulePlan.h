#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// The schedule as the user sets it: a weekly plan of rules, special days whose own rules
// replace the weekly plan on those dates, and what happens outside every rule.

// Days of the week as a bit set, bit 0 for Monday (Qt::Monday - 1) up to bit 6 for Sunday.
using ScheduleDays = quint8;
inline constexpr ScheduleDays AllScheduleDays = 0x7f;

// The German two-letter names, Monday first, as the user writes them.
const QStringList &ScheduleDayNames();
bool RunsOnDay(ScheduleDays days, const QDate &date);

struct ScheduleRule
{
    ScheduleDays Days = 0;
    QTime From;
    // An end at or before the start runs past midnight into the next day.
    QTime To;
    bool Dark = false;
    QString Playlist; // by name, as the remotes name playlists; empty when Dark
    friend bool operator==(const ScheduleRule &, const ScheduleRule &) = default;
};

struct ScheduleSpecialDays
{
    QDate From;
    QDate To; // inclusive; equal to From for a single day
    QList<ScheduleRule> Rules;
    bool Covers(const QDate &date) const { return date >= From && date <= To; }
    friend bool operator==(const ScheduleSpecialDays &, const ScheduleSpecialDays &) = default;
};

struct SchedulePlan
{
    bool Enabled = false;
    // Outside every rule: the player keeps to the last playlist, or stays dark.
    bool OutsideDark = false;
    QList<ScheduleRule> Rules;
    QList<ScheduleSpecialDays> Special;
    friend bool operator==(const SchedulePlan &, const SchedulePlan &) = default;
};

// Which rule of a plan: a weekly rule (Special -1) or a rule of the special days Special.
struct ScheduleRuleRef
{
    int Special = -1;
    int Rule = -1;
    bool IsValid() const { return Rule >= 0; }
    friend bool operator==(const ScheduleRuleRef &, const ScheduleRuleRef &) = default;
};

const ScheduleRule &RuleAt(const SchedulePlan &plan, ScheduleRuleRef ref);

// How users read a rule: "Regel 2" or "Sondertage 1, Regel 3".
QString RuleCaption(ScheduleRuleRef ref);

// The days as names ("Mo Di Mi"), times as "HH:MM", dates as "YYYY-MM-DD".
QString ScheduleDaysText(ScheduleDays days);
QString ScheduleTimeText(const QTime &time);
QString ScheduleDateText(const QDate &date);
