// The schedule over time with a clock the test sets: switching at boundaries only, a person's
// action holding until the next one, a clock set back, and the state it reports.
#include "FixedClock.h"

#include "schedule/ScheduleJson.h"
#include "schedule/ScheduleKeeper.h"

#include <QJsonDocument>
#include <QTest>

class TestScheduleKeeper : public QObject
{
    Q_OBJECT

private:
    FixedClock m_clock;

    static SchedulePlan ShopPlan(bool enabled = true)
    {
        const auto json = QJsonDocument::fromJson(R"({"outside": "last", "rules": [
            {"days": ["Mo","Di","Mi","Do","Fr"], "from": "08:00", "to": "18:00", "playlist": "laden"},
            {"days": ["Mo","Di","Mi","Do","Fr","Sa","So"], "from": "23:00", "to": "07:00", "dark": true}]})");
        SchedulePlan plan = ParseScheduleJson(json.object()).Plan;
        plan.Enabled = enabled;
        return plan;
    }

    QString CheckAt(ScheduleKeeper &keeper, const QString &moment)
    {
        m_clock.Set(moment);
        const std::optional<ScheduleTarget> target = keeper.Check();
        if (!target)
            return QStringLiteral("-");
        return target->Dark              ? QStringLiteral("dunkel")
            : target->Playlist.isEmpty() ? QStringLiteral("letzte")
                                         : target->Playlist;
    }

private slots:
    void SwitchesAtBoundariesOnly()
    {
        ScheduleKeeper keeper(m_clock);
        keeper.SetPlan(ShopPlan());
        // The first check runs what the plan says now: a start at noon plays the show.
        QCOMPARE(CheckAt(keeper, "2026-12-15 12:00"), "laden");
        QCOMPARE(CheckAt(keeper, "2026-12-15 17:59"), "-");
        QCOMPARE(CheckAt(keeper, "2026-12-15 18:00"), "letzte");
        QCOMPARE(CheckAt(keeper, "2026-12-15 23:00"), "dunkel");
        QCOMPARE(keeper.DarkText(), "Dunkel laut Zeitplan bis 07:00");
        // A clock set back by hand takes effect at the next check.
        QCOMPARE(CheckAt(keeper, "2026-12-15 09:00"), "laden");
        QCOMPARE(keeper.PreviewText(), "Jetzt: „laden“ bis 18:00, danach: letzte Playlist");
    }

    void PersonsActionHoldsUntilTheNextBoundary()
    {
        ScheduleKeeper keeper(m_clock);
        keeper.SetPlan(ShopPlan());
        QCOMPARE(CheckAt(keeper, "2026-12-15 23:30"), "dunkel");
        keeper.Override();
        QCOMPARE(CheckAt(keeper, "2026-12-16 06:59"), "-");
        QJsonObject state = keeper.StateJson();
        QCOMPARE(state.value("dark").toBool(), false);
        QCOMPARE(state.value("overridden_until").toString(), "2026-12-16T07:00:00+01:00");
        QVERIFY(keeper.DarkText().isEmpty());
        // The boundary ends the action even when the target is the one that was applied.
        QCOMPARE(CheckAt(keeper, "2026-12-16 07:00"), "letzte");
        QVERIFY(!keeper.Overridden());
        state = keeper.StateJson();
        QVERIFY(state.value("overridden_until").isNull());
        QCOMPARE(state.value("next_change").toString(), "2026-12-16T08:00:00+01:00");
    }

    void ReportsTheActiveRule()
    {
        ScheduleKeeper keeper(m_clock);
        keeper.SetPlan(ShopPlan());
        CheckAt(keeper, "2026-12-16 02:00");
        const QJsonObject state = keeper.StateJson();
        QCOMPARE(state.value("enabled").toBool(), true);
        QCOMPARE(state.value("dark").toBool(), true);
        QCOMPARE(state.value("active").toObject().value("name").toString(), "Regel 2");
        QCOMPARE(state.value("active").toObject().value("to").toString(), "07:00");
    }

    void SwitchedOffDoesNothing()
    {
        ScheduleKeeper keeper(m_clock);
        keeper.SetPlan(ShopPlan(false));
        QCOMPARE(CheckAt(keeper, "2026-12-15 12:00"), "-");
        keeper.Override();
        QVERIFY(!keeper.Overridden());
        const QJsonObject state = keeper.StateJson();
        QCOMPARE(state.value("enabled").toBool(), false);
        QVERIFY(state.value("active").isNull());
        // Switched on, it runs what the plan says at once.
        keeper.SetPlan(ShopPlan());
        QCOMPARE(CheckAt(keeper, "2026-12-15 12:00"), "laden");
    }
};

QTEST_GUILESS_MAIN(TestScheduleKeeper)
#include "TestScheduleKeeper.moc"
