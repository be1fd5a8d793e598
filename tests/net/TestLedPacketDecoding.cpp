// The LED protocol decoders on bytes alone: a valid packet of each protocol, built here from the
// protocols' published layouts, every kind of malformed or foreign packet, and the threshold.
#include "net/LedPacketDecoding.h"

#include <QtTest>

namespace {

enum Protocol { Ddp, E131, ArtNet };

constexpr quint16 Universe = 258; // E1.31
constexpr quint16 PortAddress = 0x0539; // Art-Net: net 5, sub-net 3, universe 9

QByteArray U16(int value)
{
    const char bytes[2] = { char(value >> 8), char(value & 0xFF) };
    return QByteArray(bytes, 2);
}

// Pixel 0 (column 1, row 1) red 128, pixel 1 grey 127, pixel 19 (column 2, row 2) blue 200,
// pixel 143 (column 18, row 8) green 255; every other channel 0.
QByteArray Channels()
{
    QByteArray channels(432, '\0');
    channels[0] = char(128);
    channels[3] = channels[4] = channels[5] = char(127);
    channels[19 * 3 + 2] = char(200);
    channels[143 * 3 + 1] = char(255);
    return channels;
}

// Flags 01 (version 1) with push, sequence 3, data type RGB 8-bit, device 1, offset, length.
QByteArray DdpPacket(const QByteArray &channels = Channels())
{
    return QByteArray::fromHex("41030B0100000000") + U16(int(channels.size())) + channels;
}

QByteArray E131Packet(const QByteArray &channels = Channels())
{
    const int total = 126 + int(channels.size());
    QByteArray p;
    p += U16(0x0010) + U16(0x0000) + QByteArray("ASC-E1.17\0\0\0", 12); // preamble, identifier
    p += U16(0x7000 | (total - 16)) + QByteArray::fromHex("00000004"); // root layer: data
    p += QByteArray(16, '\x5A'); // CID
    p += U16(0x7000 | (total - 38)) + QByteArray::fromHex("00000002"); // framing layer: DMP
    p += QByteArray("Testquelle").leftJustified(64, '\0');
    p += char(100) + U16(0) + char(7) + char(0) + U16(Universe); // priority .. universe
    p += U16(0x7000 | (total - 115)) + char(0x02) + char(0xA1); // DMP layer: set property
    p += U16(0) + U16(1) + U16(1 + int(channels.size())); // first address, increment, count
    p += char(0) + channels; // start code 0, the slots
    return p;
}

QByteArray ArtDmxPacket(const QByteArray &channels = Channels())
{
    return QByteArray("Art-Net\0", 8) + QByteArray::fromHex("0050000E") + char(9) + char(0)
        + char(PortAddress & 0xFF) + char(PortAddress >> 8) + U16(int(channels.size())) + channels;
}

QByteArray Patched(QByteArray packet, int at, const QByteArray &bytes)
{
    return packet.replace(at, bytes.size(), bytes);
}

bool Decode(Protocol protocol, const QByteArray &packet, int threshold, LedFrame &frame)
{
    switch (protocol) {
    case Ddp:
        return DecodeDdpFrame(packet, threshold, frame);
    case E131:
        return DecodeE131Frame(packet, Universe, threshold, frame);
    case ArtNet:
        return DecodeArtDmxFrame(packet, PortAddress, threshold, frame);
    }
    return false;
}

LedFrame Lit(std::initializer_list<std::pair<int, int>> pixels)
{
    LedFrame frame;
    for (const auto &[column, row] : pixels)
        frame.Set(column, row, true);
    return frame;
}

} // namespace

Q_DECLARE_METATYPE(Protocol)
Q_DECLARE_METATYPE(LedFrame)

