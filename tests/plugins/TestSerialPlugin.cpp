// The serial-port output on the in-memory port: the adapter words and how they are shifted
// out, a frame's 50 words, claiming the serial device, the start-up marker and the dialog.

#include "PluginTestSupport.h"
#include "Recorders.h"

#include "S_QL_S/clsS_QL_S.h"
#include "portio/PortNames.h"
#include "portio/RecordingPortIO.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

#include <fcntl.h>
#include <optional>
#include <stdlib.h>
#include <unistd.h>

using Words = std::vector<int>;
// Registers the vector type with Qt so QTest::addColumn<Words> and QFETCH can carry whole word
// lists in the data rows.
Q_DECLARE_METATYPE(Words)

namespace {

const QString FileName = QStringLiteral("Standard_QL_Seriell.out.so");
// Register addresses relative to 0x3F8, the address the plug-in shows as its default in
// markerAndSettings: offset 3 is a PC serial port's line-control register and offset 4 its
// modem-control register.
constexpr quint32 Lcr = 0x3F8 + 3;
constexpr quint32 Mcr = 0x3F8 + 4;

// The words on the transmit line: every 16 line-control writes, most significant bit first.
Words WordsShifted(const RecordingPortIO &port)
{
    Words words;
    // Only the levels written to Lcr carry data, while the Mcr writes clock each bit; the loop
    // bound drops a trailing group shorter than 16.
    const std::vector<int> levels = port.WritesTo(Lcr);
    for (size_t i = 0; i + 16 <= levels.size(); i += 16) {
        int word = 0;
        // Level 64 reads as 1 and any other level as 0; sixteen writes where only the fifth is 64
        // give 1 << 11 = 2048.
        for (size_t bit = 0; bit < 16; ++bit)
            word = (word << 1) | (levels[i + bit] == 64 ? 1 : 0);
        words.push_back(word);
    }
    return words;
}

// Builds the 50 words a frame should produce: a low, clocked, low triple for each of 16 rows, then
// two closing words; the framesAreFiftyWords rows OR the cell bits into these values.
Words FrameWords(int low, int clocked)
{
    Words words;
    for (int row = 0; row < 16; ++row)
        words.insert(words.end(), { low, clocked, low });
    // 3072 is 2048 plus bit 10, which the transmit rows call the strobe; the final 2048 drops the
    // strobe and keeps bit 11.
    words.insert(words.end(), { 3072, 2048 });
    return words;
}

// A pseudo-terminal's device, standing in for a serial port that exists.
class PseudoTerminal
{
public:
    // Path stays empty if posix_openpt, grantpt or unlockpt fails, and
    // firstFrameClaimsTheDeviceOnce checks for that before using it.
    PseudoTerminal() : m_master(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
            Path = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PseudoTerminal()
    {
        // The master side stays open for the object's lifetime, so the slave device named by Path
        // exists while the plug-in opens it.
        if (m_master >= 0)
            ::close(m_master);
    }
    QString Path;

private:
    int m_master;
};

} // namespace

class TestSerialPlugin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void transmitSerialShiftsTheWordBitByBit_data();
    void transmitSerialShiftsTheWordBitByBit();
    void framesAreFiftyWords_data();
    void framesAreFiftyWords();
    void portNamesGiveTheirDevices_data();
    void portNamesGiveTheirDevices();
    void firstFrameClaimsTheDeviceOnce();
    void markerAndSettings();
    void newInstallationStartsOnTheFirstSystemPort_data();
    void newInstallationStartsOnTheFirstSystemPort();
    void dialogOffersThePortsAndTakesTheAddress();

private:
    void Start(const QString &portNr);

    std::optional<ScratchSettings> m_settings;
    std::optional<FakeDeviceRoot> m_system;
    std::shared_ptr<RecordingPortIO> m_port;
    QStringList m_devices;
    std::optional<clsS_QL_S> m_plugin;
    RecordingMessages m_messages;
};

void TestSerialPlugin::init()
{
    // The old plug-in is destroyed before the settings and the fake device root it was built over
    // are replaced.
    m_plugin.reset();
    m_settings.emplace();
    m_system.emplace();
    m_port = std::make_shared<RecordingPortIO>();
    m_devices.clear();
    m_messages.Clear();
    // Each device the plug-in asks for is logged in m_devices and answered with the same recording
    // port, so all register traffic lands in m_port, whatever PortNr names.
    m_plugin.emplace(
        [this](const QString &device) {
            m_devices.append(device);
            return m_port;
        },
        SystemPorts(m_system->Path()));
}

