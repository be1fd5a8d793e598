// The plug-in host through the real loader: discovery in name order, display names, files
// that are no plug-ins, plug-ins that fail, registration that hangs, the player's slot set-up
// and shutdown, and the settings of a slot.

#include "PluginTestSupport.h"
#include "Recorders.h"

#include "api/PluginRegistration.h"
#include "api/PluginSlots.h"
#include "display/modQuarnoleds.h"

#include <QtTest>

#include <optional>

// Qt Test case for the plug-in host, which loads real plug-in files from temporary folders and
// works on the global Plugins list and Config.
class TestPluginHost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsEveryClassInNameOrderWithDistinctNames();
    void turnsAwayFilesThatAreNoOutputPlugins();
    void faultyMembersCostOnlyTheirOwnSlot();
    void initFailureOfASwitchedOffOutputIsOnlyLogged_data();
    void initFailureOfASwitchedOffOutputIsOnlyLogged();
    void abandonsARegistrationThatHangs();
    void freshStartWithoutPlugins();
    void startUpAndShutdownKeepActivationBySlot();
    void configureAndTestLines();

private:
    // Emplaced anew for each test function, so no settings carry over between tests.
    std::optional<ScratchSettings> m_settings;
    RecordingMessages m_messages;
    RecordingStatus m_status;
};

void TestPluginHost::init()
{
    m_settings.emplace();
    // Resets the global Config that StartPluginSlots reads and fills.
    SetDefaultConfig();
    m_messages.Clear();
    m_status.Lines.clear();
}

void TestPluginHost::cleanup()
{
    // Stops slots a test left started, so their plug-ins are not still running when the next test
    // begins.
    if (!Plugins.isEmpty())
        StopPluginSlots();
}

void TestPluginHost::loadsEveryClassInNameOrderWithDistinctNames()
{
    // Listed out of name order; the expected slots follow file names, with Recorder before
    // TwinRecorders.
    const PluginFolder folder({ "TwinRecorders.out.so", "Recorder.out.so" });
    PluginSlots loaded;
    LoadPlugins(loaded, PluginFilePattern(folder.Path()));

    // Slot 0 without an instance, then three classes from two files.
    QCOMPARE(loaded.size(), 4);
    QVERIFY(!loaded[0].Instance);
    // Repeated display names get " #2" and " #3" in slot order.
    const QList<QStringList> expected = {
        { "Rekorder", "clsRecorder", "Recorder.out.so" },
        { "Rekorder #2", "clsRecorderA", "TwinRecorders.out.so" },
        { "Rekorder #3", "clsRecorderB", "TwinRecorders.out.so" },
    };
    for (int slot = 1; slot <= 3; ++slot) {
        const PluginSlot &entry = loaded[slot];
        QCOMPARE(QStringList({ entry.DisplayName, entry.ClassName, entry.FileName }),
                 expected[slot - 1]);
        // Asks the object itself for its class name, which must match the slot's.
        QCOMPARE(Ask<QString>(entry.Instance->Object(), "ClassName"), entry.ClassName);
    }
    // The two classes of one file are separate objects.
    QVERIFY(loaded[2].Instance->Object() != loaded[3].Instance->Object());
    QVERIFY(m_messages.Texts.isEmpty());
}

void TestPluginHost::turnsAwayFilesThatAreNoOutputPlugins()
{
    // The rejected libraries set these if their static initialisers run; unsetting them first
    // gives the checks at the end their meaning.
    qunsetenv("QPZ_FOREIGN_PLUGIN_LOADED");
    qunsetenv("QPZ_PLAIN_LIBRARY_LOADED");
    const PluginFolder folder({ "NotALibrary.out.so", "PlainLibrary.out.so",
                                "ForeignQtPlugin.out.so", "Recorder.out.so" });
    PluginSlots loaded;
    LoadPlugins(loaded, PluginFilePattern(folder.Path()));

    // Only Recorder.out.so gets a slot.
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded[1].FileName, QStringLiteral("Recorder.out.so"));
    QCOMPARE(m_messages.Texts.size(), 3);
    // Rejections are reported in the file names' order.
    const QStringList rejected
        = { "ForeignQtPlugin.out.so", "NotALibrary.out.so", "PlainLibrary.out.so" };
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m_messages.Texts[i],
                 "Fehler beim Registrieren des Plugins '" + folder.FilePath(rejected[i]) + "'.");
        QCOMPARE(m_messages.Captions[i], QStringLiteral("QPZ Plugin Manager"));
        QCOMPARE(m_messages.Icons[i], MessageIcon::Critical);
    }
    // Turned away from their metadata: their static initialisers never ran.
    QVERIFY(qEnvironmentVariableIsEmpty("QPZ_FOREIGN_PLUGIN_LOADED"));
    QVERIFY(qEnvironmentVariableIsEmpty("QPZ_PLAIN_LIBRARY_LOADED"));
}

