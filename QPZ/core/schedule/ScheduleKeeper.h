#pragma once

#include "schedule/ScheduleClock.h"
#include "schedule/ScheduleEvaluation.h"

#include <QJsonObject>

#include <optional>

// Keeps the player to its schedule: each check reads the clock and says what to switch to
// when a boundary has been passed (or the plan or the clock changed), and a person's action
// holds until the next boundary. A check between boundaries compares one instant with the
// situation worked out last, so it costs next to nothing however many rules there are; the
// clock is read anew each time, so a clock set by hand takes effect at the next check.
class ScheduleKeeper
{
public:
    explicit ScheduleKeeper(const ScheduleClock &clock);

    const SchedulePlan &Plan() const { return m_plan; }
    // A new plan is followed from the next check on, without a person's action left holding.
    void SetPlan(const SchedulePlan &plan);

    // The target to switch to now, or nothing when what runs stays: between boundaries, while
    // a person's action holds, and while the plan is switched off.
    std::optional<ScheduleTarget> Check();

    // A person chose what runs: it holds until the next boundary.
    void Override();
    bool Overridden() const { return m_overridden; }

    bool Active() const { return m_plan.Enabled && m_situation.has_value(); }
    // The situation of the last check; only while Active().
    const ScheduleSituation &Situation() const { return *m_situation; }

    // {"enabled", "active" (the rule now, or null), "dark", "overridden_until", "next_change"},
    // times as local ISO texts, null when there is none.
    QJsonObject StateJson() const;
    // "Dunkel laut Zeitplan bis 07:00" and the like, for the user; empty when not dark.
    QString DarkText() const;
    // "Jetzt: … bis …, danach: …"
    QString PreviewText() const;

private:
    QString TimeText(const QDateTime &moment) const;
    QString TargetText(const ScheduleTarget &target) const;

    const ScheduleClock &m_clock;
    SchedulePlan m_plan;
    std::optional<ScheduleSituation> m_situation;
    std::optional<ScheduleTarget> m_applied;
    bool m_overridden = false;
};
