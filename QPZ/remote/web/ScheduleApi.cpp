/*
 * Answers the schedule routes through the ScheduleAccess callbacks, and answers 404 when the
 * callback a route needs is unset.
 */
#include "web/ScheduleApi.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Both routes answer this when the player gives no callback for them.
WebReply NoSchedule()
{
    return ErrorReply(404, QStringLiteral("this player has no schedule"));
}

QByteArray Json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

WebReply GetSchedule(const ScheduleAccess &schedule)
{
    if (!schedule.PlanJson)
        return NoSchedule();
    return { 200, Json(schedule.PlanJson()) };
}

WebReply PutSchedule(const ScheduleAccess &schedule, const QJsonObject &body)
{
    if (!schedule.Replace)
        return NoSchedule();
    const QList<ScheduleProblem> problems = schedule.Replace(body);
    // Accepted: answers the stored plan, as GET does.
    if (problems.isEmpty())
        return GetSchedule(schedule);
    QJsonArray listed;
    for (const ScheduleProblem &problem : problems)
        listed << QJsonObject { { QStringLiteral("field"), problem.Field },
                                { QStringLiteral("error"), problem.Text } };
    // The first problem also fills the top-level error and field; "problems" lists all of them in
    // order.
    return { 422,
             Json({ { QStringLiteral("error"), problems.first().Text },
                    { QStringLiteral("field"), problems.first().Field },
                    { QStringLiteral("problems"), listed } }) };
}