void TestSerialPlugin::Start(const QString &portNr)
{
    m_settings->Set(FileName, "PortNr", portNr);
    m_plugin->Init(AppTitle, FileName);
    // Drops the accesses Init made, so the checks see only the traffic of the call under test.
    m_port->Accesses.clear();
}

void TestSerialPlugin::transmitSerialShiftsTheWordBitByBit_data()
{
    QTest::addColumn<int>("data");
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("word");
    QTest::newRow("(0, 8): output enable is bit 11") << 0 << 8 << 2048;
    // Data 255 fills word bits 8..1 (510), and control 11 adds bit 11 (2048), bit 9 (512) and bit
    // 0 (1): 510 + 2048 + 512 + 1 = 3071.
    QTest::newRow("(255, 11): bits 11 and 9..0") << 255 << 11 << 3071;
    QTest::newRow("(0, 4): strobe is bit 10") << 0 << 4 << 1024;
    QTest::newRow("(128, 1): data bit 7 is bit 8, line 9 bit 0") << 128 << 1 << 257;
}

void TestSerialPlugin::transmitSerialShiftsTheWordBitByBit()
{
    QFETCH(int, data);
    QFETCH(int, control);
    QFETCH(int, word);
    Start("/nonexistent/tty");

    m_plugin->TransmitSerial(data, control);
    std::vector<RecordingPortIO::Access> expected;
    // For each bit, most significant first, the Lcr level is framed by Mcr 0 and Mcr 1; the word
    // then ends with Mcr 2 and Mcr 0.
    for (int bit = 15; bit >= 0; --bit) {
        const quint8 level = (word >> bit) & 1 ? 64 : 0;
        expected.insert(expected.end(),
                        { { true, Mcr, 0 }, { true, Lcr, level }, { true, Mcr, 1 } });
    }
    expected.insert(expected.end(), { { true, Mcr, 2 }, { true, Mcr, 0 } });
    QCOMPARE(m_port->Accesses, expected);
}

void TestSerialPlugin::framesAreFiftyWords_data()
{
    QTest::addColumn<LedFrame>("frame");
    QTest::addColumn<Words>("words");
    // Dark cells give low 2048 (bit 11) and clocked 2560, which adds bit 9.
    QTest::newRow("all dark") << LedFrame {} << FrameWords(2048, 2560);
    // A lit row sets word bits 8..0 (511), so low becomes 2559 and clocked becomes 3071.
    QTest::newRow("all lit: line 9 is 1 for a lit cell") << FullFrame() << FrameWords(2559, 3071);
    Words firstRow = FrameWords(2048, 2560);
    // Pixel (18, 8) lands in bit 0 of the first triple, words 0 to 2.
    firstRow[0] = firstRow[2] = 2049;
    firstRow[1] = 2561;
    QTest::newRow("only (18, 8)") << OnePixel(18, 8) << firstRow;
    Words lastRow = FrameWords(2048, 2560);
    // Pixel (1, 1) lands in bit 1 of the last row's triple, words 45 to 47.
    lastRow[45] = lastRow[47] = 2050;
    lastRow[46] = 2562;
    QTest::newRow("only (1, 1)") << OnePixel(1, 1) << lastRow;
}

void TestSerialPlugin::framesAreFiftyWords()
{
    QFETCH(LedFrame, frame);
    QFETCH(Words, words);
    Start("/nonexistent/tty");

    QVERIFY(m_plugin->OutputToDevice(frame));
    QCOMPARE(WordsShifted(*m_port), words);
    // Each word makes 16 × 2 clock writes plus 2 closing writes, 34 in all, and 50 words × 34 =
    // 1700.
    QCOMPARE(m_port->WritesTo(Mcr).size(), size_t(1700));
    // Each word makes 16 × 3 + 2 = 50 accesses, and 50 words give 2500; Lcr's 800 plus Mcr's 1700
    // leave no room for any other access.
    QCOMPARE(m_port->Accesses.size(), size_t(2500));
}

