// The delay output through the real loader: its own host over the folder, the frame queue,
// its settings, faults of its target, and its "Konfiguration" dialog.

#include "PluginTestSupport.h"
#include "Recorders.h"

#include "api/PluginSlots.h"
#include "display/modQuarnoleds.h"

#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <optional>

namespace {

// Frame number k of a test run: one pixel that moves diagonally, so the first 72 frames
// differ and every eight consecutive ones reach every row.
LedFrame Numbered(int k)
{
    // Column k % 18 + 1 and row k % 8 + 1: k=0 gives (1,1), k=17 gives (18,2), k=18 gives (1,3);
    // the pair only repeats after 72 frames.
    return FrameWith({ { 1 + k % 18, 1 + k % 8 } });
}

void DeliverNumbered(int count)
{
    for (int k = 0; k < count; ++k) {
        // Each frame is made current before OutputFrame hands it to the switched-on slots.
        CurrentFrame = Numbered(k);
        OutputFrame(false, false);
    }
}

// The recorder objects a delay plug-in made for itself: those beside the player's own.
QObjectList NestedRecorders(QObject *playersRecorder)
{
    // Siblings include the player's own recorder, so it is removed, leaving those the delay's own
    // host made.
    QObjectList nested = RecordersBeside(playersRecorder);
    nested.removeOne(playersRecorder);
    return nested;
}

} // namespace

class TestLagwerk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaultsTargetTheFirstOtherPluginEighteenFramesLate();
    void delayFromSettings_data();
    void delayFromSettings();
    void usePluginThatNamesNoTarget_data();
    void usePluginThatNamesNoTarget();
    void twoDelayPluginsDoNotLoadEachOther();
    void failingTargetIsPassedOnAndReportedOnce();
    void initFailureIsNewsOnlyForTheTargetOfAnActiveDelay_data();
    void initFailureIsNewsOnlyForTheTargetOfAnActiveDelay();
    void dialogListsTargetsAndChecksTheDelay();
    void dialogWithoutCandidates();

private:
    // Optional so that init can make a fresh scratch store for each test function and data row.
    std::optional<ScratchSettings> m_settings;
    RecordingMessages m_messages;
    RecordingStatus m_status;
};

void TestLagwerk::init()
{
    // emplace destroys the previous store before making the new one, so each test starts with
    // empty settings.
    m_settings.emplace();
    SetDefaultConfig();
    m_messages.Clear();
    m_status.Lines.clear();
}

void TestLagwerk::cleanup()
{
    // Stops only if slots were loaded, since a test may fail before loading any. Every test must
    // end without user messages, so one that expects messages clears them itself.
    if (!Plugins.isEmpty())
        StopPluginSlots();
    QVERIFY(m_messages.Texts.isEmpty());
}

void TestLagwerk::defaultsTargetTheFirstOtherPluginEighteenFramesLate()
{
    const PluginFolder folder({ "Lagwerk.out.so", "Recorder.out.so" });
    StartPluginSlots(folder.Path());
    QCOMPARE(Config.PluginNames, QStringList({ "Interne Simulation", "Lagwerk", "Rekorder" }));
    // Slots are simulation, Lagwerk, Rekorder; only the delay is switched on.
    Config.PluginActive = { false, true, false };

    // Its own copy in its list never got Init, or it would have made a third recorder.
    QObject *playersRecorder = Plugins[2].Instance->Object();
    const QObjectList nested = NestedRecorders(playersRecorder);
    QCOMPARE(nested.size(), 1);
    QCOMPARE(CallsOf(nested[0]), QStringList({ "Init QuarnoPlayer ZORVIK|Recorder.out.so" }));

    DeliverNumbered(40);
    const QList<LedFrame> received = FramesOf(nested[0]);
    QCOMPARE(received.size(), 40);
    // With 18 frames of delay the first 18 frames out are blank and output k carries input k − 18,
    // so received[18] is Numbered(0).
    for (int k = 0; k < 18; ++k)
        QCOMPARE(received[k], LedFrame {});
    for (int k = 18; k < 40; ++k)
        QCOMPARE(received[k], Numbered(k - 18));
    // The player's own recorder is switched off, so frames reach a recorder only through the
    // delay.
    QVERIFY(FramesOf(playersRecorder).isEmpty());

    // The test lines stop at the delay plug-in.
    QVERIFY(Plugins[1].Instance->SetData(2, true) && Plugins[1].Instance->SetClock(true));
    // Still only the Init call: neither SetData nor SetClock reached the target.
    QCOMPARE(CallsOf(nested[0]).size(), 1);

    // Switched off, it passes standby on to its target, once; a slot never fed gets none.
    Config.PluginActive[1] = false;
    StandbySwitchedOffSlots();
    // Called twice, yet Standby must arrive only once.
    StandbySwitchedOffSlots();
    QCOMPARE(CallsOf(nested[0]).mid(1), QStringList({ "Standby" }));
    QVERIFY(!CallsOf(playersRecorder).contains("Standby"));

    StopPluginSlots();
    // Term stores what it ran with: target 2 (Rekorder in its own list of Lagwerk, Rekorder) and
    // 18 frames.
    QCOMPARE(m_settings->Get("Lagwerk.out.so", "UsePlugin"), QStringLiteral("2"));
    QCOMPARE(m_settings->Get("Lagwerk.out.so", "Size"), QStringLiteral("18"));
}

