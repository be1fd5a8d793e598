// The UDP input's LED protocols through real loopback sockets, fed with the LED outputs' own
// packets, the takeover time-out that hands the display back to the playlist, and floods of
// frames in either format.
#include "../common/Recorders.h"
#include "FreePorts.h"
#include "LedNet/LedPackets.h"
#include "net/DatagramBatchReader.h"
#include "net/LedArtPollReply.h"
#include "net/LedInputSettings.h"
#include "net/LedRefusals.h"
#include "net/UdpFrameInput.h"
#include "timing/FrameTimingReport.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>
#include <QtTest>

#include <optional>

namespace {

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

QByteArray U16(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

QByteArray U32(quint32 value)
{
    return U16(int(value >> 16)) + U16(int(value & 0xFFFF));
}

// A capture file (pcap, raw IPv4) of one UDP datagram, for the dissectors to read.
QByteArray CaptureOf(const QByteArray &payload, quint32 source, quint32 destination,
                     quint16 sourcePort, quint16 destinationPort)
{
    QByteArray udp = U16(sourcePort) + U16(destinationPort) + U16(8 + int(payload.size())) + U16(0)
        + payload; // checksum 0: none
    QByteArray ip = QByteArray::fromHex("4500") + U16(20 + int(udp.size()))
        + QByteArray::fromHex("0000400040110000") + U32(source) + U32(destination);
    quint32 sum = 0;
    for (int i = 0; i < ip.size(); i += 2)
        sum += quint8(ip[i]) << 8 | quint8(ip[i + 1]);
    sum = (sum & 0xFFFF) + (sum >> 16);
    ip.replace(10, 2, U16(int(~sum & 0xFFFF)));
    const QByteArray packet = ip + udp;
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(0xA1B2C3D4) << quint16(2) << quint16(4) << qint32(0) << quint32(0)
        << quint32(65535) << quint32(101); // LINKTYPE_RAW
    out << quint32(0) << quint32(0) << quint32(packet.size()) << quint32(packet.size());
    return file + packet;
}

// The interfaces on which this machine has joined the IPv4 multicast group, as the kernel lists
// them.
QStringList InterfacesJoined(const QHostAddress &group)
{
    QFile table(QStringLiteral("/proc/net/igmp"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    // Groups are listed under their interface's line, in hex of the address in memory order.
    const quint32 address = group.toIPv4Address();
    const QByteArray hex
        = QByteArray::number(qToBigEndian(address), 16).toUpper().rightJustified(8, '0');
    QStringList interfaces;
    QString current;
    // Read whole: a file of /proc tells no size, so it is at its end until read.
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 2 && fields[2] == ":")
            current = QString::fromLatin1(fields[1]);
        else if (!fields.isEmpty() && fields[0] == hex)
            interfaces << current;
    }
    return interfaces;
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
        m_settings.DdpPort = FreeUdpPort();
        m_settings.E131Port = FreeUdpPort();
        m_settings.ArtNetPort = FreeUdpPort();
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
        input.FollowInputMode(); // reads the settings store
        QCOMPARE(input.LedInput().Settings(), m_settings);
        Config.InputMode = mode;

        const quint16 port = protocol == "DDP" ? m_settings.DdpPort
            : protocol == "E1.31"              ? m_settings.E131Port
                                               : m_settings.ArtNetPort;
        // Each frame with the next sequence number: E1.31 drops repeated ones.
        const auto build = [&protocol](quint8 sequence) {
            QByteArray packet;
            if (protocol == "DDP") {
                BuildDdpPacket(Corners, Orange, sequence, packet);
            } else if (protocol == "E1.31") {
                E131Header header;
                header.Universe = 258;
                header.Sequence = sequence;
                BuildE131Packet(Corners, Orange, header, packet);
            } else {
                BuildArtDmxPacket(Corners, Orange, { sequence, 5, 3, 9 }, packet);
            }
            return packet;
        };
        QUdpSocket sender;
        // A packet of a foreign universe or protocol first: it is dropped.
        sender.writeDatagram(QlPacket(Corners), QHostAddress::LocalHost, port);
        sender.writeDatagram(build(1), QHostAddress::LocalHost, port);
        if (!shown) {
            QTest::qWait(200);
            QVERIFY(simulation.Frames.empty());
            return;
        }
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        QVERIFY(simulation.Frames[0] == Corners);
        QCOMPARE(status.Lines, QStringList("UDP input: frames from 127.0.0.1 (" + protocol + ")"));
        // Further frames of the same sender bring no further news.
        sender.writeDatagram(build(2), QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(2));
        QCOMPARE(status.Lines.size(), 1);
    }

    // A protocol listens only while it is switched on and the input mode is "UDP-Port", and
    // moves with its port.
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
        m_settings.ArtNetPort = FreeUdpPort();
        input.ApplyLedInputSettings(m_settings);
        QCOMPARE(input.LedInput().DdpPort(), quint16(0));
        QCOMPARE(input.LedInput().ArtNetPort(), m_settings.ArtNetPort);
        Config.InputMode = InputModeNames[0];
        input.ApplyLedInputSettings(m_settings);
        QCOMPARE(input.LedInput().ArtNetPort(), quint16(0));
        Config.InputMode = InputModeNames[1];
        input.ApplyLedInputSettings(m_settings);
        QCOMPARE(input.LedInput().ArtNetPort(), m_settings.ArtNetPort);
    }

