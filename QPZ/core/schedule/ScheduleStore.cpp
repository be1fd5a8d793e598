/*
 * Loads and saves the schedule in the settings store's schedule section. Loading rebuilds the JSON
 * form from the stored keys and passes it to ParseScheduleJson, so settings and web input are
 * checked by the same code and give the same problems. Saving builds the plan's keys, numbering
 * rules and special ranges from 1, and hands them to the store in one call. The keys look like
 * "Aktiv", "Ausserhalb", "Regel2/Von" and "Sondertage1/Regel1/Playlist".
 */
#include "schedule/ScheduleStore.h"

#include "config/SettingsStore.h"

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>

namespace {

const QString RulePrefix = QStringLiteral("Regel");
const QString SpecialPrefix = QStringLiteral("Sondertage");

// The numbers N of the subsections "<prefix>N/..." among keys, in order.
QList<int> Numbered(const QStringList &keys, const QString &prefix)
{
    // The trailing '/' means only subsection keys count. "Regel2/Von" and "Regel2/Bis" both give
    // 2.
    const QRegularExpression pattern(QStringLiteral("^%1(\\d+)/").arg(prefix));
    // The map merges duplicate numbers and sorts them as numbers, so Regel10 comes after Regel2.
    // Gaps such as 1 and 3 still give two rules, which the parser treats as positions 0 and 1.
    QMap<int, bool> numbers;
    for (const QString &key : keys) {
        const QRegularExpressionMatch match = pattern.match(key);
        if (match.hasMatch())
            numbers.insert(match.captured(1).toInt(), true);
    }
    return numbers.keys();
}

QStringList Below(const QStringList &keys, const QString &group)
{
    // With an empty group every key passes through unchanged, which is how the weekly rules are
    // read. "Sondertage…" keys never match the "Regel" pattern.
    QStringList below;
    for (const QString &key : keys)
        if (key.startsWith(group))
            below << key.mid(group.size());
    return below;
}

// The rule in the subsection group (ending in '/') as its JSON form, so both forms are
// checked alike.
QJsonObject RuleJson(const SettingsStore &store, const QStringList &keys, const QString &group)
{
    QJsonObject rule;
    const auto text = [&](const QString &key) {
        return store.GetSetting(ScheduleSection, group + key).trimmed();
    };
    // "days" is set only when the key exists, so a special day's rule without Tage runs every day,
    // while a weekly one is refused for having no days.
    if (keys.contains(group + QStringLiteral("Tage"))) {
        // For example "Mo, Di;Mi" gives ["Mo", "Di", "Mi"], and the space-joined text written by
        // ScheduleDaysText splits the same way.
        static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
        rule.insert(QStringLiteral("days"),
                    QJsonArray::fromStringList(
                        text(QStringLiteral("Tage")).split(separators, Qt::SkipEmptyParts)));
    }
    for (const auto &[key, field] :
         { std::pair { QStringLiteral("Von"), QStringLiteral("from") },
           std::pair { QStringLiteral("Bis"), QStringLiteral("to") },
           std::pair { QStringLiteral("Playlist"), QStringLiteral("playlist") } })
        if (!text(key).isEmpty())
            rule.insert(field, text(key));
    rule.insert(QStringLiteral("dark"),
                store.GetSwitch(ScheduleSection, group + QStringLiteral("Dunkel"), false));
    return rule;
}

QJsonArray RulesJson(const SettingsStore &store, const QStringList &keys, const QString &group)
{
    QJsonArray rules;
    for (const int number : Numbered(Below(keys, group), RulePrefix))
        rules << RuleJson(store, keys, group + RulePrefix + QString::number(number) + u'/');
    return rules;
}

// Rules are numbered from 1 in list order, matching the order in which Numbered reads them back.
void AddRules(QList<std::pair<QString, QString>> &values, const QString &group,
              const QList<ScheduleRule> &rules)
{
    for (int i = 0; i < rules.size(); ++i) {
        const ScheduleRule &rule = rules[i];
        const QString prefix = group + RulePrefix + QString::number(i + 1) + u'/';
        values.append({ prefix + QStringLiteral("Tage"), ScheduleDaysText(rule.Days) });
        values.append({ prefix + QStringLiteral("Von"), ScheduleTimeText(rule.From) });
        values.append({ prefix + QStringLiteral("Bis"), ScheduleTimeText(rule.To) });
        // Dunkel is written only for dark rules and Playlist only for the others, mirroring what
        // RuleJson reads.
        if (rule.Dark)
            values.append({ prefix + QStringLiteral("Dunkel"), QStringLiteral("1") });
        else
            values.append({ prefix + QStringLiteral("Playlist"), rule.Playlist });
    }
}

} // namespace

ScheduleParse LoadSchedule(const SettingsStore &store, const PlaylistNameCheck &playlistKnown)
{
    const QStringList keys = store.SettingKeys(ScheduleSection);
    QJsonObject json;
    json.insert(QStringLiteral("enabled"),
                store.GetSwitch(ScheduleSection, QStringLiteral("Aktiv"), false));
    const QString outside
        = store.GetSetting(ScheduleSection, QStringLiteral("Ausserhalb")).trimmed().toLower();
    json.insert(QStringLiteral("outside"),
                outside == u"dunkel" ? QStringLiteral("dark") : QStringLiteral("last"));
    json.insert(QStringLiteral("rules"), RulesJson(store, keys, QString()));
    QJsonArray special;
    for (const int number : Numbered(keys, SpecialPrefix)) {
        const QString group = SpecialPrefix + QString::number(number) + u'/';
        QJsonObject days;
        days.insert(QStringLiteral("from"),
                    store.GetSetting(ScheduleSection, group + QStringLiteral("Von")).trimmed());
        const QString to
            = store.GetSetting(ScheduleSection, group + QStringLiteral("Bis")).trimmed();
        // An empty Bis is left out, so the range is a single day.
        if (!to.isEmpty())
            days.insert(QStringLiteral("to"), to);
        days.insert(QStringLiteral("rules"), RulesJson(store, keys, group));
        special << days;
    }
    json.insert(QStringLiteral("special"), special);
    ScheduleParse parse = ParseScheduleJson(json, playlistKnown);
    // An empty value is not a problem and means "zuletzt".
    if (!outside.isEmpty() && outside != u"dunkel" && outside != u"zuletzt")
        parse.Problems << ScheduleProblem {
            QStringLiteral("outside"),
            QStringLiteral("Zeitplan: Ausserhalb=%1 ist weder „zuletzt“ noch „dunkel“; es gilt "
                           "„zuletzt“")
                .arg(outside)
        };
    return parse;
}

void SaveSchedule(SettingsStore &store, const SchedulePlan &plan)
{
    QList<std::pair<QString, QString>> values {
        { QStringLiteral("Aktiv"), plan.Enabled ? QStringLiteral("1") : QStringLiteral("0") },
        { QStringLiteral("Ausserhalb"),
          plan.OutsideDark ? QStringLiteral("dunkel") : QStringLiteral("zuletzt") },
    };
    AddRules(values, QString(), plan.Rules);
    for (int i = 0; i < plan.Special.size(); ++i) {
        const ScheduleSpecialDays &days = plan.Special[i];
        const QString group = SpecialPrefix + QString::number(i + 1) + u'/';
        values.append({ group + QStringLiteral("Von"), ScheduleDateText(days.From) });
        values.append({ group + QStringLiteral("Bis"), ScheduleDateText(days.To) });
        AddRules(values, group, days.Rules);
    }
    store.ReplaceSection(ScheduleSection, values);
}
