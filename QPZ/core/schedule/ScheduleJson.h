#pragma once

#include "schedule/SchedulePlan.h"

#include <QJsonObject>

#include <functional>

// The schedule's JSON form, shared by the web API and the settings store:
//   {"enabled": true, "outside": "last" | "dark",
//    "rules": [{"days": ["Mo", ...], "from": "08:00", "to": "18:00", "playlist": "laden"},
//              {"days": [...], "from": "23:00", "to": "07:00", "dark": true}],
//    "special": [{"from": "2026-12-24", "to": "2026-12-26", "rules": [...]}]}
// A rule of special days may leave out "days": it then runs on every day of the range.

// One refused part of the input: the field in the JSON form ("rules[1].from") and a German
// text that names the rule, for the user.
struct ScheduleProblem
{
    QString Field;
    QString Text;
};

struct ScheduleParse
{
    // What could be read: a refused rule or special range is left out, the rest kept.
    SchedulePlan Plan;
    QList<ScheduleProblem> Problems;
    bool Ok() const { return Problems.isEmpty(); }
};

// Whether a playlist name can be loaded; an empty function accepts every name.
using PlaylistNameCheck = std::function<bool(const QString &name)>;

ScheduleParse ParseScheduleJson(const QJsonObject &json,
                                const PlaylistNameCheck &playlistKnown = {});
QJsonObject ScheduleToJson(const SchedulePlan &plan);
QJsonObject ScheduleRuleToJson(const ScheduleRule &rule);