void TestLagwerk::delayFromSettings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("delay");
    QTest::newRow("1: the previous call's frame") << "1" << 1;
    QTest::newRow("0 acts as 1") << "0" << 1;
    QTest::newRow("negative acts as 1") << "-3" << 1;
    QTest::newRow("no number acts as 1") << "viele" << 1;
    QTest::newRow("5") << "5" << 5;
    QTest::newRow("absurd is bounded") << "2000000000" << 30000;
}

void TestLagwerk::delayFromSettings()
{
    QFETCH(QString, stored);
    QFETCH(int, delay);
    const PluginFolder folder({ "Lagwerk.out.so", "Recorder.out.so" });
    m_settings->Set("Lagwerk.out.so", "Size", stored);
    StartPluginSlots(folder.Path());
    Config.PluginActive = { false, true, false };

    // delay + 2 frames. With "5", received[4] is still blank, received[5] is Numbered(0) and
    // received[6] is Numbered(1); with "1", received[0] is blank and received[1] is Numbered(0).
    DeliverNumbered(delay + 2);
    const QList<LedFrame> received
        = FramesOf(NestedRecorders(Plugins[2].Instance->Object()).value(0));
    QCOMPARE(received.size(), delay + 2);
    QCOMPARE(received[delay - 1], LedFrame {});
    QCOMPARE(received[delay], Numbered(0));
    QCOMPARE(received[delay + 1], Numbered(1));
    StopPluginSlots();
    // The value in use is written back, so "-3" is stored as "1" and "2000000000" as "30000".
    QCOMPARE(m_settings->Get("Lagwerk.out.so", "Size"), QString::number(delay));
}

void TestLagwerk::usePluginThatNamesNoTarget_data()
{
    QTest::addColumn<QString>("usePlugin");
    QTest::newRow("beyond the list") << "7";
    QTest::newRow("its own copy") << "1";
    QTest::newRow("slot 0") << "0";
    QTest::newRow("negative") << "-5";
}

void TestLagwerk::usePluginThatNamesNoTarget()
{
    QFETCH(QString, usePlugin);
    const PluginFolder folder({ "Lagwerk.out.so", "Recorder.out.so" });
    m_settings->Set("Lagwerk.out.so", "UsePlugin", usePlugin);
    m_settings->Set("Lagwerk.out.so", "Size", "1");
    StartPluginSlots(folder.Path());
    Config.PluginActive = { false, true, false };

    DeliverNumbered(3);
    QObject *playersRecorder = Plugins[2].Instance->Object();
    // No recorder of any host may get a frame, and a target that names nothing must not bring a
    // status line either.
    for (QObject *recorder : RecordersBeside(playersRecorder))
        QVERIFY(FramesOf(recorder).isEmpty());
    QVERIFY(m_status.Lines.isEmpty());
}

