// The UDP input's LED protocols through real loopback sockets, fed with the LED outputs' own
// packets, the takeover time-out that hands the display back to the playlist, and floods of
// frames in either format.
#include "../common/Recorders.h"
#include "LedNet/LedPackets.h"
#include "net/DatagramBatchReader.h"
#include "net/LedInputSettings.h"
#include "net/UdpFrameInput.h"
#include "timing/FrameTimingReport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <optional>

namespace {

quint16 FreePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

LedFrame Lit(std::initializer_list<std::pair<int, int>> pixels)
{
    LedFrame frame;
    for (const auto &[column, row] : pixels)
        frame.Set(column, row, true);
    return frame;
}

const LedFrame Corners = Lit({ { 1, 1 }, { 18, 1 }, { 1, 8 }, { 18, 8 } });
const QRgb Orange = qRgb(255, 128, 0);

QByteArray QlPacket(const LedFrame &frame)
{
    QByteArray packet = QByteArray::fromHex("DEADBEEF0000000000120008");
    for (int row = 1; row <= LedFrame::Rows; ++row)
        for (int column = 1; column <= LedFrame::Columns; ++column)
            packet += char(frame.IsLit(column, row));
    return packet;
}

// The player as a producer of its own: a frame of one pixel, delivered as every producer does.
void Produce(int column, int row)
{
    CurrentFrame.Set(column, row, true);
    OutputFrame(false, false);
}

} // namespace

