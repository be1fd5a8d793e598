// The schedule's rules on paper: the JSON form read and refused, and what runs when, on
// ordinary days, across midnight, on special days and on Europe/Berlin's clock-change days.
#include "FixedClock.h"

#include "schedule/ScheduleEvaluation.h"
#include "schedule/ScheduleJson.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Parses a fixture through ParseScheduleJson and stops the whole test run with qFatal, naming the
// first problem, when the parse is not Ok. A fixture with a typo therefore never carries on as a
// partial plan.
SchedulePlan PlanFrom(const char *json)
{
    // QJsonDocument::fromJson yields a null document for malformed text, and its object() is
    // empty. Broken JSON therefore reaches the parser as an empty object instead of failing here.
    const ScheduleParse parse = ParseScheduleJson(QJsonDocument::fromJson(json).object());
    if (!parse.Ok())
        qFatal("test plan refused: %s", qPrintable(parse.Problems.first().Text));
    return parse.Plan;
}

// A shop: its show on weekdays, a lunch show inside it, Saturdays, dark at night, and
// Christmas with its own rules (no night rule there).
const char *const ShopPlan = R"({"enabled": true, "outside": "last",
  "rules": [
    {"days": ["Mo","Di","Mi","Do","Fr"], "from": "08:00", "to": "18:00", "playlist": "laden"},
    {"days": ["Mo","Di","Mi","Do","Fr"], "from": "12:00", "to": "13:00", "playlist": "mittag"},
    {"days": ["Sa"], "from": "10:00", "to": "14:00", "playlist": "samstag"},
    {"days": ["Mo","Di","Mi","Do","Fr","Sa","So"], "from": "23:00", "to": "07:00", "dark": true}],
  "special": [{"from": "2026-12-24", "to": "2026-12-26", "rules": [
    {"from": "10:00", "to": "22:00", "playlist": "weihnachten"}]}]})";

// Around the clock changes (both on Sundays): a rule from a time skipped in spring, and one
// whose end is skipped in spring and happens twice in autumn.
const char *const NightPlan = R"({"enabled": true, "outside": "dark", "rules": [
    {"days": ["So"], "from": "02:30", "to": "04:00", "playlist": "nacht"},
    {"days": ["So"], "from": "01:00", "to": "02:15", "playlist": "kurz"}]})";

// Turns a target into the words the rows expect. Dark is checked first, so a dark target reads
// "dunkel" whatever its playlist. A target with no playlist reads "letzte", which is how the shop
// plan's "outside": "last" shows up.
QString Describe(const ScheduleTarget &target)
{
    if (target.Dark)
        return QStringLiteral("dunkel");
    return target.Playlist.isEmpty() ? QStringLiteral("letzte") : target.Playlist;
}

} // namespace