void TestSerialPlugin::portNamesGiveTheirDevices_data()
{
    // "COMn:" names the n-th serial port of the system (index n-1); a path names a device as it
    // stands. The paths here are made up: nothing is opened.
    QTest::addColumn<QString>("portNr");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1:") << "COM1:" << 0 << QString();
    QTest::newRow("COM9:") << "COM9:" << 8 << QString();
    QTest::newRow("COM9 without colon") << "COM9" << 8 << QString();
    QTest::newRow("device path as it stands")
        << "/tmp/qpz-test/usb-serial" << -1 << "/tmp/qpz-test/usb-serial";
    QTest::newRow("empty") << "" << -1 << "";
    QTest::newRow("no digit") << "COMx:" << -1 << "";
}

void TestSerialPlugin::portNamesGiveTheirDevices()
{
    QFETCH(QString, portNr);
    QFETCH(int, index);
    QFETCH(QString, device);
    QCOMPARE(SerialPortIndex(portNr), index);
    // A COM name is checked only by its trailing index, so "COM9:" must give a path ending in 8;
    // any other name must come back exactly, or empty.
    if (index < 0)
        QCOMPARE(SerialDevicePath(portNr), device);
    else
        QVERIFY(SerialDevicePath(portNr).endsWith(QString::number(index)));
}

void TestSerialPlugin::firstFrameClaimsTheDeviceOnce()
{
    // A device path drives the lines through that tty, claimed by the first frame.
    PseudoTerminal tty;
    QVERIFY(!tty.Path.isEmpty());
    Start(tty.Path);
    // Init alone has already asked the factory once, for the tty's path.
    QCOMPARE(m_devices, QStringList({ tty.Path }));

    const qint16 handle = m_plugin->OpenPort(tty.Path);
    QVERIFY(handle > 0);
    // Closing a valid handle returns -1, closing -1 returns 0, and a path that cannot be opened
    // gives -1.
    QCOMPARE(m_plugin->ClosePort(handle), qint16(-1));
    QCOMPARE(m_plugin->ClosePort(-1), qint16(0));
    QCOMPARE(m_plugin->OpenPort("/nonexistent/tty"), qint16(-1));

    // A device that cannot be opened is not retried; frames still go to the lines.
    init();
    // init rebuilds the plug-in, the settings and the recording port, so this half starts from
    // nothing.
    Start("/nonexistent/tty");
    m_plugin->OutputToDevice(LedFrame {});
    m_plugin->OutputToDevice(LedFrame {});
    // Two frames of 50 words each, 100 words in all, reach the lines although the device never
    // opened.
    QCOMPARE(WordsShifted(*m_port).size(), size_t(100));
    m_plugin->Term();
}

void TestSerialPlugin::markerAndSettings()
{
    // PortFailed at 1 makes Init ask for the port in a modal dialog before any register is
    // touched.
    m_settings->Set(FileName, "PortFailed", "1");
    m_settings->Set(FileName, "PortNr", "/nonexistent/tty");
    QStringList shown;
    // Starts at 99, so a modal that never opens fails the check for 0.
    size_t accessesWhileAsked = 99;
    OnNextModal([&](QWidget *dialog) {
        accessesWhileAsked = m_port->Accesses.size();
        auto *port = dialog->findChild<QLineEdit *>("txtPort");
        shown << dialog->windowTitle() << port->text();
        // Decimal 760 is 0x2F8: Init then reads and writes that address, and Term stores it as
        // "&H2F8".
        port->setText("760");
        Click(dialog, "cmdOK");
    });
    m_plugin->Init(AppTitle, FileName);
    QCOMPARE(accessesWhileAsked, size_t(0));
    QCOMPARE(shown, QStringList({ "Falscher Port", "&H3F8" }));
    const std::vector<RecordingPortIO::Access> expected = { { false, 760, 0 }, { true, 760, 0 } };
    QCOMPARE(m_port->Accesses, expected);
    QCOMPARE(m_settings->Get(FileName, "PortFailed"), QStringLiteral("0"));

    m_plugin->Term();
    QCOMPARE(m_settings->Get(FileName, "Port"), QStringLiteral("&H2F8"));
    QCOMPARE(m_settings->Get(FileName, "PortNr"), QStringLiteral("/nonexistent/tty"));
    QVERIFY(m_messages.Texts.isEmpty());
}

