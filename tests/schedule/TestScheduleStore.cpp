// The schedule in the settings file's section [Zeitplan]: written and read back, the rest of
// the file kept, and a hand-edited section with broken rules read as far as it goes.
#include "config/SettingsStore.h"
#include "schedule/ScheduleStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One name for both sides: SettingsStore(App) and FilePath reach the same INI file in the
// temporary folder.
const QString App = QStringLiteral("ScheduleStoreTest");

} // namespace

class TestScheduleStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QString FilePath() const { return m_folder.filePath(App + QStringLiteral(".ini")); }

    void WriteFile(const QByteArray &text)
    {
        QFile file(FilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

private slots:
    void initTestCase()
    {
        // Sends user-scope INI files into the temporary folder, so SettingsStore(App) uses
        // FilePath.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }

    void WritesAndReadsBack()
    {
        // Another section whose key must survive the save, and a stale Regel9 in [Zeitplan] that
        // the save must remove.
        WriteFile("[QPZ]\nRemote\\Port=1931\n\n[Zeitplan]\nRegel9\\Von=alt\n");
        const auto json = QJsonDocument::fromJson(R"({"enabled": true, "outside": "dark",
            "rules": [{"days": ["Mo","Di","Mi","Do","Fr"], "from": "08:00", "to": "18:00", "playlist": "laden, Eingang"},
                      {"days": ["Sa","So"], "from": "23:00", "to": "07:00", "dark": true}],
            "special": [{"from": "2026-12-24", "to": "2026-12-26",
                         "rules": [{"from": "10:00", "to": "22:00", "playlist": "weihnachten"}]}]})");
        const ScheduleParse written = ParseScheduleJson(json.object());
        QVERIFY(written.Ok());
        SettingsStore store(App);
        SaveSchedule(store, written.Plan);

        const ScheduleParse read = LoadSchedule(store);
        QVERIFY2(read.Ok(), qPrintable(read.Problems.value(0).Text));
        QCOMPARE(read.Plan, written.Plan);
        QCOMPARE(store.GetSetting(PlayerSettingsSection, QStringLiteral("Remote/Port")), "1931");
        QFile file(FilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("Regel1\\Tage=Mo Di Mi Do Fr"), text.constData());
        QVERIFY2(text.contains("Sondertage1\\Regel1\\Playlist=weihnachten"), text.constData());
        // Saving replaces the whole [Zeitplan] section instead of merging keys, so the old Regel9
        // is gone.
        QVERIFY2(!text.contains("Regel9"), text.constData());
    }

    void ReadsABrokenSectionAsFarAsItGoes()
    {
        // Aktiv=yes still reads as enabled and the comma-separated days of rule 1 are accepted;
        // rule 2 has hour 25, rule 3 no days, the special days only a start, "immer" is unknown
        // and the last two lines are no settings at all.
        WriteFile(
            "[Zeitplan]\nAktiv=yes\nAusserhalb=immer\n"
            "Regel1\\Tage=Mo,Di\nRegel1\\Von=08:00\nRegel1\\Bis=18:00\nRegel1\\Playlist=laden\n"
            "Regel2\\Tage=Mo\nRegel2\\Von=25:00\nRegel2\\Bis=07:00\nRegel2\\Dunkel=1\n"
            "Regel3\\Von=09:00\nRegel3\\Bis=10:00\nRegel3\\Playlist=x\n"
            "Sondertage1\\Von=24.12.2026\n"
            "garbage without equals\n\x01\xff\n");
        // A broken section does not stop the read: the valid rules come back in Plan and every
        // refused part as one entry in Problems.
        const ScheduleParse read = LoadSchedule(SettingsStore(App));
        QVERIFY(read.Plan.Enabled);
        QCOMPARE(read.Plan.Rules.size(), 1);
        QCOMPARE(read.Plan.Rules.first().Playlist, "laden");
        QCOMPARE(read.Plan.Special.size(), 0);
        QStringList texts;
        for (const ScheduleProblem &problem : read.Problems)
            texts << problem.Text;
        // Four problems, in this order: the rules, then the special days, then the outside
        // setting, although Ausserhalb stands first in the file; the two garbage lines give no
        // problem.
        QCOMPARE(texts.size(), 4);
        QVERIFY2(texts[0].contains("Regel 2") && texts[0].contains("25:00"), qPrintable(texts[0]));
        QVERIFY2(texts[1].contains("Regel 3") && texts[1].contains("keine Tage"),
                 qPrintable(texts[1]));
        QVERIFY2(texts[2].contains("Sondertage 1"), qPrintable(texts[2]));
        QVERIFY2(texts[3].contains("immer"), qPrintable(texts[3]));
    }
};

QTEST_GUILESS_MAIN(TestScheduleStore)
#include "TestScheduleStore.moc"