void TestLagwerk::twoDelayPluginsDoNotLoadEachOther()
{
    const PluginFolder folder(
        { "Lagwerk.out.so", "Lagwerk.out.so=Lagwerk2.out.so", "Recorder.out.so" });
    StartPluginSlots(folder.Path());
    QCOMPARE(Config.PluginNames,
             QStringList({ "Interne Simulation", "Lagwerk", "Lagwerk #2", "Rekorder" }));
    Config.PluginActive = { false, true, true, false };

    const QObjectList nested = NestedRecorders(Plugins[3].Instance->Object());
    QCOMPARE(nested.size(), 2); // one for each delay plug-in, none for their copies
    DeliverNumbered(20);
    for (QObject *recorder : nested) {
        QCOMPARE(CallsOf(recorder).size(), 1);
        // Index 18 holds the first frame in both, so each copy keeps an 18-frame queue of its own.
        QCOMPARE(FramesOf(recorder).value(18), Numbered(0));
    }
}

void TestLagwerk::failingTargetIsPassedOnAndReportedOnce()
{
    // Its own list: 1 clsInitThrows, 2 clsOutputThrows, 3 its own copy.
    const PluginFolder folder({ "FaultyMembers.out.so", "Lagwerk.out.so", "NotALibrary.out.so" });
    m_settings->Set("Lagwerk.out.so", "UsePlugin", "2");
    m_settings->Set("Lagwerk.out.so", "Size", "1");
    StartPluginSlots(folder.Path());
    QCOMPARE(Config.PluginNames.value(3), QStringLiteral("Lagwerk"));
    // Of the player's four slots only the delay, at 3, is switched on; its target 2 is
    // clsOutputThrows.
    Config.PluginActive = { false, false, false, true };

    // Its own host's messages and news reach the player's, like the player's own.
    QCOMPARE(m_messages.Texts.size(), 2);
    QCOMPARE(m_messages.Texts[1],
             "Fehler beim Registrieren des Plugins '" + folder.FilePath("NotALibrary.out.so")
                 + "'.");
    QCOMPARE(m_messages.Captions[1], QStringLiteral("QPZ Plugin Manager"));
    // Cleared so that cleanup's check for no messages passes and the status count below starts
    // from zero.
    m_messages.Clear();
    m_status.Lines.clear();

    DeliverNumbered(5);
    // Five frames reach the throwing target, yet only one status line results, naming the delay,
    // the target's class and the exception's text.
    QCOMPARE(m_status.Lines.size(), 1);
    QVERIFY2(m_status.Lines[0].contains("Lagwerk") && m_status.Lines[0].contains("clsOutputThrows")
                 && m_status.Lines[0].contains("device unplugged"),
             qPrintable(m_status.Lines[0]));
}

void TestLagwerk::initFailureIsNewsOnlyForTheTargetOfAnActiveDelay_data()
{
    QTest::addColumn<QString>("delayActive");
    QTest::addColumn<QString>("usePlugin");
    QTest::addColumn<bool>("news");
    // Its own list: 1 clsInitThrows, 2 clsOutputThrows, 3 its own copy.
    QTest::newRow("target of a switched-on delay") << "1"
                                                   << "1" << true;
    QTest::newRow("another plug-in is the target") << "1"
                                                   << "2" << false;
    QTest::newRow("delay switched off") << "0"
                                        << "1" << false;
}

void TestLagwerk::initFailureIsNewsOnlyForTheTargetOfAnActiveDelay()
{
    QFETCH(QString, delayActive);
    QFETCH(QString, usePlugin);
    QFETCH(bool, news);
    const PluginFolder folder({ "FaultyMembers.out.so", "Lagwerk.out.so" });
    m_settings->Set("Lagwerk.out.so", "Active", delayActive);
    m_settings->Set("Lagwerk.out.so", "UsePlugin", usePlugin);
    RecordingLog log;
    StartPluginSlots(folder.Path());

    // The player's own slot of the failing plug-in is switched off: only the delay may speak.
    const QString failure = QStringLiteral("Plugin 'clsInitThrows': Fehler in Init");
    // Only the first row, an active delay aimed at clsInitThrows, puts the failure in the status,
    // and then once.
    QCOMPARE(m_status.Lines.filter(failure).size(), news ? 1 : 0);
    // The log gets it twice in every row: once with the "Lagwerk: " prefix and once without.
    QCOMPARE(log.Lines.filter("Lagwerk: " + failure).size(), 1);
    QCOMPARE(log.Lines.filter(failure).size(), 2);
}

