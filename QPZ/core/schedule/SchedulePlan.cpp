/*
 * Small helpers over the plan types: the day names and their bits, finding a rule by reference,
 * and the texts that users and the settings store see.
 */
#include "schedule/SchedulePlan.h"

const QStringList &ScheduleDayNames()
{
    static const QStringList names
        = { QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"), QStringLiteral("Do"),
            QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("So") };
    return names;
}

bool RunsOnDay(ScheduleDays days, const QDate &date)
{
    // dayOfWeek gives 1 for Monday up to 7 for Sunday, so a Wednesday (3) tests bit 2.
    return days & (1u << (date.dayOfWeek() - 1));
}

const ScheduleRule &RuleAt(const SchedulePlan &plan, ScheduleRuleRef ref)
{
    // ref must point to an existing rule of this plan.
    return ref.Special < 0 ? plan.Rules[ref.Rule] : plan.Special[ref.Special].Rules[ref.Rule];
}

QString RuleCaption(ScheduleRuleRef ref)
{
    const QString rule = QStringLiteral("Regel %1").arg(ref.Rule + 1);
    if (ref.Special < 0)
        return rule;
    // For example {0, 2} gives "Sondertage 1, Regel 3".
    return QStringLiteral("Sondertage %1, %2").arg(ref.Special + 1).arg(rule);
}

QString ScheduleDaysText(ScheduleDays days)
{
    QStringList names;
    for (int day = 0; day < 7; ++day)
        if (days & (1u << day))
            names << ScheduleDayNames()[day];
    return names.join(u' ');
}

QString ScheduleTimeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

QString ScheduleDateText(const QDate &date)
{
    return date.toString(Qt::ISODate);
}