void TestPluginHost::faultyMembersCostOnlyTheirOwnSlot()
{
    const PluginFolder folder({ "FaultyMembers.out.so", "Recorder.out.so" });
    // Switching the file on makes its Init failure appear as status news.
    m_settings->Set("FaultyMembers.out.so", "Active", "1");
    StartPluginSlots(folder.Path());

    // Slots go to the simulation, to the two classes that loaded although they fail later, and to
    // the recorder.
    QCOMPARE(Config.PluginNames,
             QStringList({ "Interne Simulation", "clsInitThrows", "clsOutputThrows", "Rekorder" }));
    // One piece of news for each class that got no slot and for the Init that threw.
    const QStringList reported
        = { "clsNoOutput", "clsWrongFrame", "clsUnknown", "clsNameThrows", "clsInitThrows" };
    QCOMPARE(m_status.Lines.size(), reported.size());
    for (int i = 0; i < reported.size(); ++i)
        QVERIFY2(m_status.Lines[i].contains(reported[i]), qPrintable(m_status.Lines[i]));
    // The second news names the frame signature the class offers instead.
    QVERIFY(m_status.Lines[1].contains("OutputToDevice(int)"));
    QVERIFY(m_messages.Texts.isEmpty());

    // A plug-in that throws on every frame is reported once; the others still get every frame.
    m_status.Lines.clear();
    // The simulation is off; slots 1 to 3 are on.
    Config.PluginActive = { false, true, true, true };
    for (int frame = 0; frame < 5; ++frame) {
        // Each frame lights a different pixel.
        CurrentFrame.Set(frame + 1, 1, true);
        OutputFrame(false, false);
    }
    // The recorder after the throwing slot still received all five frames.
    QCOMPARE(FramesOf(Plugins[3].Instance->Object()).size(), 5);
    // The throwing member was reached on every frame.
    QCOMPARE(Ask<int>(Plugins[2].Instance->Object(), "OutputCalls"), 5);
    QCOMPARE(m_status.Lines.size(), 1);
    QVERIFY(m_status.Lines[0].contains("clsOutputThrows")
            && m_status.Lines[0].contains("device unplugged"));
    QVERIFY(m_messages.Texts.isEmpty());
}

void TestPluginHost::initFailureOfASwitchedOffOutputIsOnlyLogged_data()
{
    // The empty row leaves Active unset.
    QTest::addColumn<QString>("active");
    QTest::newRow("switched on") << "1";
    QTest::newRow("switched off") << "0";
    QTest::newRow("never switched") << "";
}

void TestPluginHost::initFailureOfASwitchedOffOutputIsOnlyLogged()
{
    QFETCH(QString, active);
    const PluginFolder folder({ "FaultyMembers.out.so" });
    if (!active.isEmpty())
        m_settings->Set("FaultyMembers.out.so", "Active", active);
    RecordingLog log;
    StartPluginSlots(folder.Path());

    const QString failure = QStringLiteral("Plugin 'clsInitThrows': Fehler in Init");
    const bool switchedOn = active == QLatin1String("1");
    // Status news appears only for an output switched on, while the log gets the failure once in
    // every row.
    QCOMPARE(m_status.Lines.filter(failure).size(), switchedOn ? 1 : 0);
    QCOMPARE(log.Lines.filter(failure).size(), 1); // the status news is logged too
    QVERIFY(m_messages.Texts.isEmpty());
}

void TestPluginHost::abandonsARegistrationThatHangs()
{
    const PluginFolder folder({ "HangsOnRegistration.out.so", "Recorder.out.so" });
    QElapsedTimer clock;
    clock.start();
    PluginSlots loaded;
    LoadPlugins(loaded, PluginFilePattern(folder.Path()));

    // LoadPlugins waits at least RegistrationTimeoutMs before giving up on the hanging file.
    QVERIFY(clock.elapsed() >= RegistrationTimeoutMs);
    QCOMPARE(m_messages.Texts.size(), 1);
    QCOMPARE(m_messages.Texts[0],
             "Fehler beim Registrieren des Plugins '"
                 + folder.FilePath("HangsOnRegistration.out.so") + "'.");
    // The file after the hanging one is still loaded.
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded[1].FileName, QStringLiteral("Recorder.out.so"));
}

void TestPluginHost::freshStartWithoutPlugins()
{
    const PluginFolder folder({});
    StartPluginSlots(folder.Path());

    // Only the internal simulation has a slot.
    QCOMPARE(Plugins.size(), 1);
    QCOMPARE(Plugins[0].DisplayName, SimulationDisplayName);
    QCOMPARE(Plugins[0].FileName, QStringLiteral("[Internal Simulation]"));
    // With no key stored, the simulation is switched on and "1" is written.
    QCOMPARE(Config.PluginActive, QList<bool>({ true }));
    QCOMPARE(m_settings->Get("[Internal Simulation]", "Active"), QStringLiteral("1"));

    // Once the key exists, a "0" there is not overwritten and does not switch the slot on.
    StopPluginSlots();
    m_settings->Set("[Internal Simulation]", "Active", "0");
    SetDefaultConfig();
    StartPluginSlots(folder.Path());
    QCOMPARE(Config.PluginActive, QList<bool>({ false }));
    QCOMPARE(m_settings->Get("[Internal Simulation]", "Active"), QStringLiteral("0"));
}

