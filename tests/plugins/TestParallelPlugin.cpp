// The printer-port output on the in-memory port: the register sequences of a frame, the test
// lines, the start-up marker with "Falscher Port", its port settings and its dialog.

#include "PluginTestSupport.h"
#include "Recorders.h"

#include "S_QL_P/S_QL_P.h"
#include "api/PluginHost.h"
#include "portio/RecordingPortIO.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <optional>

using Writes = std::vector<int>;
// Registers the vector alias with Qt's meta-type system so QTest data columns can carry lists of
// expected register writes.
Q_DECLARE_METATYPE(Writes)

namespace {

// The name handed to Init and the settings group under which every key of these tests is read and
// written.
const QString FileName = QStringLiteral("Standard_QL_Parallel.out.so");

// The control register's run for a frame whose data line 9 is f1..f16 per row (1 = dark cell).
Writes ControlRun(const std::vector<int> &f)
{
    // The run opens with a single write of 11 before any row is clocked.
    Writes run { 11 };
    for (int value : f)
        run.insert(run.end(), { 10 + value, 8 + value, 10 + value });
    // f must not be empty, because back() on an empty vector is undefined; every caller here
    // passes 16 entries.
    const int last = f.back();
    // The closing triple keeps the last row's value added in, so 16 rows give 1 + 48 + 3 = 52
    // control writes; with the 16 data writes that is the 68 accesses the frame test counts.
    run.insert(run.end(), { 14 + last, 10 + last, 2 + last });
    return run;
}

} // namespace

// Qt Test case for S_QL_P. Each test function gets a fresh plug-in from init, and its port factory
// hands out the same recorder every time and notes which device text it was asked for.
class TestParallelPlugin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void framesClockOutTheRegisterSequence_data();
    void framesClockOutTheRegisterSequence();
    void testLinesSwitchOneBit_data();
    void testLinesSwitchOneBit();
    void initProbesAndBracketsTheFirstWriteWithTheMarker();
    void markerLeftSetAsksForAnotherPortBeforeAnyAccess();
    void unreachablePortIsReportedAndNeverStopsTheHost_data();
    void unreachablePortIsReportedAndNeverStopsTheHost();
    void portTextsAreStoredBackAsHexadecimalOrDevice_data();
    void portTextsAreStoredBackAsHexadecimalOrDevice();
    void dialogRefusesBadPortsAndTakesGoodOnes();
    void libraryDeclaresTheOutputWithItsTestLines();

private:
    // A plug-in object on the recorder, Init run with the scratch settings.
    S_QL_P &Started();

    // Held in an optional so init can emplace fresh scratch settings for each test function.
    std::optional<ScratchSettings> m_settings;
    // Its path goes to SystemPorts, so tests can add fake parport devices that the plug-in then
    // finds.
    std::optional<FakeDeviceRoot> m_system;
    // Shared with the plug-in through the factory; tests preset registers, reachability and an
    // access hook on it.
    std::shared_ptr<RecordingPortIO> m_port;
    // Every device text the plug-in passed to the factory, in call order.
    QStringList m_devices;
    // An optional, so init can destroy the previous plug-in before the objects it was built on are
    // replaced.
    std::optional<S_QL_P> m_plugin;
    RecordingMessages m_messages;
    RecordingStatus m_status;
};

void TestParallelPlugin::init()
{
    // The old plug-in goes first, so it no longer exists when the settings and device root it used
    // are replaced.
    m_plugin.reset();
    m_settings.emplace();
    m_system.emplace();
    m_port = std::make_shared<RecordingPortIO>();
    m_devices.clear();
    m_messages.Clear();
    m_status.Lines.clear();
    // The lambda captures this and reads m_port at call time, so it always returns the recorder of
    // the current test.
    m_plugin.emplace(
        [this](const QString &device) {
            m_devices.append(device);
            return m_port;
        },
        SystemPorts(m_system->Path()));
}