void TestSerialPlugin::newInstallationStartsOnTheFirstSystemPort_data()
{
    // A port once stored stays as it is, whatever the system has now.
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("portNr");
    // "=n" gives a fake device a type file holding n, and type 0 marks a slot without a UART; an
    // adapter such as ttyUSB1 is chosen before the UART ttyS0.
    QTest::newRow("new, adapter and UART")
        << QStringList { "ttyS0=4", "ttyUSB1" } << QString() << "ttyUSB1";
    QTest::newRow("new, UART") << QStringList { "ttyS0=4", "ttyS1=0" } << QString() << "ttyS0";
    QTest::newRow("new, no port") << QStringList { "ttyS0=0" } << QString() << "COM1:";
    QTest::newRow("stored COM2:") << QStringList { "ttyUSB0" } << "COM2:"
                                  << "COM2:";
    QTest::newRow("stored device") << QStringList { "ttyUSB0" } << "/tmp/qpz-test/usb-serial"
                                   << "/tmp/qpz-test/usb-serial";
}

void TestSerialPlugin::newInstallationStartsOnTheFirstSystemPort()
{
    QFETCH(QStringList, system);
    QFETCH(QString, stored);
    QFETCH(QString, portNr);
    m_system->Add(system);
    if (!stored.isNull())
        m_settings->Set(FileName, "PortNr", stored);
    // Bare names in the rows become the fake root's device paths, while COM names and absolute
    // paths are expected unchanged.
    const QString expected
        = portNr.startsWith("COM") || portNr.startsWith('/') ? portNr : m_system->Device(portNr);

    m_plugin->Init(AppTitle, FileName);
    // The factory must have been asked exactly once, with the device path, or with an empty string
    // for a COM name.
    QCOMPARE(m_plugin->PortNr, expected);
    // A device is driven through its own lines (here the recorder stands in for it).
    QCOMPARE(m_devices, QStringList({ expected.startsWith('/') ? expected : QString() }));
    // Term writes PortNr back, so a port picked on a new installation ends up stored.
    m_plugin->Term();
    QCOMPARE(m_settings->Get(FileName, "PortNr"), expected);
}

void TestSerialPlugin::dialogOffersThePortsAndTakesTheAddress()
{
    // One UART with type 4 and one adapter: the list should show the adapter, then the UART, then
    // the classic names without COM7.
    m_system->Add({ "ttyS0=4", "ttyUSB0" });
    Start("COM8:");
    QStringList items;
    QString selected;
    QStringList warnings;
    QStringList notices;
    OnNextModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QComboBox *>("cmbPort");
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        selected = list->currentText();
        QVERIFY(!list->isEditable());
        auto *port = dialog->findChild<QLineEdit *>("txtPort");
        // An address that is not valid hex brings a warning and keeps the dialog open for a second
        // try.
        port->setText("&Hxyz");
        CloseNextMessageBox(&warnings, dialog);
        Click(dialog, "cmdOK");
        // A valid address together with a changed port name is accepted with a notice that a
        // restart is needed.
        port->setText("&H2e8");
        list->setCurrentIndex(list->findText("COM3:"));
        CloseNextMessageBox(&notices, dialog);
        Click(dialog, "cmdOK");
    });
    m_plugin->Configure();
    QCOMPARE(items,
             QStringList({ m_system->Device("ttyUSB0"), m_system->Device("ttyS0"), "COM1:", "COM2:",
                           "COM3:", "COM4:", "COM5:", "COM6:", "COM8:", "COM9:" }));
    QCOMPARE(selected, QStringLiteral("COM8:"));
    QCOMPARE(warnings, QStringList({ "Eingegebener Port ist ungültig!" }));
    QCOMPARE(notices,
             QStringList({ "Damit diese Änderung übernommen werden kann ist ein Neustart "
                           "des Plugins (und somit des QPZ) nötig." }));
    QCOMPARE(m_plugin->Port, 0x2E8);
    QCOMPARE(m_plugin->PortNr, QStringLiteral("COM3:"));

    // A port name that is not offered leaves the list without a selection.
    m_plugin->PortNr = "COM7:";
    // "COM7:" is not offered, so the list opens with nothing selected, and Cancel closes it.
    OnNextModal([&](QWidget *dialog) {
        selected = dialog->findChild<QComboBox *>("cmbPort")->currentText();
        Click(dialog, "cmdCancel");
    });
    m_plugin->Configure();
    QCOMPARE(selected, QString());
}

QTEST_MAIN(TestSerialPlugin)
#include "TestSerialPlugin.moc"
