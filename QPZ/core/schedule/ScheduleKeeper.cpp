/*
 * Implements ScheduleKeeper around three pieces of state: the cached situation, the last applied
 * target and the override flag. Check works out a new situation only when the clock has left the
 * cached situation's interval from Since to Until. The text and JSON methods report only the
 * cached situation, so they show the plan as inactive until the first Check after a plan is set or
 * switched on.
 */
#include "schedule/ScheduleKeeper.h"

#include "schedule/ScheduleJson.h"

// Only a reference to the clock is kept, so the clock must outlive the keeper.
ScheduleKeeper::ScheduleKeeper(const ScheduleClock &clock) : m_clock(clock) { }

void ScheduleKeeper::SetPlan(const SchedulePlan &plan)
{
    m_plan = plan;
    m_situation.reset();
    // Clearing the applied target makes the next Check return its target even if it equals the one
    // before the new plan.
    m_applied.reset();
    m_overridden = false;
}

std::optional<ScheduleTarget> ScheduleKeeper::Check()
{
    // Because everything is reset here, switching the plan on again works out the situation anew
    // and applies it at the next check.
    if (!m_plan.Enabled) {
        m_situation.reset();
        m_applied.reset();
        m_overridden = false;
        return std::nullopt;
    }
    const QDateTime now = m_clock.Now();
    // For example, with Since 08:00 and Until 18:00, checks at 09:00 and 17:59 return nothing,
    // while 18:00, or a clock set back to 07:00, works the situation out again.
    if (m_situation && m_situation->Covers(now))
        return std::nullopt;
    m_situation = EvaluateSchedule(m_plan, now, m_clock.Zone());
    // A boundary ends a person's action; the target is applied again even when it is the same.
    const bool wasOverridden = m_overridden;
    m_overridden = false;
    // Without an override, an unchanged target is not sent again, for example when the clock
    // jumped but the same rule still runs.
    if (!wasOverridden && m_applied == m_situation->Now)
        return std::nullopt;
    m_applied = m_situation->Now;
    return m_applied;
}

void ScheduleKeeper::Override()
{
    // An override before the first check, or while the plan is off, is ignored.
    if (Active())
        m_overridden = true;
}

QString ScheduleKeeper::TimeText(const QDateTime &moment) const
{
    return moment.toTimeZone(m_clock.Zone()).toString(QStringLiteral("HH:mm"));
}

QString ScheduleKeeper::TargetText(const ScheduleTarget &target) const
{
    if (target.Dark)
        return QStringLiteral("dunkel");
    if (!target.Playlist.isEmpty())
        return QStringLiteral("„%1“").arg(target.Playlist);
    return QStringLiteral("letzte Playlist");
}

QString ScheduleKeeper::DarkText() const
{
    // m_situation is read only after Active() has confirmed it holds a value; a person's action
    // hides the dark text.
    if (!Active() || m_overridden || !m_situation->Now.Dark)
        return {};
    if (!m_situation->Until.isValid())
        return QStringLiteral("Dunkel laut Zeitplan");
    return QStringLiteral("Dunkel laut Zeitplan bis %1").arg(TimeText(m_situation->Until));
}

QString ScheduleKeeper::PreviewText() const
{
    if (!Active())
        return QStringLiteral("Zeitplan aus");
    const ScheduleSituation &situation = *m_situation;
    QString text = QStringLiteral("Jetzt: ") + TargetText(situation.Now);
    if (!situation.Until.isValid())
        return text;
    return text
        + QStringLiteral(" bis %1, danach: %2")
              .arg(TimeText(situation.Until), TargetText(situation.Next));
}

QJsonObject ScheduleKeeper::StateJson() const
{
    // The defaults describe the inactive state, and every key is present in every answer.
    QJsonObject json { { QStringLiteral("enabled"), m_plan.Enabled },
                       { QStringLiteral("active"), QJsonValue::Null },
                       { QStringLiteral("dark"), false },
                       { QStringLiteral("overridden_until"), QJsonValue::Null },
                       { QStringLiteral("next_change"), QJsonValue::Null } };
    if (!Active())
        return json;
    const ScheduleSituation &situation = *m_situation;
    const auto localText = [this](const QDateTime &moment) {
        return moment.toTimeZone(m_clock.Zone()).toString(Qt::ISODate);
    };
    if (situation.Now.Rule.IsValid()) {
        QJsonObject rule = ScheduleRuleToJson(RuleAt(m_plan, situation.Now.Rule));
        rule.insert(QStringLiteral("name"), RuleCaption(situation.Now.Rule));
        json.insert(QStringLiteral("active"), rule);
    }
    // Dark is reported as false while a person's action holds.
    json.insert(QStringLiteral("dark"), situation.Now.Dark && !m_overridden);
    if (situation.Until.isValid()) {
        json.insert(QStringLiteral("next_change"), localText(situation.Until));
        if (m_overridden)
            json.insert(QStringLiteral("overridden_until"), localText(situation.Until));
    }
    return json;
}
