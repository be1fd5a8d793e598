// The UDP output through the real loader: the QL packets, readiness, its settings and its
// "Konfiguration" dialog.

#include "PluginTestSupport.h"
#include "Recorders.h"

#include "api/PluginSlots.h"
#include "display/modQuarnoleds.h"

#include <QLineEdit>
#include <QUdpSocket>
#include <QtTest>

#include <optional>

namespace {

// Returns the next datagram, waiting up to waitMs only when none is queued yet; an empty array
// means nothing arrived in time. The buffer is sized from pendingDatagramSize, so one read takes
// the whole datagram.
QByteArray NextDatagram(QUdpSocket &socket, int waitMs = 2000)
{
    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(waitMs))
        return {};
    QByteArray data(int(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(data.data(), data.size());
    return data;
}

QByteArray Packet(std::initializer_list<int> litBytes)
{
    // The expected packet: a fixed 12-byte header followed by 144 pixel bytes, one for each cell
    // of 18 columns by 8 rows, all zero; each index in litBytes is set to 1.
    QByteArray packet = QByteArray::fromHex("DEADBEEF0000000000120008") + QByteArray(144, '\0');
    for (int index : litBytes)
        packet[index] = 1;
    return packet;
}

} // namespace

class TestUdpPlugin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sendsEveryFrameAsAQlPacket_data();
    void sendsEveryFrameAsAQlPacket();
    void readyOnlyAfterInitAndWithoutTestLines();
    void readsAndWritesItsSettings();
    void dialogRefusesBadPortsAndAppliesOnClose();

private:
    // Loads UDP.out.so from a fresh program folder with its "Port" aimed at the receiver.
    void StartWithUdp(const QString &host = QStringLiteral("127.0.0.1"));

    // Rebuilt in init so each test gets fresh settings, a fresh folder and a receiver on a new
    // port.
    std::optional<ScratchSettings> m_settings;
    std::optional<PluginFolder> m_folder;
    std::optional<QUdpSocket> m_receiver;
    RecordingMessages m_messages;
    RecordingStatus m_status;
};

void TestUdpPlugin::init()
{
    m_settings.emplace();
    m_folder.emplace(QStringList { "UDP.out.so" });
    m_receiver.emplace();
    // Binding to port 0 lets the system pick a free port, which localPort then gives to the
    // plug-in's settings.
    QVERIFY(m_receiver->bind(QHostAddress::LocalHost, 0));
    SetDefaultConfig();
    m_messages.Clear();
    m_status.Lines.clear();
}

void TestUdpPlugin::cleanup()
{
    if (!Plugins.isEmpty())
        StopPluginSlots();
    QVERIFY(m_messages.Texts.isEmpty());
    // Unlike the serial test, any status line fails the test here as well.
    QVERIFY(m_status.Lines.isEmpty());
}

void TestUdpPlugin::StartWithUdp(const QString &host)
{
    m_settings->Set("UDP.out.so", "Active", "1");
    m_settings->Set("UDP.out.so", "Port", QString::number(m_receiver->localPort()));
    m_settings->Set("UDP.out.so", "Host", host);
    StartPluginSlots(m_folder->Path());
    // The plug-in in slot 1 must report its name and be active, or frames would not reach it.
    QCOMPARE(Config.PluginNames.value(1), QStringLiteral("UDP-Ausgabe"));
    QVERIFY(Config.PluginActive.value(1));
}

void TestUdpPlugin::sendsEveryFrameAsAQlPacket_data()
{
    QTest::addColumn<LedFrame>("frame");
    QTest::addColumn<QByteArray>("packet");
    QTest::newRow("all dark") << LedFrame {} << Packet({});
    // Pixel (c, r) lands at byte 12 + (r - 1) * 18 + (c - 1); for (18, 1) that is 12 + 0 + 17 =
    // 29.
    QTest::newRow("(18, 1) is byte 29") << FrameWith({ { 18, 1 } }) << Packet({ 29 });
    // For (1, 8): 12 + 7 * 18 + 0 = 138.
    QTest::newRow("(1, 8) is byte 138") << FrameWith({ { 1, 8 } }) << Packet({ 138 });
    QTest::newRow("(1, 1) and (18, 8)")
        << FrameWith({ { 1, 1 }, { 18, 8 } }) << Packet({ 12, 155 });
    // Column 0 and row 0 lie outside the 18 by 8 area the packet carries, so these pixels leave
    // every byte dark.
    QTest::newRow("column and row 0 are not sent")
        << FrameWith({ { 0, 0 }, { 0, 3 }, { 5, 0 } }) << Packet({});
}

void TestUdpPlugin::sendsEveryFrameAsAQlPacket()
{
    QFETCH(LedFrame, frame);
    QFETCH(QByteArray, packet);
    StartWithUdp();

    CurrentFrame = frame;
    OutputFrame(false, false);
    QCOMPARE(NextDatagram(*m_receiver).toHex(), packet.toHex());
    // Exactly one datagram is sent per frame.
    QVERIFY(!m_receiver->hasPendingDatagrams());
}

