#pragma once

#include "schedule/ScheduleAccess.h"
#include "web/WebApi.h"

// The web API's schedule: GET /api/schedule answers the plan in its JSON form, PUT replaces
// it (stored and followed at once) or answers 422 naming the first refused field, with every
// problem listed.
WebReply GetSchedule(const ScheduleAccess &schedule);
WebReply PutSchedule(const ScheduleAccess &schedule, const QJsonObject &body);