S_QL_P &TestParallelPlugin::Started()
{
    // Init probes the port with one read and one write. Clearing Accesses afterwards leaves only
    // the accesses of the call under test.
    m_plugin->Init(AppTitle, FileName);
    m_port->Accesses.clear();
    return *m_plugin;
}

void TestParallelPlugin::framesClockOutTheRegisterSequence_data()
{
    // Rows hold a frame, the expected writes to the data register and the expected writes to the
    // control register.
    QTest::addColumn<LedFrame>("frame");
    QTest::addColumn<Writes>("data");
    QTest::addColumn<Writes>("control");
    const std::vector<int> dark(16, 1);
    std::vector<int> firstRowLit = dark;
    firstRowLit[0] = 0;
    Writes lastRowOne(16, 0);
    lastRowOne[15] = 1;
    QTest::newRow("all dark") << LedFrame {} << Writes(16, 0) << ControlRun(dark);
    QTest::newRow("all lit") << FullFrame() << Writes(16, 255) << ControlRun(std::vector(16, 0));
    QTest::newRow("only (1, 1): last row of the second pass")
        << OnePixel(1, 1) << lastRowOne << ControlRun(dark);
    // Pixel (18, 8) changes no data byte; it only sets the first row's value to 0, so the first
    // control triple becomes 10, 8, 10 instead of 11, 9, 11.
    QTest::newRow("only (18, 8): first row of the first pass")
        << OnePixel(18, 8) << Writes(16, 0) << ControlRun(firstRowLit);
    Writes evenColumns(16, 0);
    // 0x81 sets bits 0 and 7 together in one byte.
    evenColumns[7] = 0x81; // row 1 of the first pass: columns 2 and 16
    QTest::newRow("(2, 1) and (16, 1) are bits 0 and 7")
        << FrameWith({ { 2, 1 }, { 16, 1 } }) << evenColumns << ControlRun(dark);
}

void TestParallelPlugin::framesClockOutTheRegisterSequence()
{
    QFETCH(LedFrame, frame);
    QFETCH(Writes, data);
    QFETCH(Writes, control);
    S_QL_P &plugin = Started();

    // The recorder is reachable here, so the frame must be accepted.
    QVERIFY(plugin.OutputToDevice(frame));
    QCOMPARE(m_port->WritesTo(0x378), data);
    QCOMPARE(m_port->WritesTo(0x37A), control);
    // 16 data writes plus 52 control writes; any read or any other register would change this
    // count.
    QCOMPARE(m_port->Accesses.size(), size_t(68)); // writes only, to these two registers
}

void TestParallelPlugin::testLinesSwitchOneBit_data()
{
    // Rows name a line (a number, or clock, strobe or oe), the state to set, the register's value
    // beforehand, the register and the value expected to be written.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<int>("before");
    QTest::addColumn<quint32>("reg");
    QTest::addColumn<int>("after");
    // Data line n is bit n-1 of 0x378, and switching it on clears that bit: 255 without bit 2 (4)
    // is 251.
    QTest::newRow("data 3 on clears bit 2") << "3" << true << 255 << 0x378u << 251;
    QTest::newRow("data 3 off sets bit 2") << "3" << false << 0 << 0x378u << 4;
    QTest::newRow("data 8 on") << "8" << true << 255 << 0x378u << 127;
    QTest::newRow("data 9 on clears C bit 0") << "9" << true << 15 << 0x37Au << 14;
    QTest::newRow("clock off sets C bit 1") << "clock" << false << 0 << 0x37Au << 2;
    QTest::newRow("strobe on clears C bit 2") << "strobe" << true << 255 << 0x37Au << 251;
    // Strobe off sets bit 2 and leaves the other bits as read: 1 | 4 = 5.
    QTest::newRow("strobe off") << "strobe" << false << 1 << 0x37Au << 5;
    // Output enable is control bit 3, so switching it on turns 255 into 247.
    QTest::newRow("output enable on") << "oe" << true << 255 << 0x37Au << 247;
}