void TestUdpPlugin::readyOnlyAfterInitAndWithoutTestLines()
{
    PluginSlots loaded;
    // LoadPlugins alone does not call Init, so the plug-in has no destination yet.
    LoadPlugins(loaded, PluginFilePattern(m_folder->Path()));
    QCOMPARE(loaded.size(), 2);
    QObject *udp = loaded[1].Instance->Object();
    const LedFrame frame;
    bool sent = true;
    QVERIFY(QMetaObject::invokeMethod(udp, "OutputToDevice", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, sent), Q_ARG(LedFrame, frame)));
    // Before Init, OutputToDevice refuses the frame and returns false.
    QVERIFY(!sent);

    // No test lines: the settings dialog's line test skips it without an error.
    QVERIFY(!loaded[1].Instance->Offers(PluginInstance::MemberSetData));
    QString error;
    // Without SetData and SetOE members, both calls still return true and leave the error empty.
    QVERIFY(loaded[1].Instance->SetData(1, true, &error)
            && loaded[1].Instance->SetOE(true, &error));
    QVERIFY(error.isEmpty());

    // The port is stored before Init because Init reads it.
    m_settings->Set("UDP.out.so", "Port", QString::number(m_receiver->localPort()));
    QVERIFY(loaded[1].Instance->Init(AppTitle, "UDP.out.so"));
    QVERIFY(QMetaObject::invokeMethod(udp, "OutputToDevice", Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, sent), Q_ARG(LedFrame, frame)));
    QVERIFY(sent);
    // After Init, the same empty frame goes out as one full 156-byte packet.
    QCOMPARE(NextDatagram(*m_receiver).size(), 156);
}

void TestUdpPlugin::readsAndWritesItsSettings()
{
    // A host name is looked up; the port is read as a number and written back in decimal.
    m_settings->Set("UDP.out.so", "Port", "&H" + QString::number(m_receiver->localPort(), 16));
    m_settings->Set("UDP.out.so", "Host", "localhost");
    m_settings->Set("UDP.out.so", "Active", "1");
    StartPluginSlots(m_folder->Path());
    QByteArray received;
    for (int attempt = 0; attempt < 100 && received.isEmpty(); ++attempt) {
        QTest::qWait(20); // the answer of the name lookup arrives as an event
        OutputFrame(false, false);
        received = NextDatagram(*m_receiver, 20);
    }
    // A full packet shows that the name lookup finished and the hexadecimal port was understood.
    QCOMPARE(received.size(), 156);

    StopPluginSlots();
    // The port is written back in decimal, while the host keeps the name as typed.
    QCOMPARE(m_settings->Get("UDP.out.so", "Port"), QString::number(m_receiver->localPort()));
    QCOMPARE(m_settings->Get("UDP.out.so", "Host"), QStringLiteral("localhost"));

    // Defaults when nothing is stored.
    QSettings(m_settings->Path() + "/QuarnoPlayer ZORVIK.ini", QSettings::IniFormat).clear();
    // With the file cleared, a start and stop writes the defaults back.
    StartPluginSlots(m_folder->Path());
    StopPluginSlots();
    QCOMPARE(m_settings->Get("UDP.out.so", "Port"), QStringLiteral("2323"));
    QCOMPARE(m_settings->Get("UDP.out.so", "Host"), QStringLiteral("127.0.0.1"));
}

void TestUdpPlugin::dialogRefusesBadPortsAndAppliesOnClose()
{
    StartWithUdp();
    QUdpSocket second;
    // A second receiver that the dialog points the plug-in at, so datagrams show which port is in
    // use.
    QVERIFY(second.bind(QHostAddress::LocalHost, 0));

    QStringList warnings;
    QStringList shown;
    OnNextModal([&](QWidget *dialog) {
        auto *host = dialog->findChild<QLineEdit *>("txtUDPHost");
        auto *port = dialog->findChild<QLineEdit *>("txtUDPPort");
        shown = { dialog->windowTitle(), host->text(), port->text() };
        // Letters, empty text, a value above 65535, zero and trailing junk are each refused with a
        // warning, and the dialog stays open.
        for (const char *bad : { "abc", "", "70000", "0", "12x" }) {
            port->setText(bad);
            CloseNextMessageBox(&warnings, dialog);
            Click(dialog, "cmdOK");
        }
        // The recorded "1" shows that the dialog was still visible after all five refusals.
        shown << QString::number(dialog->isVisible());
        // Spaces around the number are accepted.
        port->setText(" " + QString::number(second.localPort()) + " ");
        Click(dialog, "cmdOK");
    });
    QVERIFY(Plugins[1].Instance->Configure());
    QCOMPARE(shown,
             QStringList({ "Konfiguration – UDP-Ausgabe", "127.0.0.1",
                           QString::number(m_receiver->localPort()), "1" }));
    // Exactly one warning is shown for each bad value.
    QCOMPARE(warnings, QStringList(5, "Eingegebener Port ist ungültig!"));

    OutputFrame(false, false);
    QCOMPARE(NextDatagram(second).size(), 156);
    // The new port applies at once: the frame reaches the second socket, and the old receiver gets
    // nothing.
    QVERIFY(!m_receiver->hasPendingDatagrams());

    // "Abbrechen" keeps the values; an empty host is taken as typed and then sends nothing.
    OnNextModal([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("txtUDPPort")->setText("9");
        Click(dialog, "cmdCancel");
    });
    QVERIFY(Plugins[1].Instance->Configure());
    OutputFrame(false, false);
    QCOMPARE(NextDatagram(second).size(), 156);
    OnNextModal([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("txtUDPHost")->clear();
        Click(dialog, "cmdOK");
    });
    QVERIFY(Plugins[1].Instance->Configure());
    OutputFrame(false, false);
    // With an empty host, no datagram arrives within 200 ms.
    QVERIFY(NextDatagram(second, 200).isEmpty());
    StopPluginSlots();
    // The empty host is stored exactly as typed.
    QCOMPARE(m_settings->Get("UDP.out.so", "Host"), QString());
}

QTEST_MAIN(TestUdpPlugin)
#include "TestUdpPlugin.moc"
