/*
 * Converts the schedule between its JSON form and a SchedulePlan. ParseScheduleJson checks the
 * top-level keys itself and hands each rule list to a PlanReader, which appends every problem it
 * finds to the parse's own Problems list through a reference. All the problems of one input are
 * collected instead of stopping at the first. A refused rule is left out while its neighbours are
 * kept, and a special range with bad dates is dropped with its rules unread. ScheduleToJson and
 * ScheduleRuleToJson write the same keys that ParseScheduleJson reads.
 */
#include "schedule/ScheduleJson.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// Reads rules, collecting problems with the field path and the rule's caption.
class PlanReader
{
public:
    // Both members are references, so the reader must not outlive the check function or the
    // problem list; ParseScheduleJson keeps both alive for its whole call.
    PlanReader(const PlaylistNameCheck &playlistKnown, QList<ScheduleProblem> &problems)
        : m_playlistKnown(playlistKnown), m_problems(problems)
    { }

    // A missing or null value is an empty list with no problem, and any other non-array is one
    // problem. Each element's ref carries its position in the JSON array, so captions name that
    // position even after earlier rules were refused and left out.
    QList<ScheduleRule> ReadRules(const QJsonValue &value, const QString &field, int special)
    {
        QList<ScheduleRule> rules;
        if (value.isUndefined() || value.isNull())
            return rules;
        if (!value.isArray()) {
            Refuse(field,
                   Where(special)
                       + QStringLiteral("„%1“ muss eine Liste von Regeln sein").arg(field));
            return rules;
        }
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) {
            const ScheduleRuleRef ref { special, i };
            ScheduleRule rule;
            // Element 2 of "rules" gets the path "rules[2]", and the readers append ".from",
            // ".days" and so on to it.
            if (ReadRule(array[i], QStringLiteral("%1[%2]").arg(field).arg(i), ref, rule))
                rules << rule;
        }
        return rules;
    }

    void Refuse(const QString &field, const QString &text)
    {
        // Every problem text starts with "Zeitplan, ", followed by the caller's prefix and
        // message.
        m_problems << ScheduleProblem { field, QStringLiteral("Zeitplan, ") + text };
    }

    static QString Where(int special)
    {
        // Special indexes are 0-based but shown 1-based: index 0 gives "Sondertage 1: ", and the
        // weekly plan (-1) gives no prefix.
        return special < 0 ? QString() : QStringLiteral("Sondertage %1: ").arg(special + 1);
    }

    // A date "YYYY-MM-DD"; an invalid date when the text is none.
    static QDate ReadDate(const QJsonValue &value)
    {
        // A non-string value reads as empty text, fails the pattern and gives an invalid date.
        // Text with the right shape still goes through fromString, which returns an invalid date
        // for an impossible one such as month 13.
        static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        const QString text = value.toString();
        return pattern.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
    }

