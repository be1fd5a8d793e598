// The settings dialog's tab "Zeitplan": it shows the stored plan, edits it with its toggle
// buttons, time fields and lists, writes it back on "Übernehmen" and previews what runs.
#include "config/SettingsStore.h"
#include "gui/config/SchedulePage.h"
#include "log/UserMessages.h"
#include "schedule/ScheduleStore.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

// Drives the real SchedulePage against a settings file in a temporary folder: each test writes a
// plan with SaveSchedule, loads the page from it, and the first test reads the page's result back
// with LoadSchedule.
class TestSchedulePage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Looks a control up by object name and ends the whole run with qFatal when it is absent, so a
    // renamed control fails at once with its name instead of as a null pointer further on.
    template<typename T> static T *Find(QWidget *parent, const char *name)
    {
        auto *widget = parent->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

private slots:
    void initTestCase()
    {
        // Sends user-scope INI files into the temporary folder before any test, so the
        // SettingsStore below never reads or writes the user's real settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }

    void EditsTheStoredPlan()
    {
        const QString show = m_folder.filePath("laden.qpp");
        QFile file(show);
        QVERIFY(file.open(QIODevice::WriteOnly));
        SchedulePlan stored;
        stored.Enabled = true;
        // The rule's days as a bit mask: the page shows Friday checked and Saturday unchecked for
        // 0x1f, and the click on Saturday below turns it into 0x3f.
        stored.Rules = { { 0x1f, QTime(8, 0), QTime(18, 0), false, show } };
        stored.Special = { { QDate(2026, 12, 24),
                             QDate(2026, 12, 26),
                             { { AllScheduleDays, QTime(10, 0), QTime(22, 0), true, {} } } } };
        SettingsStore store(AppTitle);
        SaveSchedule(store, stored);

        SchedulePage page;
        page.Load(Config);
        auto *rules = Find<QTableWidget>(&page, "tblScheduleRules");
        QCOMPARE(rules->rowCount(), 1);
        QVERIFY(Find<QToolButton>(rules->cellWidget(0, 0), "cmdDayFr")->isChecked());
        QVERIFY(!Find<QToolButton>(rules->cellWidget(0, 0), "cmdDaySa")->isChecked());
        QCOMPARE(Find<QTableWidget>(&page, "tblScheduleSpecial")->rowCount(), 1);
        QVERIFY(Find<QCheckBox>(&page, "chkScheduleEnabled")->isChecked());

        // Saturday added, and a dark night as a second rule.
        QTest::mouseClick(Find<QToolButton>(rules->cellWidget(0, 0), "cmdDaySa"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(&page, "cmdAddRule"), Qt::LeftButton);
        QCOMPARE(rules->rowCount(), 2);
        // Columns of the rules table as used here: 0 holds the day buttons, 1 and 2 the from and
        // to time edits, 3 the combo box where "dunkel" chooses a dark rule.
        static_cast<QTimeEdit *>(rules->cellWidget(1, 1))->setTime(QTime(23, 0));
        static_cast<QTimeEdit *>(rules->cellWidget(1, 2))->setTime(QTime(7, 0));
        static_cast<QComboBox *>(rules->cellWidget(1, 3))->setCurrentText("dunkel");
        page.Save(Config);

        // Only the edits differ from the stored plan, so the comparison also proves that the
        // special days came through the page unchanged.
        SchedulePlan expected = stored;
        expected.Rules.first().Days = 0x3f;
        // The added row keeps days 0x1f, since only its times and its choice were set.
        expected.Rules << ScheduleRule { 0x1f, QTime(23, 0), QTime(7, 0), true, {} };
        const ScheduleParse read = LoadSchedule(store);
        QVERIFY(read.Ok());
        QCOMPARE(read.Plan, expected);
    }

    void PreviewsWhatRunsAndNamesRefusedRules()
    {
        SchedulePlan stored;
        // A dark rule from 00:00 to 00:00 on all days, so the preview starts with "Jetzt: dunkel"
        // at whatever time the test runs.
        stored.Rules = { { AllScheduleDays, QTime(0, 0), QTime(0, 0), true, {} } };
        SettingsStore store(AppTitle);
        SaveSchedule(store, stored);
        SchedulePage page;
        page.Load(Config);
        auto *preview = Find<QLabel>(&page, "lblSchedulePreview");
        QVERIFY2(preview->text().startsWith("Jetzt: dunkel bis "), qPrintable(preview->text()));

        auto *rules = Find<QTableWidget>(&page, "tblScheduleRules");
        // A playlist name with no file behind it; the preview may change after this call returns
        // rather than during it, so the check below polls.
        static_cast<QComboBox *>(rules->cellWidget(0, 3))->setCurrentText("fehlt");
        QTRY_VERIFY2(preview->text().contains("„fehlt“ nicht gefunden"),
                     qPrintable(preview->text()));
    }
};

QTEST_MAIN(TestSchedulePage)
#include "TestSchedulePage.moc"
