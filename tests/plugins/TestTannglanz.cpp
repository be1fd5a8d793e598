// The fairy-lights output through the real loader, writing to a pseudo-terminal pair: the 18
// column bytes of a frame, frames faster than the line, a port that is not there yet, and its
// dialog and settings.

#include "PluginTestSupport.h"
#include "Recorders.h"

#include "api/PluginSlots.h"
#include "display/modQuarnoleds.h"
#include "portio/SystemPorts.h"

#include <QComboBox>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {
// The plug-in file copied into each fresh program folder; its name is also the settings section
// the tests write "Active" and "PortNr" into and read back from.
const QString FileName = QStringLiteral("Tannglanz.out.so");
}

class TestTannglanz : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sendsEveryFrameAsColumnBytes_data();
    void sendsEveryFrameAsColumnBytes();
    void framesFasterThanTheLineKeepOnlyTheNewest();
    void missingPortDropsFramesUntilItAppears();
    void dialogOffersThePortsAndKeepsADevicePath();

private:
    void Start(const QString &portNr);

    // Optionals let init rebuild the settings, the plug-in folder and the terminal folder for
    // every test function; emplace destroys the previous test's object before making the new one.
    std::optional<ScratchSettings> m_settings;
    std::optional<PluginFolder> m_folder;
    std::optional<QTemporaryDir> m_ttyFolder;
    RecordingMessages m_messages;
    RecordingStatus m_status;
};

void TestTannglanz::init()
{
    m_settings.emplace();
    m_folder.emplace(QStringList { FileName });
    m_ttyFolder.emplace();
    SetDefaultConfig();
    m_messages.Clear();
    m_status.Lines.clear();
}

void TestTannglanz::cleanup()
{
    // Stops the plug-ins only while some are still loaded.
    if (!Plugins.isEmpty())
        StopPluginSlots();
    // Any message text recorded during the test fails it here, after stopping, so messages raised
    // while the plug-ins stop count too.
    QVERIFY(m_messages.Texts.isEmpty());
}

void TestTannglanz::Start(const QString &portNr)
{
    // Both keys are stored before the plug-ins start so that the start reads them; a device path
    // as PortNr is the port the plug-in writes to.
    m_settings->Set(FileName, "Active", "1");
    m_settings->Set(FileName, "PortNr", portNr);
    StartPluginSlots(m_folder->Path());
    // Slot 1 must hold this plug-in under the name it reports, since the later Configure calls go
    // to Plugins[1].
    QCOMPARE(Config.PluginNames.value(1), QStringLiteral("Tannglanz"));
}

void TestTannglanz::sendsEveryFrameAsColumnBytes_data()
{
    QTest::addColumn<LedFrame>("frame");
    QTest::addColumn<QByteArray>("message");
    // Each byte is one column, and row r of that column is bit 8 - r: row 1 is the top bit 0x80
    // and row 8 is 0x01.
    QTest::newRow("all dark") << LedFrame {} << QByteArray(18, '\x00');
    QTest::newRow("all lit") << FullFrame() << QByteArray(18, '\xFF');
    QTest::newRow("(1, 1) is bit 7 of the first byte")
        << OnePixel(1, 1) << QByteArray("\x80") + QByteArray(17, '\x00');
    QTest::newRow("(18, 8) is bit 0 of the last byte")
        << OnePixel(18, 8) << QByteArray(17, '\x00') + QByteArray("\x01");
    // Worked example: rows 2 and 7 give bits 6 and 1, so 0x40 + 0x02 = 0x42 lands in the third
    // byte, with two zero bytes before it and fifteen after.
    QTest::newRow("column 3, rows 2 and 7")
        << FrameWith({ { 3, 2 }, { 3, 7 } })
        << QByteArray(2, '\x00') + QByteArray("\x42") + QByteArray(15, '\x00');
}

void TestTannglanz::sendsEveryFrameAsColumnBytes()
{
    QFETCH(LedFrame, frame);
    QFETCH(QByteArray, message);
    SerialPair tty(m_ttyFolder->path());
    Start(tty.PortPath());

    CurrentFrame = frame;
    OutputFrame(false, false);
    // Comparing as hex makes a failure print readable bytes instead of raw control characters.
    QCOMPARE(tty.Read(18).toHex(), message.toHex());
    // A one-byte read with a short wait must come back empty, because the frame goes out once with
    // nothing after its 18 bytes.
    QCOMPARE(tty.Read(1, 50), QByteArray());
    // No status line means no port error was reported.
    QVERIFY(m_status.Lines.isEmpty());
}