    // A controller that sends only to the nodes it has found polls first: the reply names the
    // player, its address and its universe, and an independent dissector reads it without
    // complaint. The reply goes to the poller's address on the protocol's port.
    void answersArtPoll()
    {
        const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
        if (tshark.isEmpty())
            QSKIP("tshark is not installed (scripts/install-deps.sh installs it)");
        m_settings.ArtNet = true;
        m_settings.ArtNetUniverse = 0x0539;
        UdpFrameInput input;
        input.ApplyLedInputSettings(m_settings);
        // A second loopback address, so the poller's port 6454 is its own.
        const QHostAddress pollerAddress(QStringLiteral("127.0.0.2"));
        QUdpSocket poller;
        QVERIFY2(poller.bind(pollerAddress, 6454, QUdpSocket::ShareAddress),
                 qPrintable(poller.errorString()));
        const QByteArray poll = QByteArray("Art-Net\0", 8) + QByteArray::fromHex("0020000E0000");
        poller.writeDatagram(poll, QHostAddress::LocalHost, m_settings.ArtNetPort);
        QTRY_VERIFY(poller.hasPendingDatagrams());
        const QNetworkDatagram reply = poller.receiveDatagram();
        QCOMPARE(reply.senderPort(), m_settings.ArtNetPort);

        QTemporaryDir dir;
        const auto dissect = [&](const QByteArray &payload) {
            QFile capture(dir.filePath("reply.pcap"));
            capture.open(QIODevice::WriteOnly);
            capture.write(CaptureOf(payload, QHostAddress(QHostAddress::LocalHost).toIPv4Address(),
                                    pollerAddress.toIPv4Address(), m_settings.ArtNetPort, 6454));
            capture.close();
            QProcess dissector;
            dissector.start(tshark, { "-r", capture.fileName(),
                                      "-T", "fields",
                                      "-E", "separator=|",
                                      "-e", "artnet.header.opcode",
                                      "-e", "artnet.poll_reply.short_name",
                                      "-e", "artnet.poll_reply.ip_address",
                                      "-e", "artnet.poll_reply.port_nr",
                                      "-e", "artnet.poll_reply.num_ports",
                                      "-e", "artnet.poll_reply.netswitch",
                                      "-e", "artnet.poll_reply.subswitch",
                                      "-e", "artnet.poll_reply.swout_1",
                                      "-e", "artnet.poll_reply.swout_1_universe",
                                      "-e", "artnet.poll_reply.mac",
                                      "-e", "_ws.malformed",
                                      "-e", "_ws.expert" });
            dissector.waitForFinished(60000);
            return QString::fromUtf8(dissector.readAllStandardOutput()).trimmed();
        };
        // SwOut is the port address's low byte, sub-net included (0x39 for 0x0539), and the
        // MAC is the interface's: loopback's zeros here, a card's own where given one.
        QCOMPARE(
            dissect(reply.data()),
            QStringLiteral("0x2100|QPZ|127.0.0.1|6454|1|0x05|0x03|0x39|1337|00:00:00:00:00:00||"));
        QCOMPARE(dissect(BuildArtPollReply(QHostAddress(QStringLiteral("192.168.7.20")),
                                           QStringLiteral("02:42:AC:11:00:02"), 0x0539)),
                 QStringLiteral(
                     "0x2100|QPZ|192.168.7.20|6454|1|0x05|0x03|0x39|1337|02:42:ac:11:00:02||"));
    }