private:
    bool ReadRule(const QJsonValue &value, const QString &field, ScheduleRuleRef ref,
                  ScheduleRule &rule)
    {
        // For example {0, 2} gives "Sondertage 1, Regel 3: ".
        const QString caption = RuleCaption(ref) + QStringLiteral(": ");
        if (!value.isObject()) {
            Refuse(field, caption + QStringLiteral("keine Regel (ein Objekt erwartet)"));
            return false;
        }
        const QJsonObject object = value.toObject();
        // Counting problems before and after lets every field of the rule be checked and reported.
        // The rule is kept only if none of the readers added a problem.
        const int before = m_problems.size();
        // "days" may be left out only in rules of special days.
        ReadDays(object, field, caption, ref.Special >= 0, rule);
        rule.From = ReadTime(object, field, caption, QStringLiteral("from"), false);
        rule.To = ReadTime(object, field, caption, QStringLiteral("to"), true);
        ReadWhat(object, field, caption, rule);
        return m_problems.size() == before;
    }

    void ReadDays(const QJsonObject &object, const QString &field, const QString &caption,
                  bool optional, ScheduleRule &rule)
    {
        const QString daysField = field + QStringLiteral(".days");
        const QJsonValue days = object.value(QStringLiteral("days"));
        // Only a missing key means every day. An explicit empty array still ends with no days and
        // is refused below.
        if (optional && days.isUndefined()) {
            rule.Days = AllScheduleDays;
            return;
        }
        if (!days.isArray()) {
            Refuse(daysField, caption + QStringLiteral("keine Tage angegeben"));
            return;
        }
        for (const QJsonValue &day : days.toArray()) {
            // The index runs from 0 for "Mo" to 6 for "So", matching the bit layout. A non-string
            // element reads as empty text and is never found.
            const qsizetype index = ScheduleDayNames().indexOf(day.toString());
            if (index < 0) {
                Refuse(daysField,
                       caption
                           + QStringLiteral("unbekannter Tag „%1“ (Mo, Di, Mi, "
                                            "Do, Fr, Sa, So)")
                                 .arg(day.toVariant().toString()));
                // Reading stops at the first unknown name, so one rule reports at most one unknown
                // day.
                return;
            }
            // For example ["Mo", "Mi"] sets bits 0 and 2, giving 0x05; a repeated name sets the
            // same bit again.
            rule.Days |= ScheduleDays(1u << index);
        }
        if (rule.Days == 0)
            Refuse(daysField, caption + QStringLiteral("keine Tage angegeben"));
    }

    // "HH:MM"; an end may be "24:00", the midnight that ends the day.
    QTime ReadTime(const QJsonObject &object, const QString &field, const QString &caption,
                   const QString &key, bool isEnd)
    {
        // The hour may have one or two digits ("8:00" is accepted), but the minutes need exactly
        // two.
        static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
        const QJsonValue value = object.value(key);
        const QString text = value.toString();
        const QRegularExpressionMatch match = pattern.match(text);
        // Without a match the captures are empty and read as 0; the values are used only after
        // hasMatch is checked.
        const int hour = match.captured(1).toInt();
        const int minute = match.captured(2).toInt();
        // "24:00" is accepted only as an end and stored as 00:00. Because To is then at or before
        // From, evaluation runs the rule until the following midnight: 18:00 to 24:00 ends at
        // 00:00 of the next day.
        if (match.hasMatch() && isEnd && hour == 24 && minute == 0)
            return QTime(0, 0);
        if (match.hasMatch() && hour < 24 && minute < 60)
            return QTime(hour, minute);
        // Texts such as "25:00", "12:60" or a start of "24:00" reach this point.
        const QString label = isEnd ? QStringLiteral("Ende") : QStringLiteral("Beginn");
        if (value.isUndefined())
            Refuse(field + u'.' + key, caption + QStringLiteral("%1 fehlt").arg(label));
        else
            Refuse(field + u'.' + key,
                   caption
                       + QStringLiteral("%1 „%2“ ist keine Uhrzeit (HH:MM, 00:00 bis 23:59)")
                             .arg(label, value.toVariant().toString()));
        // The invalid time is never used, because a problem was added and the rule is dropped.
        return {};
    }

    void ReadWhat(const QJsonObject &object, const QString &field, const QString &caption,
                  ScheduleRule &rule)
    {
        // A "dark" value that is not a bool reads as false with no problem.
        rule.Dark = object.value(QStringLiteral("dark")).toBool(false);
        const QJsonValue playlist = object.value(QStringLiteral("playlist"));
        if (rule.Dark) {
            // A dark rule may still carry an empty or null playlist; only a non-empty text
            // conflicts. Playlist stays empty for dark rules.
            if (!playlist.isUndefined() && !playlist.isNull() && !playlist.toString().isEmpty())
                Refuse(field + QStringLiteral(".playlist"),
                       caption + QStringLiteral("dunkel und eine Playlist zugleich"));
            return;
        }
        // The name is trimmed before the empty test, so "  " counts as no playlist; the trimmed
        // name is what gets checked and stored.
        rule.Playlist = playlist.toString().trimmed();
        if (rule.Playlist.isEmpty())
            Refuse(field + QStringLiteral(".playlist"),
                   caption + QStringLiteral("weder eine Playlist noch dunkel angegeben"));
        else if (m_playlistKnown && !m_playlistKnown(rule.Playlist))
            Refuse(field + QStringLiteral(".playlist"),
                   caption + QStringLiteral("Playlist „%1“ nicht gefunden").arg(rule.Playlist));
    }

    const PlaylistNameCheck &m_playlistKnown;
    QList<ScheduleProblem> &m_problems;
};

} // namespace