class TestLedPacketDecoding : public QObject
{
    Q_OBJECT

private slots:
    void packets_data()
    {
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("valid");
        const auto row = [](const char *name, Protocol protocol, const QByteArray &packet,
                            bool valid) { QTest::newRow(name) << protocol << packet << valid; };

        const QByteArray ddp = DdpPacket();
        row("DDP", Ddp, ddp, true);
        row("DDP without push, type undefined", Ddp, Patched(Patched(ddp, 0, "\x40"), 2, "\x00"),
            true);
        row("DDP with timecode", Ddp,
            Patched(ddp, 0, "\x51").insert(10, QByteArray::fromHex("11223344")), true);
        row("DDP 510 channels", Ddp, DdpPacket(Channels() + QByteArray(78, '\x01')), true);
        row("DDP short header", Ddp, ddp.left(9), false);
        row("DDP data cut short", Ddp, ddp.left(ddp.size() - 1), false);
        row("DDP version 2", Ddp, Patched(ddp, 0, "\x81"), false);
        row("DDP query", Ddp, Patched(ddp, 0, "\x49"), false);
        row("DDP reply", Ddp, Patched(ddp, 0, "\x45"), false);
        row("DDP storage", Ddp, Patched(ddp, 0, "\x43"), false);
        row("DDP RGB 16 bits", Ddp, Patched(ddp, 2, "\x0C"), false);
        row("DDP status device", Ddp, Patched(ddp, 3, "\xFB"), false);
        row("DDP data offset 3", Ddp, Patched(ddp, 7, "\x03"), false);
        row("DDP length 429", Ddp, DdpPacket(Channels().left(429)), false);

        const QByteArray e131 = E131Packet();
        row("E1.31", E131, e131, true);
        row("E1.31 512 slots", E131, E131Packet(Channels() + QByteArray(80, '\0')), true);
        row("E1.31 cut short", E131, e131.left(e131.size() - 1), false);
        row("E1.31 one byte too many", E131, e131 + '\0', false);
        row("E1.31 preamble", E131, Patched(e131, 1, "\x11"), false);
        row("E1.31 identifier", E131, Patched(e131, 4, "B"), false);
        row("E1.31 root flags", E131, Patched(e131, 16, "\x62"), false);
        row("E1.31 root vector", E131, Patched(e131, 21, "\x08"), false);
        row("E1.31 framing length", E131, Patched(e131, 39, "\x07"), false);
        row("E1.31 framing vector", E131, Patched(e131, 43, "\x01"), false);
        row("E1.31 preview data", E131, Patched(e131, 112, "\x80"), false);
        row("E1.31 stream terminated", E131, Patched(e131, 112, "\x40"), false);
        row("E1.31 other universe", E131, Patched(e131, 114, "\x03"), false);
        row("E1.31 DMP length", E131, Patched(e131, 116, "\xBA"), false);
        row("E1.31 DMP vector", E131, Patched(e131, 117, "\x01"), false);
        row("E1.31 address type", E131, Patched(e131, 118, "\xA2"), false);
        row("E1.31 first address", E131, Patched(e131, 120, "\x01"), false);
        row("E1.31 increment", E131, Patched(e131, 122, "\x02"), false);
        row("E1.31 count", E131, Patched(e131, 124, "\xB0"), false);
        row("E1.31 start code", E131, Patched(e131, 125, "\xDD"), false);
        row("E1.31 144 pixels less one slot", E131, E131Packet(Channels().left(431)), false);

        const QByteArray art = ArtDmxPacket();
        row("Art-Net", ArtNet, art, true);
        row("Art-Net 512 channels, datagram longer", ArtNet,
            ArtDmxPacket(Channels() + QByteArray(80, '\0')) + "xyz", true);
        row("Art-Net newer version", ArtNet, Patched(art, 11, "\x0F"), true);
        row("Art-Net id", ArtNet, Patched(art, 4, "n"), false);
        row("Art-Net poll op code", ArtNet, Patched(art, 9, "\x20"), false);
        row("Art-Net op code byte order", ArtNet, Patched(art, 8, QByteArray::fromHex("5000")),
            false);
        row("Art-Net version 13", ArtNet, Patched(art, 11, "\x0D"), false);
        row("Art-Net other universe", ArtNet, Patched(art, 14, "\x3A"), false);
        row("Art-Net other net", ArtNet, Patched(art, 15, "\x06"), false);
        row("Art-Net net above 127", ArtNet, Patched(art, 15, "\x85"), false);
        row("Art-Net odd length", ArtNet, ArtDmxPacket(Channels() + '\0'), false);
        row("Art-Net length above 512", ArtNet, ArtDmxPacket(Channels() + QByteArray(82, '\0')),
            false);
        row("Art-Net data cut short", ArtNet, art.left(art.size() - 2), false);
        row("Art-Net 430 channels", ArtNet, ArtDmxPacket(Channels().left(430)), false);
        row("Art-Net header only", ArtNet, art.left(18), false);
    }
    void packets()
    {
        QFETCH(Protocol, protocol);
        QFETCH(QByteArray, packet);
        QFETCH(bool, valid);
        // A frame already there stays untouched by a packet that is not taken.
        const LedFrame before = Lit({ { 9, 4 } });
        LedFrame frame = before;
        QCOMPARE(Decode(protocol, packet, DefaultLitThreshold, frame), valid);
        QVERIFY(frame == (valid ? Lit({ { 1, 1 }, { 2, 2 }, { 18, 8 } }) : before));
    }

    // A pixel is lit when any channel is above the threshold.
    void threshold_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<LedFrame>("expected");
        QTest::newRow("0") << 0 << Lit({ { 1, 1 }, { 2, 1 }, { 2, 2 }, { 18, 8 } });
        QTest::newRow("126") << 126 << Lit({ { 1, 1 }, { 2, 1 }, { 2, 2 }, { 18, 8 } });
        QTest::newRow("127") << 127 << Lit({ { 1, 1 }, { 2, 2 }, { 18, 8 } });
        QTest::newRow("128") << 128 << Lit({ { 2, 2 }, { 18, 8 } });
        QTest::newRow("254") << 254 << Lit({ { 18, 8 } });
        QTest::newRow("255") << 255 << LedFrame();
    }
    void threshold()
    {
        QFETCH(int, threshold);
        QFETCH(LedFrame, expected);
        for (Protocol protocol : { Ddp, E131, ArtNet }) {
            const QByteArray packet = protocol == Ddp ? DdpPacket()
                : protocol == E131                    ? E131Packet()
                                                      : ArtDmxPacket();
            LedFrame frame;
            QVERIFY(Decode(protocol, packet, threshold, frame));
            QVERIFY2(frame == expected, qPrintable(QString::number(protocol)));
        }
    }
};

QTEST_GUILESS_MAIN(TestLedPacketDecoding)
#include "TestLedPacketDecoding.moc"