void TestParallelPlugin::testLinesSwitchOneBit()
{
    QFETCH(QString, line);
    QFETCH(bool, enable);
    QFETCH(int, before);
    QFETCH(quint32, reg);
    QFETCH(int, after);
    S_QL_P &plugin = Started();
    // Presetting the register fixes the value that the setter's read returns.
    m_port->Registers[reg] = quint8(before);

    // Every setter must return false in these rows; any line name other than the three words is
    // passed to SetData as a line number.
    if (line == "clock")
        QVERIFY(!plugin.SetClock(enable));
    else if (line == "strobe")
        QVERIFY(!plugin.SetStrobe(enable));
    else if (line == "oe")
        QVERIFY(!plugin.SetOE(enable));
    else
        QVERIFY(!plugin.SetData(quint8(line.toInt()), enable));

    // Exactly one read followed by one write of the same register, so only the chosen bit may
    // differ between the two values.
    const std::vector<RecordingPortIO::Access> expected
        = { { false, reg, quint8(before) }, { true, reg, quint8(after) } };
    QCOMPARE(m_port->Accesses, expected);
}

void TestParallelPlugin::initProbesAndBracketsTheFirstWriteWithTheMarker()
{
    QStringList markerAtAccess;
    // The hook notes the PortFailed marker at each access, which shows what the settings held
    // while the probe ran.
    m_port->OnAccess = [&](const RecordingPortIO::Access &) {
        markerAtAccess << m_settings->Get(FileName, "PortFailed");
    };
    m_plugin->Init(AppTitle, FileName);

    const std::vector<RecordingPortIO::Access> expected
        = { { false, 0x378, 0 }, { true, 0x378, 0 } };
    QCOMPARE(m_port->Accesses, expected);
    // The marker is absent during the read and "1" during the write, then "0" once Init is done; a
    // marker still left at "1" is what the next test treats as a start that did not finish.
    QCOMPARE(markerAtAccess, QStringList({ "<absent>", "1" }));
    QCOMPARE(m_settings->Get(FileName, "PortFailed"), QStringLiteral("0"));
    QCOMPARE(m_devices, QStringList({ QString() })); // raw addresses: /dev/port
    QVERIFY(m_messages.Texts.isEmpty());
}

void TestParallelPlugin::markerLeftSetAsksForAnotherPortBeforeAnyAccess()
{
    // Starts as though a previous probe write had never returned.
    m_settings->Set(FileName, "PortFailed", "1");
    m_settings->Set(FileName, "Port", "&H3BC");
    QStringList shown;
    QStringList warnings;
    // A sentinel that stays at 99 if the dialog hook never ran.
    size_t accessesWhileAsked = 99;
    // Drives the next modal dialog: a bad text must bring a warning and keep the dialog open, and
    // then 888 must be accepted.
    OnNextModal([&](QWidget *dialog) {
        accessesWhileAsked = m_port->Accesses.size();
        auto *port = dialog->findChild<QLineEdit *>("txtPort");
        shown << dialog->windowTitle() << port->text();
        port->setText("zzz");
        // Collects the warning's text and closes the box, so the click on cmdOK does not block.
        CloseNextMessageBox(&warnings, dialog);
        Click(dialog, "cmdOK");
        // Records whether the dialog is still visible after the rejected OK; "1" is expected.
        shown << QString::number(dialog->isVisible());
        port->setText("888");
        Click(dialog, "cmdOK");
    });
    m_plugin->Init(AppTitle, FileName);

    // The dialog came up before the probe, while no access had happened.
    QCOMPARE(accessesWhileAsked, size_t(0));
    QCOMPARE(shown, QStringList({ "Falscher Port", "&H3BC", "1" }));
    QCOMPARE(warnings, QStringList({ "Eingegebener Port ist ungültig!" }));
    // 888 decimal is 0x378, so the probe goes to that address, and Term later stores it back as
    // "&H378".
    QCOMPARE(m_port->Accesses.front().Port, 888u);
    QCOMPARE(m_settings->Get(FileName, "PortFailed"), QStringLiteral("0"));
    m_plugin->Term();
    QCOMPARE(m_settings->Get(FileName, "Port"), QStringLiteral("&H378"));
}