    // The player as one prop among many: its window starts at the DDP start channel of the
    // settings store, and a frame split over packets is shown once, on push.
    void ddpPropAmongMany()
    {
        m_settings.Ddp = true;
        m_settings.DdpStartChannel = 1201;
        SaveLedInputSettings(m_settings);
        RecordingSimulation simulation;
        UdpFrameInput input;
        input.FollowInputMode();
        QByteArray show(3000, '\0');
        show[1200 + 3 * 17] = char(255); // column 18, row 1
        QUdpSocket sender;
        for (int offset = 0; offset < show.size(); offset += 1440) {
            const int length = int(qMin<qsizetype>(1440, show.size() - offset));
            const bool last = offset + length == show.size();
            sender.writeDatagram(QByteArray(1, last ? '\x41' : '\x40')
                                     + QByteArray::fromHex("010101") + U32(quint32(offset))
                                     + U16(length) + show.mid(offset, length),
                                 QHostAddress::LocalHost, m_settings.DdpPort);
            // The first push must be known before packets wait for it.
            if (offset == 0)
                QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        }
        QTRY_COMPARE(simulation.Frames.size(), size_t(2));
        QVERIFY(simulation.Frames.back() == Lit({ { 18, 1 } }));
    }

    // Two E1.31 sources: the one of the higher priority keeps the display.
    void e131HigherPriorityKeepsTheDisplay()
    {
        m_settings.E131 = true;
        RecordingSimulation simulation;
        UdpFrameInput input;
        input.ApplyLedInputSettings(m_settings);
        QUdpSocket sender;
        const auto send
            = [&](quint8 cidByte, quint8 priority, quint8 sequence, const LedFrame &frame) {
                  E131Header header;
                  header.Cid = QUuid::fromRfc4122(QByteArray(16, char(cidByte)));
                  header.Priority = priority;
                  header.Sequence = sequence;
                  QByteArray packet;
                  BuildE131Packet(frame, Orange, header, packet);
                  sender.writeDatagram(packet, QHostAddress::LocalHost, m_settings.E131Port);
              };
        send(1, 200, 1, Corners);
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        send(2, 50, 1, Lit({ { 4, 4 } }));
        // Given time to be read on its own, where it would be shown if it were let through.
        QTest::qWait(200);
        send(1, 200, 2, Lit({ { 5, 5 } }));
        QTRY_COMPARE(simulation.Frames.size(), size_t(2));
        QVERIFY(simulation.Frames[1] == Lit({ { 5, 5 } }));
    }