void TestLagwerk::dialogListsTargetsAndChecksTheDelay()
{
    const PluginFolder folder(
        { "Lagwerk.out.so", "Lagwerk.out.so=Lagwerk2.out.so", "Recorder.out.so" });
    StartPluginSlots(folder.Path());
    // Only the first delay is on; the second copy and the recorder are off.
    Config.PluginActive = { false, true, false, false };
    QObject *lagwerk = Plugins[1].Instance->Object();
    // Only the first delay plug-in is active: its recorder is the one that got a frame.
    DeliverNumbered(1);
    QObject *nested = nullptr;
    for (QObject *recorder : NestedRecorders(Plugins[3].Instance->Object()))
        if (FramesOf(recorder).size() == 1)
            nested = recorder;
    QVERIFY(nested);

    QStringList listed;
    QString selected;
    QString delayShown;
    QStringList warnings;
    // Armed before Configure, which blocks in the dialog; the action runs inside that wait.
    OnNextModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>("lstOutputPlugins");
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        selected = list->currentItem() ? list->currentItem()->text() : QString();
        auto *delay = dialog->findChild<QLineEdit *>("txtDelay");
        delayShown = delay->text();
        // Opens the target's own settings; the recorder logs this as "Configure", checked below.
        Click(dialog, "cmdPluginSettings");
        delay->setText("zwölf");
        // The warning opens over the dialog, so the dialog is skipped; it is armed before the
        // click that brings it up.
        CloseNextMessageBox(&warnings, dialog);
        Click(dialog, "cmdOK");
        // A valid delay then lets OK close the dialog.
        delay->setText("5");
        Click(dialog, "cmdOK");
    });
    QVERIFY(Plugins[1].Instance->Configure());
    // Only Rekorder is offered, not the delay copies, and it is preselected.
    QCOMPARE(listed, QStringList({ "Rekorder" }));
    QCOMPARE(selected, QStringLiteral("Rekorder"));
    // No Size was stored, so the dialog shows the default 18.
    QCOMPARE(delayShown, QStringLiteral("18"));
    QCOMPARE(warnings, QStringList({ "Eingegebene Verzögerung ist ungültig (keine Zahl)!" }));
    QCOMPARE(CallsOf(nested).value(1), QStringLiteral("Configure"));
    QCOMPARE(lagwerk->property("Size").toInt(), 5);
    // 3 is Rekorder's place in the delay's own list, after Lagwerk and Lagwerk2.
    QCOMPARE(lagwerk->property("UsePlugin").toInt(), 3);

    // The new delay waits for the next start: the first call's frame still arrives 18 calls later.
    DeliverNumbered(18);
    QCOMPARE(FramesOf(nested).value(18), Numbered(0));
    StopPluginSlots();
    // Term writes the new delay.
    QCOMPARE(m_settings->Get("Lagwerk.out.so", "Size"), QStringLiteral("5"));
}

void TestLagwerk::dialogWithoutCandidates()
{
    const PluginFolder folder({ "Lagwerk.out.so" });
    StartPluginSlots(folder.Path());
    Config.PluginActive = { false, true };
    int listed = -1;
    OnNextModal([&](QWidget *dialog) {
        // Only Lagwerk is loaded, so the list offers no target.
        listed = dialog->findChild<QListWidget *>("lstOutputPlugins")->count();
        Click(dialog, "cmdPluginSettings");
        dialog->findChild<QLineEdit *>("txtDelay")->setText("3");
        Click(dialog, "cmdOK");
    });
    QVERIFY(Plugins[1].Instance->Configure());
    QCOMPARE(listed, 0);
    // With nothing chosen, UsePlugin becomes 9999, and frames delivered afterwards bring no status
    // line.
    QCOMPARE(Plugins[1].Instance->Object()->property("UsePlugin").toInt(), 9999);
    DeliverNumbered(3);
    QVERIFY(m_status.Lines.isEmpty());
}

QTEST_MAIN(TestLagwerk)
#include "TestLagwerk.moc"