// 500 frames in a second while the line carries nothing: the frame handed over before and the
// newest one wait, no others. Once the line goes on, they arrive as whole messages in the order
// sent, the newest last, and the port has stayed open.
void TestTannglanz::framesFasterThanTheLineKeepOnlyTheNewest()
{
    // The message the test expects for NumberedFrame(n): byte c is 0x80 when bit c of n is set, so
    // n = 5 lights the first and third bytes. 500 needs only nine bits, so every n from 1 to 500
    // has its own 18-byte message.
    const auto message = [](int n) {
        QByteArray bytes;
        for (int column = 0; column < LedFrame::Columns; ++column)
            bytes += (n >> column & 1) != 0 ? '\x80' : '\x00';
        return bytes;
    };
    SerialPair tty(m_ttyFolder->path());
    Start(tty.PortPath());
    CurrentFrame = LedFrame {};
    OutputFrame(false, false); // opens the port
    // The first frame is read off before the line is held, so the held frames are the only data
    // left to read.
    QCOMPARE(tty.Read(18), QByteArray(18, '\x00'));

    constexpr int Frames = 500;
    tty.HoldLine(true);
    for (int n = 1; n <= Frames; ++n) {
        CurrentFrame = NumberedFrame(n);
        OutputFrame(false, false);
        // A 2 ms pause per frame spreads the 500 frames over about a second.
        QTest::qWait(2);
    }
    tty.HoldLine(false);
    QByteArray received;
    QElapsedTimer waited;
    waited.start();
    // Reads until the newest message ends the data, giving up after ten seconds so that a lost
    // frame fails the checks below instead of hanging the test.
    while (!received.endsWith(message(Frames)) && waited.elapsed() < 10000)
        received += tty.Read(18, 100);
    // One more read catches any byte sent after the newest message, which would then break the
    // size check.
    received += tty.Read(1, 100);

    QCOMPARE(received.size() % 18, 0);
    QList<int> numbers;
    for (qsizetype at = 0; at < received.size(); at += 18) {
        int n = 1;
        // A message that matches no frame leaves n at Frames + 1.
        while (n <= Frames && message(n) != received.mid(at, 18))
            ++n;
        numbers << n;
    }
    QVERIFY(!numbers.isEmpty());
    QCOMPARE(numbers.last(), Frames);
    // More than two messages would mean that frames between the first and the newest were queued
    // rather than replaced.
    QVERIFY2(numbers.size() <= 2, qPrintable(QString::number(numbers.size())));
    // greater_equal finds any pair that does not rise, so the numbers must strictly increase: no
    // repeats and no reordering.
    QVERIFY(std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<>())
            == numbers.end());
    QVERIFY(m_status.Lines.isEmpty());
    // After the backlog has drained, a new frame goes straight out as 18 bytes of 0xFF.
    CurrentFrame = FullFrame();
    OutputFrame(false, false);
    QCOMPARE(tty.Read(18), QByteArray(18, '\xFF'));
}

void TestTannglanz::missingPortDropsFramesUntilItAppears()
{
    // A path inside the temporary folder that nothing has created yet.
    const QString portPath = m_ttyFolder->filePath("port");
    Start(portPath);
    // Two frames while the port is missing give one status line: the failure is reported once, not
    // once per frame.
    OutputFrame(false, false);
    OutputFrame(false, false);
    QCOMPARE(m_status.Lines.size(), 1);
    QVERIFY(m_status.Lines[0].contains(portPath));

    // Once the port is there, a later frame opens it: the plug-in has kept trying.
    SerialPair tty(m_ttyFolder->path());
    QElapsedTimer waited;
    waited.start();
    QByteArray received;
    // Each pass sends a frame and waits up to 100 ms for bytes; the loop ends at the first data or
    // after ten seconds.
    while (received.isEmpty() && waited.elapsed() < 10000) {
        CurrentFrame = OnePixel(1, 1);
        OutputFrame(false, false);
        received = tty.Read(18, 100);
    }
    QCOMPARE(received.left(1).toHex(), QByteArray("80"));
    // Still one status line: opening the port late added no report.
    QCOMPARE(m_status.Lines.size(), 1);
}

void TestTannglanz::dialogOffersThePortsAndKeepsADevicePath()
{
    const QString portPath = m_ttyFolder->filePath("port");
    Start(portPath);
    QStringList items;
    QString selected;
    // OnNextModal runs this callback on the dialog that Configure shows; it reads the port list
    // and presses OK without changing anything.
    OnNextModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QComboBox *>("cmbPort");
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        selected = list->currentText();
        Click(dialog, "cmdOK");
    });
    // Configure must report success once the dialog is closed with OK.
    QVERIFY(Plugins[1].Instance->Configure());
    // The computer's own serial ports come first (their device files are only listed here).
    QCOMPARE(items,
             SystemPorts().SerialPorts()
                 + QStringList({ "COM1:", "COM2:", "COM3:", "COM4:", "COM5:", "COM6:", "COM8:",
                                 "COM9:", portPath }));
    // The stored device path is selected as it is, even though it is not a COM name.
    QCOMPARE(selected, portPath);

    QStringList notices;
    OnNextModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QComboBox *>("cmbPort");
        list->setCurrentIndex(list->findText("COM9:"));
        // Pressing OK with COM9: chosen shows one message box, which is closed and its text
        // recorded into notices.
        CloseNextMessageBox(&notices, dialog);
        Click(dialog, "cmdOK");
    });
    QVERIFY(Plugins[1].Instance->Configure());
    QCOMPARE(notices.size(), 1);
    // The stored values are read after stopping, and they hold the chosen port and the fixed line
    // settings.
    StopPluginSlots();
    QCOMPARE(m_settings->Get(FileName, "PortNr"), QStringLiteral("COM9:"));
    QCOMPARE(m_settings->Get(FileName, "Settings"), QStringLiteral("9600,N,8,1"));
}

QTEST_MAIN(TestTannglanz)
#include "TestTannglanz.moc"