// Each top-level key is checked and then read with a default, so a refused "enabled" still leaves
// Enabled false, and a refused "outside" leaves the "last" behaviour.
ScheduleParse ParseScheduleJson(const QJsonObject &json, const PlaylistNameCheck &playlistKnown)
{
    ScheduleParse parse;
    PlanReader reader(playlistKnown, parse.Problems);
    const QJsonValue enabled = json.value(QStringLiteral("enabled"));
    if (!enabled.isUndefined() && !enabled.isBool())
        reader.Refuse(QStringLiteral("enabled"),
                      QStringLiteral("„enabled“ muss true oder false sein"));
    parse.Plan.Enabled = enabled.toBool(false);

    // A missing or non-string value reads as "last" through the default of toString, so only a
    // wrong string text is refused.
    const QString outside = json.value(QStringLiteral("outside")).toString(QStringLiteral("last"));
    if (outside != u"last" && outside != u"dark")
        reader.Refuse(
            QStringLiteral("outside"),
            QStringLiteral("„outside“ muss „last“ oder „dark“ sein, nicht „%1“").arg(outside));
    // Anything but exactly "dark" means the last playlist, including a refused value.
    parse.Plan.OutsideDark = outside == u"dark";

    parse.Plan.Rules
        = reader.ReadRules(json.value(QStringLiteral("rules")), QStringLiteral("rules"), -1);
    const QJsonValue special = json.value(QStringLiteral("special"));
    // After this refusal toArray yields an empty array, so no ranges are read.
    if (!special.isUndefined() && !special.isNull() && !special.isArray())
        reader.Refuse(QStringLiteral("special"),
                      QStringLiteral("„special“ muss eine Liste von Sondertagen sein"));
    const QJsonArray ranges = special.toArray();
    for (int i = 0; i < ranges.size(); ++i) {
        const QString field = QStringLiteral("special[%1]").arg(i);
        // A non-object element becomes an empty object, so it is reported through its missing
        // "from".
        const QJsonObject object = ranges[i].toObject();
        ScheduleSpecialDays days;
        days.From = PlanReader::ReadDate(object.value(QStringLiteral("from")));
        const QJsonValue to = object.value(QStringLiteral("to"));
        // Leaving out "to" gives a single day. A "to" that is present but null or not a string
        // reads as invalid and is refused below.
        days.To = to.isUndefined() ? days.From : PlanReader::ReadDate(to);
        const QString where = PlanReader::Where(i);
        if (!days.From.isValid()) {
            reader.Refuse(field + QStringLiteral(".from"),
                          where + QStringLiteral("Beginn ist kein Datum (JJJJ-MM-TT)"));
            continue;
        }
        // For example from 2026-12-26 to 2026-12-24 is refused.
        if (!days.To.isValid() || days.To < days.From) {
            reader.Refuse(field + QStringLiteral(".to"),
                          where + QStringLiteral("Ende ist kein Datum ab dem Beginn (JJJJ-MM-TT)"));
            continue;
        }
        // Captions and paths use the JSON position i, even when an earlier range was refused and
        // is missing from Plan.Special.
        days.Rules = reader.ReadRules(object.value(QStringLiteral("rules")),
                                      field + QStringLiteral(".rules"), i);
        parse.Plan.Special << days;
    }
    return parse;
}

QJsonObject ScheduleRuleToJson(const ScheduleRule &rule)
{
    // Days are written Monday first from the set bits. A midnight end is written "00:00", which
    // reads back as the same time.
    QJsonArray days;
    for (int day = 0; day < 7; ++day)
        if (rule.Days & (1u << day))
            days << ScheduleDayNames()[day];
    QJsonObject json { { QStringLiteral("days"), days },
                       { QStringLiteral("from"), ScheduleTimeText(rule.From) },
                       { QStringLiteral("to"), ScheduleTimeText(rule.To) } };
    // A dark rule gets "dark": true and no playlist. Any other rule gets its playlist and no
    // "dark" key, which reads back as false.
    if (rule.Dark)
        json.insert(QStringLiteral("dark"), true);
    else
        json.insert(QStringLiteral("playlist"), rule.Playlist);
    return json;
}

namespace {

QJsonArray RulesToJson(const QList<ScheduleRule> &rules)
{
    QJsonArray array;
    for (const ScheduleRule &rule : rules)
        array << ScheduleRuleToJson(rule);
    return array;
}

} // namespace

QJsonObject ScheduleToJson(const SchedulePlan &plan)
{
    QJsonArray special;
    for (const ScheduleSpecialDays &days : plan.Special)
        special << QJsonObject { { QStringLiteral("from"), ScheduleDateText(days.From) },
                                 { QStringLiteral("to"), ScheduleDateText(days.To) },
                                 { QStringLiteral("rules"), RulesToJson(days.Rules) } };
    // All four keys are always written, and every special range carries both "from" and "to", even
    // for a single day.
    return { { QStringLiteral("enabled"), plan.Enabled },
             { QStringLiteral("outside"),
               plan.OutsideDark ? QStringLiteral("dark") : QStringLiteral("last") },
             { QStringLiteral("rules"), RulesToJson(plan.Rules) },
             { QStringLiteral("special"), special } };
}