void TestPluginHost::startUpAndShutdownKeepActivationBySlot()
{
    const PluginFolder folder({ "Recorder.out.so", "TwinRecorders.out.so" });
    m_settings->Set("Recorder.out.so", "Active", "1");
    m_settings->Set("TwinRecorders.out.so", "Active", "0");
    // As read from QPZ.cfg: slot 2 was active when the file was written.
    Config.PluginActive = { false, false, true };
    // The name "old" at slot 2 does not survive start-up.
    Config.PluginNames = { "", "", "old" };

    StartPluginSlots(folder.Path());
    QCOMPARE(Config.PluginNames,
             QStringList({ "Interne Simulation", "Rekorder", "Rekorder #2", "Rekorder #3" }));
    // Slot 2 stays active from the list above although its file's key is "0", while slot 3 follows
    // the key and is off.
    QCOMPARE(Config.PluginActive, QList<bool>({ true, true, true, false }));
    QList<QObject *> recorders;
    // The shared pointers keep the objects alive after StopPluginSlots, so their call records can
    // still be read.
    QList<std::shared_ptr<PluginInstance>> keepAlive;
    for (int slot = 1; slot <= 3; ++slot) {
        recorders.append(Plugins[slot].Instance->Object());
        keepAlive.append(Plugins[slot].Instance);
        // Each object got exactly one Init with the application title and its own file name.
        QCOMPARE(CallsOf(recorders.last()),
                 QStringList({ "Init QuarnoPlayer ZORVIK|" + Plugins[slot].FileName }));
    }

    CurrentFrame.Set(3, 4, true);
    OutputFrame(false, false);
    // Only the active slots got the frame; slot 3 is off and got none.
    QCOMPARE(FramesOf(recorders[0]), QList<LedFrame>({ FrameWith({ { 3, 4 } }) }));
    QCOMPARE(FramesOf(recorders[1]).size(), 1);
    QCOMPARE(FramesOf(recorders[2]).size(), 0);

    // Each slot's key is written just before its Term; slots of one file share the key.
    Config.PluginActive = { true, false, true, false };
    StopPluginSlots();
    // The record shows the value of Active at Term: slot 1 is off, so "0".
    QCOMPARE(CallsOf(recorders[0]).last(), QStringLiteral("Term Active=0"));
    QCOMPARE(CallsOf(recorders[1]).last(), QStringLiteral("Term Active=1"));
    QCOMPARE(CallsOf(recorders[2]).last(), QStringLiteral("Term Active=0"));
    QCOMPARE(m_settings->Get("Recorder.out.so", "Active"), QStringLiteral("0"));
    // Slots 2 and 3 share this key, so it ends with the last slot's value, "0".
    QCOMPARE(m_settings->Get("TwinRecorders.out.so", "Active"), QStringLiteral("0"));
    QCOMPARE(m_settings->Get("[Internal Simulation]", "Active"), QStringLiteral("1"));

    // Stopped slots are no longer reached.
    CurrentFrame.Set(1, 1, true);
    OutputFrame(false, false);
    // The first recorder still holds only its one frame.
    QCOMPARE(FramesOf(recorders[0]).size(), 1);
}

void TestPluginHost::configureAndTestLines()
{
    const PluginFolder folder({ "Recorder.out.so" });
    StartPluginSlots(folder.Path());

    // The simulation's Configure shows an information box.
    ConfigurePlugin(0);
    QCOMPARE(m_messages.Texts.size(), 1);
    QCOMPARE(m_messages.Texts[0], QStringLiteral("Keine weiteren Einstellungen nötig."));
    QCOMPARE(m_messages.Icons[0], MessageIcon::Information);
    // The recorder's Configure shows no message, and a slot number past the end is ignored without
    // one.
    ConfigurePlugin(1);
    ConfigurePlugin(2); // no such slot
    QCOMPARE(m_messages.Texts.size(), 1);

    PluginInstance &recorder = *Plugins[1].Instance;
    QVERIFY(recorder.SetData(3, true));
    QVERIFY(recorder.SetClock(false));
    // The recorder has no strobe or output-enable line: skipped without an error.
    QString error;
    QVERIFY(!recorder.Offers(PluginInstance::MemberSetStrobe));
    QVERIFY(recorder.SetStrobe(true, &error) && recorder.SetOE(true, &error));
    QVERIFY(error.isEmpty());
    // mid(1) skips the Init record at the start.
    QCOMPARE(CallsOf(recorder.Object()).mid(1),
             QStringList({ "Configure", "SetData 3 1", "SetClock 0" }));
}

QTEST_MAIN(TestPluginHost)
#include "TestPluginHost.moc"