class TestLedInput : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        SetDefaultConfigWithSimulation();
        Config.InputMode = InputModeNames[1];
        CurrentFrame.Clear();
        m_settings = LedInputSettings();
        m_settings.DdpPort = FreePort();
        m_settings.E131Port = FreePort();
        m_settings.ArtNetPort = FreePort();
        // Joining a group would announce it on the network; the tests stay on loopback.
        m_settings.E131Multicast = false;
    }

    void showsEachProtocolsFrame_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("shown");
        for (const char *protocol : { "DDP", "E1.31", "Art-Net" }) {
            QTest::addRow("%s", protocol) << protocol << InputModeNames[1] << true;
            QTest::addRow("%s, internal generator", protocol)
                << protocol << InputModeNames[0] << false;
        }
    }
    void showsEachProtocolsFrame()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, mode);
        QFETCH(bool, shown);
        m_settings.Ddp = m_settings.E131 = m_settings.ArtNet = true;
        m_settings.E131Universe = 258;
        m_settings.ArtNetUniverse = 0x0539;
        SaveLedInputSettings(m_settings);

        RecordingSimulation simulation;
        RecordingStatus status;
        UdpFrameInput input;
        input.Bind(FreePort()); // reads the settings store
        QCOMPARE(input.LedInput().Settings(), m_settings);
        Config.InputMode = mode;

        QByteArray packet;
        quint16 port = 0;
        if (protocol == "DDP") {
            BuildDdpPacket(Corners, Orange, 1, packet);
            port = m_settings.DdpPort;
        } else if (protocol == "E1.31") {
            E131Header header;
            header.Universe = 258;
            BuildE131Packet(Corners, Orange, header, packet);
            port = m_settings.E131Port;
        } else {
            BuildArtDmxPacket(Corners, Orange, { 0, 5, 3, 9 }, packet);
            port = m_settings.ArtNetPort;
        }
        QUdpSocket sender;
        // A packet of a foreign universe or protocol first: it is dropped.
        sender.writeDatagram(QlPacket(Corners), QHostAddress::LocalHost, port);
        sender.writeDatagram(packet, QHostAddress::LocalHost, port);
        if (!shown) {
            QTest::qWait(200);
            QVERIFY(simulation.Frames.empty());
            return;
        }
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        QVERIFY(simulation.Frames[0] == Corners);
        QCOMPARE(status.Lines, QStringList("UDP input: frames from 127.0.0.1 (" + protocol + ")"));
        // Further frames of the same sender bring no further news.
        sender.writeDatagram(packet, QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(2));
        QCOMPARE(status.Lines.size(), 1);
    }

    // A protocol listens only while it is switched on, and moves with its port.
    void followsTheSwitches()
    {
        UdpFrameInput input;
        input.ApplyLedInputSettings(m_settings);
        QCOMPARE(input.LedInput().DdpPort(), quint16(0));
        QCOMPARE(input.LedInput().E131Port(), quint16(0));
        QCOMPARE(input.LedInput().ArtNetPort(), quint16(0));
        m_settings.Ddp = m_settings.ArtNet = true;
        input.ApplyLedInputSettings(m_settings);
        QCOMPARE(input.LedInput().DdpPort(), m_settings.DdpPort);
        QCOMPARE(input.LedInput().ArtNetPort(), m_settings.ArtNetPort);
        QCOMPARE(input.LedInput().E131Port(), quint16(0));
        m_settings.Ddp = false;
        m_settings.ArtNetPort = FreePort();
        input.ApplyLedInputSettings(m_settings);
        QCOMPARE(input.LedInput().DdpPort(), quint16(0));
        QCOMPARE(input.LedInput().ArtNetPort(), m_settings.ArtNetPort);
    }

    void takeoverHandsBackAfterTheTimeOut()
    {
        m_settings.TakeoverTimeoutMs = 1000;
        SaveLedInputSettings(m_settings);
        RecordingSimulation simulation;
        RecordingStatus status;
        UdpFrameInput input;
        const quint16 port = FreePort();
        input.Bind(port);
        QUdpSocket sender;
        sender.writeDatagram(QlPacket(Corners), QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        QCOMPARE(status.Lines, QStringList("UDP input: frames from 127.0.0.1 (QL)"));

        // Held back while the input is live; what the producer switched on meanwhile is gone
        // when the display comes back to it.
        Produce(5, 5);
        QCOMPARE(simulation.Frames.size(), size_t(1));
        QTRY_COMPARE(status.Lines.size(), 2);
        QCOMPARE(status.Lines[1], "UDP input: no frames for 1 s, playlist resumed");
        Produce(6, 6);
        QCOMPARE(simulation.Frames.size(), size_t(2));
        QVERIFY(simulation.Frames[1] == Lit({ { 6, 6 } }));

        // The next frame takes the display again, from the same sender as before.
        sender.writeDatagram(QlPacket(Lit({ { 2, 2 } })), QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(3));
        QVERIFY(simulation.Frames[2] == Lit({ { 2, 2 } }));
        QCOMPARE(status.Lines.size(), 3);
        QCOMPARE(status.Lines[2], "UDP input: frames from 127.0.0.1 (QL)");
        Produce(7, 7);
        QCOMPARE(simulation.Frames.size(), size_t(3));
        // Frames that keep coming hold the display beyond the time-out.
        for (int i = 0; i < 15; ++i) {
            QTest::qWait(100);
            sender.writeDatagram(QlPacket(Corners), QHostAddress::LocalHost, port);
        }
        QCOMPARE(status.Lines.size(), 3);
        QTRY_COMPARE(status.Lines.size(), 4);
    }

    void withoutTimeOutTheInputKeepsTheDisplay()
    {
        SaveLedInputSettings(m_settings);
        RecordingSimulation simulation;
        RecordingStatus status;
        UdpFrameInput input;
        const quint16 port = FreePort();
        input.Bind(port);
        QUdpSocket sender;
        sender.writeDatagram(QlPacket(Corners), QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        QTest::qWait(500);
        Produce(5, 5);
        QCOMPARE(simulation.Frames.size(), size_t(1));
        QCOMPARE(status.Lines.size(), 1);
        QVERIFY(!UdpInputHandedBack);
    }

    // A flood that arrives faster than frames are shown is read a batch per turn of the event
    // loop: a zero timer started when the first frame is shown runs before the flood's newest
    // frame is shown. Only the newest frame of a batch is shown, the newest of all last, and
    // the frames it superseded are counted for "stats".
    void floodIsReadInBatches_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::newRow("own format") << "QL";
        QTest::newRow("DDP") << "DDP";
    }
    void floodIsReadInBatches()
    {
        QFETCH(QString, protocol);
        ResetFrameTiming();
        m_settings.Ddp = true;
        SaveLedInputSettings(m_settings);
        RecordingSimulation simulation;
        UdpFrameInput input;
        const quint16 ownPort = FreePort();
        input.Bind(ownPort);
        const quint16 port = protocol == "DDP" ? m_settings.DdpPort : ownPort;

        // Four batches: the whole flood fits a receive buffer of the system's default size.
        constexpr int Flood = 4 * DatagramBatchReader::DatagramsPerBatch;
        std::optional<bool> newestShownBeforeTimer;
        simulation.OnFrame = [&](const LedFrame &) {
            if (simulation.Frames.size() == 1)
                QTimer::singleShot(0, [&] {
                    newestShownBeforeTimer = simulation.Frames.back() == NumberedFrame(Flood - 1);
                });
        };
        QUdpSocket sender;
        for (int n = 0; n < Flood; ++n) {
            QByteArray packet = QlPacket(NumberedFrame(n));
            if (protocol == "DDP")
                BuildDdpPacket(NumberedFrame(n), Orange, quint8(n % 15 + 1), packet);
            QCOMPARE(sender.writeDatagram(packet, QHostAddress::LocalHost, port),
                     qint64(packet.size()));
        }

        QTRY_VERIFY(!simulation.Frames.empty()
                    && simulation.Frames.back() == NumberedFrame(Flood - 1));
        QTRY_VERIFY(newestShownBeforeTimer.has_value());
        QVERIFY(!*newestShownBeforeTimer);
        const size_t shown = simulation.Frames.size();
        QVERIFY(shown < size_t(Flood));
        QCOMPARE(FrameTimingReport().last(),
                 QString("UDP input dropped: %1 superseded frames").arg(Flood - int(shown)));
    }

private:
    QTemporaryDir m_settingsDir;
    LedInputSettings m_settings;
};

QTEST_GUILESS_MAIN(TestLedInput)
#include "TestLedInput.moc"