void TestParallelPlugin::unreachablePortIsReportedAndNeverStopsTheHost_data()
{
    // Rows give the stored value of the Active key.
    QTest::addColumn<QString>("active");
    QTest::newRow("switched on") << "1";
    QTest::newRow("switched off") << "0";
}

void TestParallelPlugin::unreachablePortIsReportedAndNeverStopsTheHost()
{
    // Start-up: the access problem (in a critical box when the output is switched on, else as
    // a debug line only), then Init ends with an error. Nothing reached the port, so the next
    // start must not claim that the port brought QPZ down.
    QFETCH(QString, active);
    // Captures debug lines for as long as it lives.
    RecordingLog log;
    const bool switchedOn = active == QLatin1String("1");
    m_settings->Set(FileName, "Active", active);
    // The recorder now refuses every access, so the probe fails.
    m_port->Reachable = false;
    // Init ends with a std::runtime_error in both rows.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_plugin->Init(AppTitle, FileName));
    if (switchedOn) {
        QCOMPARE(m_messages.Icons, QList<MessageIcon>({ MessageIcon::Critical }));
        QCOMPARE(m_messages.Captions, QStringList({ "Standard_QL_Parallel" }));
        QCOMPARE(m_messages.Texts, QStringList({ m_port->AccessProblem() }));
    } else {
        QVERIFY(m_messages.Icons.isEmpty());
        QCOMPARE(log.Lines.filter("Standard_QL_Parallel: ").size(), 1);
    }
    QVERIFY(m_status.Lines.isEmpty());
    QCOMPARE(m_settings->Get(FileName, "PortFailed"), QStringLiteral("0"));

    // Afterwards frames and test lines are dropped, and the user is told once.
    QVERIFY(!m_plugin->OutputToDevice(FullFrame()));
    // A second frame is dropped as well, and so is the SetClock call below, yet only one status
    // line appears.
    QVERIFY(!m_plugin->OutputToDevice(FullFrame()));
    m_plugin->SetClock(true);
    QCOMPARE(m_status.Lines.size(), 1);
    QVERIFY(m_status.Lines[0].contains("Frames werden verworfen"));
    // Nothing reached the port after the failed start either.
    QVERIFY(m_port->Accesses.empty());
}

void TestParallelPlugin::portTextsAreStoredBackAsHexadecimalOrDevice_data()
{
    // A new installation starts on the system's first ppdev port, else on &H378; a port once
    // stored stays as it is. "parport..." names a fake device of the test's system folder.
    QTest::addColumn<QStringList>("system");
    // Rows hold the fake system devices, the stored Port text (null for none), the text expected
    // after Term, the address of the first access (0 when a device is used) and the device text
    // expected at the factory.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::addColumn<quint32>("probed");
    QTest::addColumn<QString>("device");
    const QStringList none;
    // Listed out of order; the new-installation row expects parport0, so the first port follows
    // its name and not the order devices were added.
    const QStringList ppdev = { "parport1", "parport0" };
    QTest::newRow("new, no printer port") << none << QString() << "&H378" << 0x378u << QString();
    QTest::newRow("new, ppdev ports") << ppdev << QString() << "parport0" << 0u << "parport0";
    QTest::newRow("&H378") << ppdev << "&H378"
                           << "&H378" << 0x378u << QString();
    // 888 decimal is 0x378, and Term writes it back in hexadecimal form.
    QTest::newRow("888") << none << "888"
                         << "&H378" << 0x378u << QString();
    // 632 decimal is 0x278.
    QTest::newRow("632") << none << "632"
                         << "&H278" << 0x278u << QString();
    // Lowercase "&h" is accepted, and the text is stored back in uppercase.
    QTest::newRow("&h3bc") << none << "&h3bc"
                           << "&H3BC" << 0x3BCu << QString();
    // A made-up device path: the recorder stands in for the port, nothing is opened.
    QTest::newRow("ppdev device") << ppdev << "/tmp/qpz-test/parport"
                                  << "/tmp/qpz-test/parport" << 0u << "/tmp/qpz-test/parport";
}