    void takeoverHandsBackAfterTheTimeOut()
    {
        m_settings.TakeoverTimeoutMs = 1000;
        SaveLedInputSettings(m_settings);
        RecordingSimulation simulation;
        RecordingStatus status;
        UdpFrameInput input;
        const quint16 port = FreeUdpPort();
        input.Bind(port);
        input.FollowInputMode();
        QUdpSocket sender;
        sender.writeDatagram(QlPacket(Corners), QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        QCOMPARE(status.Lines, QStringList("UDP input: frames from 127.0.0.1 (QL)"));

        // Held back while the input is live; once the input falls silent, the playlist's
        // picture is shown at once, and the producer's next picture starts clean.
        Produce(5, 5);
        QCOMPARE(simulation.Frames.size(), size_t(1));
        QTRY_COMPARE(status.Lines.size(), 2);
        QCOMPARE(status.Lines[1], "UDP input: no frames for 1 s, playlist resumed");
        QCOMPARE(simulation.Frames.size(), size_t(2));
        QVERIFY(simulation.Frames[1] == Lit({ { 5, 5 } }));
        Produce(6, 6);
        QCOMPARE(simulation.Frames.size(), size_t(3));
        QVERIFY(simulation.Frames[2] == Lit({ { 6, 6 } }));

        // The next frame takes the display again, from the same sender as before.
        sender.writeDatagram(QlPacket(Lit({ { 2, 2 } })), QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(4));
        QVERIFY(simulation.Frames[3] == Lit({ { 2, 2 } }));
        QCOMPARE(status.Lines.size(), 3);
        QCOMPARE(status.Lines[2], "UDP input: frames from 127.0.0.1 (QL)");
        Produce(7, 7);
        QCOMPARE(simulation.Frames.size(), size_t(4));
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
        m_settings.TakeoverTimeoutMs = 0; // "never"
        SaveLedInputSettings(m_settings);
        RecordingSimulation simulation;
        RecordingStatus status;
        UdpFrameInput input;
        const quint16 port = FreeUdpPort();
        input.Bind(port);
        input.FollowInputMode();
        QUdpSocket sender;
        sender.writeDatagram(QlPacket(Corners), QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        QTest::qWait(500);
        Produce(5, 5);
        QCOMPARE(simulation.Frames.size(), size_t(1));
        QCOMPARE(status.Lines.size(), 1);
        QVERIFY(!UdpInputHandedBack);
    }

    // E1.31 joins its group on the interface chosen, not the default route's, frames sent
    // there arrive, and the group is left on that interface again.
    void e131JoinsOnTheChosenInterface()
    {
        constexpr quint16 Universe = 4712;
        const QHostAddress group = E131MulticastGroup(Universe);
        m_settings.E131 = true;
        m_settings.E131Multicast = true;
        m_settings.E131Universe = Universe;
        m_settings.Interface = QStringLiteral("lo");
        RecordingSimulation simulation;
        {
            UdpFrameInput input;
            input.ApplyLedInputSettings(m_settings);
            QCOMPARE(InterfacesJoined(group), QStringList("lo"));

            QUdpSocket sender;
            QVERIFY(sender.bind(QHostAddress::AnyIPv4, 0));
            sender.setMulticastInterface(QNetworkInterface::interfaceFromName("lo"));
            E131Header header;
            header.Universe = Universe;
            QByteArray packet;
            BuildE131Packet(Corners, Orange, header, packet);
            sender.writeDatagram(packet, group, m_settings.E131Port);
            QTRY_COMPARE(simulation.Frames.size(), size_t(1));

            // Multicast switched off leaves the group.
            m_settings.E131Multicast = false;
            input.ApplyLedInputSettings(m_settings);
            QCOMPARE(InterfacesJoined(group), QStringList());
        }
        QCOMPARE(InterfacesJoined(group), QStringList());
    }

    // Refused packets are counted by reason for "stats", and with "-debug" the first of each
    // reason is logged with the protocol and the sender; the next of the same reason within
    // the minute only counts.
    void countsRefusedPacketsByReason()
    {
        m_settings.Ddp = m_settings.E131 = m_settings.ArtNet = true;
        m_settings.E131Universe = 258;
        RecordingSimulation simulation;
        RecordingLog log;
        ResetLedRefusals();
        UdpFrameInput input;
        input.ApplyLedInputSettings(m_settings);
        E131Header header;
        header.Universe = 7;
        QByteArray otherUniverse, badStartCode, ddp, artDmx;
        BuildE131Packet(Corners, Orange, header, otherUniverse);
        header.Universe = 258;
        BuildE131Packet(Corners, Orange, header, badStartCode);
        badStartCode[125] = char(0xDD);
        BuildDdpPacket(Corners, Orange, 1, ddp);
        BuildArtDmxPacket(Corners, Orange, { 1, 0, 0, 0 }, artDmx);
        QUdpSocket sender;
        const auto send = [&](const QByteArray &packet, quint16 port) {
            sender.writeDatagram(packet, QHostAddress::LocalHost, port);
        };
        send(otherUniverse, m_settings.E131Port);
        send(otherUniverse, m_settings.E131Port);
        send(badStartCode, m_settings.E131Port);
        send(ddp.left(ddp.size() - 1), m_settings.DdpPort);
        send(QByteArray("Art-Net\0", 8) + QByteArray::fromHex("0050000D"), m_settings.ArtNetPort);
        send(artDmx, m_settings.ArtNetPort); // universe 0: taken
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        // Each protocol has its own socket, read in no set order.
        QTRY_COMPARE(LedRefusalReport(),
                     "LED input refused: 2 wrong universe, 1 too short, "
                     "1 bad start code, 1 bad header");
        QStringList logged = log.Lines.filter("LED input refused");
        logged.sort();
        QCOMPARE(
            logged,
            QStringList({ "LED input refused a packet (bad header): Art-Net from 127.0.0.1",
                          "LED input refused a packet (bad start code): E1.31 from 127.0.0.1",
                          "LED input refused a packet (too short): DDP from 127.0.0.1",
                          "LED input refused a packet (wrong universe): E1.31 from 127.0.0.1" }));
        ResetLedRefusals();
    }

    // Unless told otherwise, an input that falls silent hands the display back after E1.31's
    // source-loss time, as receivers of these protocols drop a silent source.
    void handsBackAfterTheSourceLossTimeByDefault()
    {
        const QTemporaryDir emptyStore;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, emptyStore.path());
        QCOMPARE(LoadLedInputSettings().TakeoverTimeoutMs, 2500);
        RecordingSimulation simulation;
        RecordingStatus status;
        UdpFrameInput input;
        const quint16 port = FreeUdpPort();
        input.Bind(port);
        input.FollowInputMode();
        QUdpSocket sender;
        QElapsedTimer silent;
        sender.writeDatagram(QlPacket(Corners), QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        silent.start();
        Produce(5, 5);
        QTRY_COMPARE_WITH_TIMEOUT(status.Lines.size(), 2, 20000);
        QVERIFY(silent.elapsed() >= 2400);
        QCOMPARE(status.Lines[1], "UDP input: no frames for 2.5 s, playlist resumed");
        QVERIFY(simulation.Frames.back() == Lit({ { 5, 5 } }));
    }

    // The last E1.31 source that ends its stream hands the display back at once, even where
    // silence never would; a source that ends while another still sends does not.
    void e131StreamEndHandsBackAtOnce()
    {
        m_settings.E131 = true;
        m_settings.TakeoverTimeoutMs = 0;
        RecordingSimulation simulation;
        RecordingStatus status;
        UdpFrameInput input;
        input.ApplyLedInputSettings(m_settings);
        QUdpSocket sender;
        const auto send = [&](quint8 cidByte, quint8 sequence, quint8 options) {
            E131Header header;
            header.Cid = QUuid::fromRfc4122(QByteArray(16, char(cidByte)));
            header.Sequence = sequence;
            header.Options = options;
            QByteArray packet;
            BuildE131Packet(Corners, Orange, header, packet);
            sender.writeDatagram(packet, QHostAddress::LocalHost, m_settings.E131Port);
        };
        send(1, 1, 0);
        send(2, 1, 0);
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        Produce(5, 5);
        send(2, 2, E131StreamTerminated);
        QTest::qWait(200);
        QCOMPARE(simulation.Frames.size(), size_t(1));
        send(1, 2, E131StreamTerminated);
        QTRY_COMPARE(status.Lines.size(), 2);
        QCOMPARE(status.Lines[1], "UDP input: E1.31 stream ended, playlist resumed");
        QCOMPARE(simulation.Frames.size(), size_t(2));
        QVERIFY(simulation.Frames[1] == Lit({ { 5, 5 } }));
    }

    // Switched back to the internal generator, the display shows the playlist's picture at
    // once, not the input's last one until the playlist's next frame.
    void leavingTheInputModeShowsThePlaylistAtOnce()
    {
        SaveLedInputSettings(m_settings);
        RecordingSimulation simulation;
        UdpFrameInput input;
        const quint16 port = FreeUdpPort();
        input.Bind(port);
        input.FollowInputMode();
        QUdpSocket sender;
        sender.writeDatagram(QlPacket(Corners), QHostAddress::LocalHost, port);
        QTRY_COMPARE(simulation.Frames.size(), size_t(1));
        Produce(5, 5);
        QCOMPARE(simulation.Frames.size(), size_t(1));
        Config.InputMode = InputModeNames[0];
        input.FollowInputMode();
        QCOMPARE(simulation.Frames.size(), size_t(2));
        QVERIFY(simulation.Frames[1] == Lit({ { 5, 5 } }));
        // Once more in the other mode changes nothing: nothing was held back there.
        input.FollowInputMode();
        QCOMPARE(simulation.Frames.size(), size_t(2));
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
        const quint16 ownPort = FreeUdpPort();
        input.Bind(ownPort);
        input.FollowInputMode();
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
