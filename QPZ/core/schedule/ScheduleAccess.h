#pragma once

#include "schedule/ScheduleJson.h"

#include <functional>

// What a remote reaches of the player's schedule. An empty function is a player without one.
struct ScheduleAccess
{
    // The plan in its JSON form.
    std::function<QJsonObject()> PlanJson;
    // {"enabled", "active", "dark", "overridden_until", "next_change"}
    std::function<QJsonObject()> StateJson;
    // Checks a plan in its JSON form; when it has no problems, stores it and follows it at once.
    std::function<QList<ScheduleProblem>(const QJsonObject &plan)> Replace;
    // Switches the whole schedule on or off, keeping its rules.
    std::function<void(bool on)> Switch;
};