void TestParallelPlugin::portTextsAreStoredBackAsHexadecimalOrDevice()
{
    QFETCH(QStringList, system);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QFETCH(quint32, probed);
    QFETCH(QString, device);
    m_system->Add(system);
    // Turns a bare "parport..." name into the full path of the fake device; every other text stays
    // as it is.
    const auto inSystem = [this](const QString &text) {
        return text.startsWith("parport") ? m_system->Device(text) : text;
    };
    // A null text leaves Port unset, which is the new-installation case.
    if (!stored.isNull())
        m_settings->Set(FileName, "Port", stored);
    m_plugin->Init(AppTitle, FileName);
    // A device opened through the factory makes its first access at port 0, as the probed column
    // expects.
    QCOMPARE(m_port->Accesses.front().Port, probed);
    QCOMPARE(m_devices, QStringList({ inSystem(device) }));
    m_plugin->Term();
    QCOMPARE(m_settings->Get(FileName, "Port"), inSystem(written));
}

void TestParallelPlugin::dialogRefusesBadPortsAndTakesGoodOnes()
{
    // One fake ppdev device, so the dialog's list has a system port to offer.
    m_system->Add({ "parport0" });
    m_settings->Set(FileName, "Port", "&H378");
    S_QL_P &plugin = Started();
    QStringList shown;
    QStringList offered;
    QStringList warnings;
    OnNextModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QComboBox *>("cmbPort");
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        auto *port = dialog->findChild<QLineEdit *>("txtPort");
        shown << port->text();
        // Empty, non-numeric and two-number texts must each bring the same warning and leave the
        // dialog open.
        for (const char *bad : { "", "x1", "12 13" }) {
            port->setText(bad);
            CloseNextMessageBox(&warnings, dialog);
            Click(dialog, "cmdOK");
        }
        // 632 is accepted and kept as the number 632, which is 0x278.
        port->setText("632");
        Click(dialog, "cmdOK");
    });
    plugin.Configure();
    // The list offers system devices first, then the three standard addresses.
    QCOMPARE(offered, QStringList({ m_system->Device("parport0"), "&H378", "&H278", "&H3BC" }));
    QCOMPARE(shown, QStringList({ "&H378" }));
    QCOMPARE(warnings, QStringList(3, "Eingegebener Port ist ungültig!"));
    QCOMPARE(plugin.Port, 632);

    // The new port is used from the next call on; "Abbrechen" changes nothing.
    OnNextModal([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("txtPort")->setText("1");
        Click(dialog, "cmdCancel");
    });
    plugin.Configure();
    plugin.OutputToDevice(LedFrame {});
    // The frame's 16 data writes now go to 0x278.
    QCOMPARE(m_port->WritesTo(0x278).size(), size_t(16));
}

void TestParallelPlugin::libraryDeclaresTheOutputWithItsTestLines()
{
    const PluginFolder folder({ FileName });
    PluginSlots loaded;
    LoadPlugins(loaded, PluginFilePattern(folder.Path()));
    // Slot 0 comes before the loaded classes, so a single class gives a size of 2.
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded[1].DisplayName, QStringLiteral("Standard QuarnoLEDs (Parallel)"));
    QCOMPARE(loaded[1].ClassName, QStringLiteral("S_QL_P"));
    // All four test-line members must be offered by the loaded instance.
    for (auto member : { PluginInstance::MemberSetData, PluginInstance::MemberSetClock,
                         PluginInstance::MemberSetStrobe, PluginInstance::MemberSetOE })
        QVERIFY(loaded[1].Instance->Offers(member));
}

QTEST_MAIN(TestParallelPlugin)
#include "TestParallelPlugin.moc"