// Data-driven Qt tests: each *_data slot fills a table, and the slot of the same name runs once
// per row, reading the columns with QFETCH.
class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    // Columns: the plan's JSON, the moment in FixedClock::At form (wall clock in Berlin, or UTC
    // with a trailing Z), the target running then, the instants bounding that stretch, and the
    // target that follows.
    void EvaluatesPlan_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("runs");
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("next");
        const QString shop = ShopPlan;
        const QString night = NightPlan;
        // 2026-12-15 is a Tuesday.
        QTest::newRow("weekday show") << shop << "2026-12-15 12:30"
                                      << "mittag"
                                      << "2026-12-15 12:00"
                                      << "2026-12-15 13:00"
                                      << "laden";
        // At exactly 13:00 the lunch rule has already ended, so an end is exclusive. "since" is
        // 13:00, the last change, not the show rule's 08:00 start.
        QTest::newRow("show again after the lunch rule") << shop << "2026-12-15 13:00"
                                                         << "laden"
                                                         << "2026-12-15 13:00"
                                                         << "2026-12-15 18:00"
                                                         << "letzte";
        // Nothing matches between 18:00 and 23:00. The stretch runs from the end of the show to
        // the start of the night rule.
        QTest::newRow("evening outside every rule") << shop << "2026-12-15 18:30"
                                                    << "letzte"
                                                    << "2026-12-15 18:00"
                                                    << "2026-12-15 23:00"
                                                    << "dunkel";
        // A start is inclusive: at 23:00 the dark rule already runs.
        QTest::newRow("dark before midnight") << shop << "2026-12-15 23:00"
                                              << "dunkel"
                                              << "2026-12-15 23:00"
                                              << "2026-12-16 07:00"
                                              << "letzte";
        // The 23:00–07:00 rule crosses midnight, so at 02:00 on Wednesday it still reports
        // Tuesday's 23:00 start.
        QTest::newRow("dark after midnight") << shop << "2026-12-16 02:00"
                                             << "dunkel"
                                             << "2026-12-15 23:00"
                                             << "2026-12-16 07:00"
                                             << "letzte";
        QTest::newRow("saturday") << shop << "2026-12-19 11:00"
                                  << "samstag"
                                  << "2026-12-19 10:00"
                                  << "2026-12-19 14:00"
                                  << "letzte";
        // The 24th is a special day, so the weekly night rule begun on the 23rd is cut at the
        // 24th's midnight instead of running to 07:00.
        QTest::newRow("night before a special day ends at its midnight")
            << shop << "2026-12-23 23:30"
            << "dunkel"
            << "2026-12-23 23:00"
            << "2026-12-24 00:00"
            << "letzte";
        // The Christmas rules have no night rule, so the night on the 24th falls to "last" from
        // midnight until the 10:00 special rule.
        QTest::newRow("special day without the weekly night") << shop << "2026-12-24 03:00"
                                                              << "letzte"
                                                              << "2026-12-24 00:00"
                                                              << "2026-12-24 10:00"
                                                              << "weihnachten";
        QTest::newRow("special day wins over the weekday show") << shop << "2026-12-24 12:00"
                                                                << "weihnachten"
                                                                << "2026-12-24 10:00"
                                                                << "2026-12-24 22:00"
                                                                << "letzte";
        // The 26th is still special, so the weekly night rule that would start there at 23:00 does
        // not reach into Sunday the 27th. The stretch runs from the 22:00 end of the special rule.
        QTest::newRow("weekly plan back after the special days") << shop << "2026-12-27 02:00"
                                                                 << "letzte"
                                                                 << "2026-12-26 22:00"
                                                                 << "2026-12-27 23:00"
                                                                 << "dunkel";
        // 2026-03-29: the clocks jump from 02:00 to 03:00 (01:00 UTC).
        QTest::newRow("spring: an end in the skipped hour is at 03:00")
            << night << "2026-03-29 00:59Z"
            << "kurz"
            << "2026-03-29 00:00Z"
            << "2026-03-29 01:00Z"
            << "nacht";
        // Both kurz's 02:15 end and nacht's 02:30 start fall in the skipped hour and move to 03:00
        // local (01:00Z), so one hands straight to the other. nacht's 04:00 end is summer time,
        // 02:00Z.
        QTest::newRow("spring: a start in the skipped hour is at 03:00")
            << night << "2026-03-29 01:00Z"
            << "nacht"
            << "2026-03-29 01:00Z"
            << "2026-03-29 02:00Z"
            << "dunkel";
        // 2026-10-25: the clocks go back from 03:00 to 02:00 (01:00 UTC).
        QTest::newRow("autumn: a rule runs once through the doubled hour")
            << night << "2026-10-25 01:30Z"
            << "nacht"
            << "2026-10-25 00:30Z"
            << "2026-10-25 03:00Z"
            << "dunkel";
        // 01:10Z is the second 02:10 (winter time), inside kurz's 01:00–02:15 by wall clock. kurz
        // ended at the first 02:15 (00:15Z) and is not revived, so nacht runs from the first 02:30
        // (00:30Z) to 04:00 winter time (03:00Z).
        QTest::newRow("autumn: a rule ended in the first 02:xx does not run in the second")
            << night << "2026-10-25 01:10Z"
            << "nacht"
            << "2026-10-25 00:30Z"
            << "2026-10-25 03:00Z"
            << "dunkel";
        // 00:20Z is the first 02:20, after kurz's end and before nacht's start. The night plan's
        // outside mode is "dark".
        QTest::newRow("autumn: between the two rules") << night << "2026-10-25 00:20Z"
                                                       << "dunkel"
                                                       << "2026-10-25 00:15Z"
                                                       << "2026-10-25 00:30Z"
                                                       << "nacht";
    }

    // Evaluates at a fixed instant in Berlin's zone. Both sides of each time comparison are
    // brought to UTC, so a failure prints them in the same form.
    void EvaluatesPlan()
    {
        QFETCH(QString, plan);
        QFETCH(QString, moment);
        QFETCH(QString, runs);
        QFETCH(QString, since);
        QFETCH(QString, until);
        QFETCH(QString, next);
        const QTimeZone berlin("Europe/Berlin");
        // The moment and zone go straight to EvaluateSchedule; no FixedClock object is involved.
        const ScheduleSituation situation = EvaluateSchedule(
            PlanFrom(plan.toUtf8().constData()), FixedClock::At(moment, berlin), berlin);
        QCOMPARE(Describe(situation.Now), runs);
        QCOMPARE(situation.Since.toUTC(), FixedClock::At(since, berlin).toUTC());
        QCOMPARE(situation.Until.toUTC(), FixedClock::At(until, berlin).toUTC());
        QCOMPARE(Describe(situation.Next), next);
    }

    // Each row has JSON with one bad part, the field path expected in the problem, and text the
    // message must contain. In the template a good Monday rule comes first and %1 is the second
    // rule, so paths count from zero ("rules[1]") while messages count from one ("Regel 2").
    void RefusesInputNamingTheField_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("words");
        const QString rule = R"({"rules": [{"days": ["Mo"], "from": "08:00", "to": "18:00",
                                 "playlist": "laden"}, %1]})";
        // An hour past 23 is refused on the rule's "from".
        QTest::newRow("hour 25") << rule.arg(
            R"({"days":["Mo"],"from":"25:00","to":"09:00","dark":true})")
                                 << "rules[1].from"
                                 << "Regel 2";
        QTest::newRow("no days") << rule.arg(
            R"({"days":[],"from":"08:00","to":"09:00","dark":true})")
                                 << "rules[1].days"
                                 << "keine Tage";
        QTest::newRow("unknown day")
            << rule.arg(R"({"days":["Mo","Xy"],"from":"08:00","to":"09:00","dark":true})")
            << "rules[1].days"
            << "Xy";
        QTest::newRow("unknown playlist")
            << rule.arg(R"({"days":["Mo"],"from":"08:00","to":"09:00","playlist":"fehlt"})")
            << "rules[1].playlist"
            << "fehlt";
        // A rule with neither a playlist nor dark is refused, and the problem is reported on its
        // playlist field.
        QTest::newRow("neither playlist nor dark")
            << rule.arg(R"({"days":["Mo"],"from":"08:00","to":"09:00"})") << "rules[1].playlist"
            << "Regel 2";
        QTest::newRow("rule not an object") << rule.arg("17") << "rules[1]"
                                            << "Regel 2";
        // Only one problem is expected here, so a plan holding just "outside" without "enabled" or
        // "rules" is otherwise accepted.
        QTest::newRow("outside") << R"({"outside": "manchmal"})"
                                 << "outside"
                                 << "manchmal";
        QTest::newRow("special range backwards")
            << R"({"special": [{"from": "2026-12-26", "to": "2026-12-24", "rules": []}]})"
            << "special[0].to"
            << "Sondertage 1";
        // "9" is not in HH:mm form. The special entry has no "to", yet only one problem is
        // expected, so a missing "to" is accepted. Nested paths count from zero, messages from
        // one.
        QTest::newRow("special rule")
            << R"({"special": [{"from": "2026-12-24", "rules": [{"from": "9", "to": "10:00", "dark": true}]}]})"
            << "special[0].rules[0].from"
            << "Sondertage 1, Regel 1";
    }

    // The playlist check accepts every name except "fehlt", so only the unknown-playlist row trips
    // it. Every row must give exactly one problem, naming the expected field.
    void RefusesInputNamingTheField()
    {
        QFETCH(QString, json);
        QFETCH(QString, field);
        QFETCH(QString, words);
        const ScheduleParse parse
            = ParseScheduleJson(QJsonDocument::fromJson(json.toUtf8()).object(),
                                [](const QString &name) { return name != u"fehlt"; });
        QCOMPARE(parse.Problems.size(), 1);
        QCOMPARE(parse.Problems.first().Field, field);
        QVERIFY2(parse.Problems.first().Text.contains(words),
                 qPrintable(parse.Problems.first().Text));
        // The refused rule is left out, the good one kept.
        if (field.startsWith(QStringLiteral("rules[1]")))
            QCOMPARE(parse.Plan.Rules.size(), 1);
    }

    // Parses the shop plan, writes it back with ScheduleToJson, and requires the re-parse to be Ok
    // and equal to the first plan.
    void JsonFormRoundTrips()
    {
        const SchedulePlan plan = PlanFrom(ShopPlan);
        // Four weekly rules; the special days' rule is kept apart in Special.
        QCOMPARE(plan.Rules.size(), 4);
        // A special-day rule written without "days" holds every day.
        QCOMPARE(plan.Special.first().Rules.first().Days, AllScheduleDays);
        const ScheduleParse again = ParseScheduleJson(ScheduleToJson(plan));
        QVERIFY(again.Ok());
        QCOMPARE(again.Plan, plan);
        // "24:00" ends a rule at midnight.
        const SchedulePlan late = PlanFrom(
            R"({"rules": [{"days": ["Fr"], "from": "20:00", "to": "24:00", "dark": true}]})");
        // "24:00" is stored as QTime(0, 0).
        QCOMPARE(late.Rules.first().To, QTime(0, 0));
    }
};

QTEST_GUILESS_MAIN(TestSchedule)
#include "TestSchedule.moc"
