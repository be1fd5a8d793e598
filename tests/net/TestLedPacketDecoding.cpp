// The LED protocol decoders on bytes alone: a valid packet of each protocol, built here from the
// protocols' published layouts, every kind of malformed or foreign packet, the threshold, DDP
// frames gathered from several packets and the E1.31 source arbitration.
#include "net/LedDdpAssembly.h"
#include "net/LedE131Arbitration.h"
#include "net/LedPacketDecoding.h"

#include <QtTest>

namespace {

enum Protocol { Ddp, E131, ArtNet };

// U16 writes it as the bytes 0x01 0x02, and the "other universe" row sets the low byte to 3, which
// gives 259.
constexpr quint16 Universe = 258; // E1.31
constexpr quint16 PortAddress = 0x0539; // Art-Net: net 5, sub-net 3, universe 9

// Big-endian: the high byte comes first, and only the low 16 bits of value reach the packet.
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

QByteArray U32(quint32 value)
{
    // The high half goes first, so the result is four big-endian bytes.
    return U16(int(value >> 16)) + U16(int(value & 0xFFFF));
}

// The framing layer's fields that arbitration goes by.
struct E131Fields
{
    char Cid = 0x5A; // every byte of the source's CID
    quint8 Priority = 100;
    quint16 SyncAddress = 0;
    quint8 Sequence = 7;
    quint8 Options = 0;
};

// 16 bytes of preamble and identifier, then the root flags and length at bytes 16–17, the vector
// at 18–21 and the 16-byte CID at 22–37. The length counts from byte 16 on and is ORed under
// 0x7000, so it must stay below 0x1000.
QByteArray E131Root(int total, quint32 vector, char cid)
{
    return U16(0x0010) + U16(0x0000) + QByteArray("ASC-E1.17\0\0\0", 12) // preamble, identifier
        + U16(0x7000 | (total - 16)) + U32(vector) + QByteArray(16, cid);
}

QByteArray E131DataPacket(const QByteArray &channels = Channels(), const E131Fields &f = {})
{
    // With 432 channels the total is 558: 38 bytes of root layer, 77 of framing layer, 11 of DMP
    // header up to the start code at byte 125, then channels from 126.
    const int total = 126 + int(channels.size());
    QByteArray p = E131Root(total, 0x00000004, f.Cid); // root layer: data
    // The framing layer's length counts from byte 38; its vector takes bytes 40–43, and the
    // "framing length" and "framing vector" rows patch bytes 39 and 43.
    p += U16(0x7000 | (total - 38)) + U32(0x00000002); // framing layer: DMP
    // The source name fills bytes 44–107, padded with zeros to 64.
    p += QByteArray("Testquelle").leftJustified(64, '\0');
    // This puts priority at 108, sync address at 109–110, sequence at 111, options at 112 and
    // universe at 113–114; the patched rows below depend on these offsets.
    p += char(f.Priority) + U16(f.SyncAddress) + char(f.Sequence) + char(f.Options) + U16(Universe);
    // The DMP length counts from byte 115; the vector and address type bytes land at 117 and 118.
    p += U16(0x7000 | (total - 115)) + char(0x02) + char(0xA1); // DMP layer: set property
    // The count includes the start code, so 432 channels give 433 (0x01B1) and 512 give 513.
    p += U16(0) + U16(1) + U16(1 + int(channels.size())); // first address, increment, count
    p += char(0) + channels; // start code 0, the slots
    return p;
}

QByteArray E131SyncPacket(char cid, quint8 sequence, quint16 syncAddress)
{
    // 38 bytes of root layer plus 11 of framing layer (length field, vector, sequence, sync
    // address, reserved) make the 49 bytes.
    return E131Root(49, 0x00000008, cid) // root layer: extended
        + U16(0x7000 | (49 - 38)) + U32(0x00000001) // framing layer: synchronisation
        + char(sequence) + U16(syncAddress) + U16(0); // reserved
}

QByteArray ArtDmxPacket(const QByteArray &channels = Channels())
{
    // The op code sits at bytes 8–9, low byte first as the byte-order row shows, and the version
    // at 10–11. The port address follows at bytes 14–15, low byte first, then the big-endian
    // length at 16–17 and the data from byte 18.
    return QByteArray("Art-Net\0", 8) + QByteArray::fromHex("0050000E") + char(9) + char(0)
        + char(PortAddress & 0xFF) + char(PortAddress >> 8) + U16(int(channels.size())) + channels;
}

// The packet is taken by value, so the caller's copy stays intact. bytes.size() bytes are
// overwritten at offset at, and the length does not change.
QByteArray Patched(QByteArray packet, int at, const QByteArray &bytes)
{
    return packet.replace(at, bytes.size(), bytes);
}

QString OutcomeText(const std::optional<LedRefusal> &refusal)
{
    // No refusal means the packet was no frame data for this input.
    if (!refusal)
        return QStringLiteral("not shown");
    switch (*refusal) {
    case LedRefusal::WrongUniverse:
        return QStringLiteral("wrong universe");
    case LedRefusal::TooShort:
        return QStringLiteral("too short");
    case LedRefusal::BadStartCode:
        return QStringLiteral("bad start code");
    case LedRefusal::BadHeader:
        return QStringLiteral("bad header");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// What a fresh input makes of one packet: "shown" with the frame, else why it was refused, or
// "not shown" for a packet that is no frame data, leaving the frame untouched.
QString Decode(Protocol protocol, const QByteArray &packet, int threshold, LedFrame &frame)
{
    // A fresh decoder, assembler or arbiter is built on each call, so no push, sequence or
    // priority state from an earlier row can change this row's outcome.
    std::optional<LedRefusal> why;
    switch (protocol) {
    case Ddp: {
        const std::optional<DdpData> data = DecodeDdpData(packet, &why);
        // Take on this new assembler returns whether the packet makes the window shown; the sender
        // 1 and time 0 are fixed because a single packet has no earlier traffic to compare with.
        DdpFrameAssembler assembler;
        if (!data || !assembler.Take(*data, 1, 0))
            return OutcomeText(why);
        FrameFromChannels(assembler.Channels(), threshold, frame);
        return QStringLiteral("shown");
    }
    case E131: {
        const std::optional<E131Packet> data = DecodeE131Packet(packet, &why);
        E131SourceArbiter arbiter;
        // The universe check is made here after decoding, so a well-formed packet for another
        // universe becomes WrongUniverse instead of being shown.
        if (data && data->Universe != Universe)
            why = LedRefusal::WrongUniverse;
        if (!data || why)
            return OutcomeText(why);
        // An empty view means the arbiter keeps nothing to show, as for preview or terminated
        // data; with no refusal set, that reads as "not shown".
        const QByteArrayView channels = arbiter.Take(*data, 0);
        if (channels.isEmpty())
            return OutcomeText(why);
        FrameFromSlots(channels, threshold, frame);
        return QStringLiteral("shown");
    }
    case ArtNet:
        // Art-Net decodes, matches the port address and fills the frame in one call, so there is
        // no separate arbitration step.
        return DecodeArtDmxFrame(packet, PortAddress, threshold, frame, &why)
            ? QStringLiteral("shown")
            : OutcomeText(why);
    }
    return {};
}

// Pixels are given as 1-based (column, row); all others stay dark.
LedFrame Lit(std::initializer_list<std::pair<int, int>> pixels)
{
    LedFrame frame;
    for (const auto &[column, row] : pixels)
        frame.Set(column, row, true);
    return frame;
}

// The channels of a show in which the player is the prop from startChannel on: the prop's
// picture there, every other channel 255, so that a window read at the wrong place lights
// pixels it should not.
QByteArray Show(int totalChannels, int startChannel)
{
    // Filling with 0xFF, which exceeds every threshold below 255, makes a window read at the wrong
    // offset light extra pixels.
    QByteArray show(totalChannels, '\xFF');
    return show.replace(startChannel - 1, LedInputChannels, Channels());
}

// A DDP packet as the common sequencers write it: version 1 with push on a frame's last
// packet, a sequence number, data type 1, device 1, the offset of its first channel in the
// show (start channel - 1) and its length, then the show's channels from there.
QByteArray SequencerDdp(const QByteArray &show, int offset, int length, bool push)
{
    // The offset is the show's own channel offset, not one relative to the window, so the
    // assembler must subtract start channel - 1 itself.
    return QByteArray(1, push ? '\x41' : '\x40') + QByteArray::fromHex("050101")
        + U32(quint32(offset)) + U16(length) + show.mid(offset, length);
}

// One packet of an arbitration table: when it arrives, from which source (A, B) with which
// fields, and which source's picture is shown then ('-' for none). A lights pixel (1, 1), B
// pixel (2, 1).
struct ArbitrationStep
{
    // The arrival time in milliseconds handed to the arbiter; the timeouts in the rows are
    // measured against it.
    qint64 Ms;
    QByteArray Packet;
    // 'A', 'B', or '-' when the packet makes nothing shown.
    char Shown;
};

QByteArray SourcePicture(char source)
{
    QByteArray channels(LedInputChannels, '\0');
    // A's 255 lands on pixel 0, (1, 1), and B's on pixel 1, (2, 1); the check below compares
    // against A's picture only, so any other non-empty picture counts as B.
    channels[source == 'A' ? 0 : 3] = char(255);
    return channels;
}

ArbitrationStep Data(qint64 ms, char source, quint8 priority, quint8 sequence, char shown,
                     quint8 options = 0, quint16 syncAddress = 0)
{
    // The source letter becomes every byte of the CID, so 'A' and 'B' are two distinct sources;
    // the braces follow the E131Fields order.
    return { ms,
             E131DataPacket(SourcePicture(source),
                            { source, priority, syncAddress, sequence, options }),
             shown };
}

ArbitrationStep Sync(qint64 ms, char source, quint8 sequence, quint16 syncAddress, char shown)
{
    return { ms, E131SyncPacket(source, sequence, syncAddress), shown };
}

// The option bits at byte 112; the preview and terminated rows in packets_data patch the same
// values there.
constexpr quint8 Terminated = 0x40, Preview = 0x80;

} // namespace

// Registering these types lets QTest columns and QFETCH carry them.
Q_DECLARE_METATYPE(Protocol)
Q_DECLARE_METATYPE(LedFrame)
Q_DECLARE_METATYPE(QList<ArbitrationStep>)

class TestLedPacketDecoding : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a protocol, a packet and the outcome text Decode must return for it.
    void packets_data()
    {
        QTest::addColumn<Protocol>("protocol");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<QString>("outcome");
        const auto row = [](const char *name, Protocol protocol, const QByteArray &packet,
                            const char *outcome) {
            QTest::newRow(name) << protocol << packet << QString::fromLatin1(outcome);
        };

        const QByteArray ddp = DdpPacket();
        // RGBW, the picture's red of pixel 0 sent as white alone: white is mixed in.
        QByteArray rgbw;
        // Four bytes per pixel, 576 in all, with the RGB channels followed by a zero white byte.
        for (int pixel = 0; pixel < 144; ++pixel)
            rgbw += Channels().mid(pixel * 3, 3) + '\0';
        // Pixel 0's red of 128 moves into its white byte, so only mixing white in can keep pixel
        // (1, 1) lit.
        rgbw[0] = 0;
        rgbw[3] = char(128);
        row("DDP", Ddp, ddp, "shown");
        // Byte 0 becomes 0x40, the no-push value SequencerDdp also uses, so a lone packet without
        // push is still shown.
        row("DDP without push, type undefined", Ddp, Patched(Patched(ddp, 0, "\x40"), 2, "\x00"),
            "shown");
        // Byte 2 is the data type; 1 is accepted alongside the original 0x0B.
        row("DDP type 1 as sequencers write it", Ddp, Patched(ddp, 2, "\x01"), "shown");
        row("DDP RGBW, white mixed in", Ddp, Patched(DdpPacket(rgbw), 2, "\x1B"), "shown");
        row("DDP to all devices", Ddp, Patched(ddp, 3, "\xFF"), "shown");
        // The four timecode bytes go in at index 10, after the 10-byte header, so the data starts
        // at 14.
        row("DDP with timecode", Ddp,
            Patched(ddp, 0, "\x51").insert(10, QByteArray::fromHex("11223344")), "shown");
        // 510 channels, more than the window's 432; the extra 78 do not change the picture.
        row("DDP 510 channels", Ddp, DdpPacket(Channels() + QByteArray(78, '\x01')), "shown");
        // Nine bytes are one short of the 10-byte header.
        row("DDP short header", Ddp, ddp.left(9), "too short");
        row("DDP data cut short", Ddp, ddp.left(ddp.size() - 1), "too short");
        row("DDP version 2", Ddp, Patched(ddp, 0, "\x81"), "bad header");
        row("DDP query", Ddp, Patched(ddp, 0, "\x43"), "not shown");
        row("DDP reply", Ddp, Patched(ddp, 0, "\x45"), "not shown");
        row("DDP storage", Ddp, Patched(ddp, 0, "\x49"), "bad header");
        row("DDP RGB 16 bits", Ddp, Patched(ddp, 2, "\x0C"), "bad header");
        row("DDP type 2 (HSL)", Ddp, Patched(ddp, 2, "\x13"), "bad header");
        // Byte 3 is the device; a device other than 1 or 0xFF is refused as another universe.
        row("DDP device 2", Ddp, Patched(ddp, 3, "\x02"), "wrong universe");
        row("DDP status device", Ddp, Patched(ddp, 3, "\xFB"), "wrong universe");
        // The offset bytes 4–7 become 0x00000200, so the data starts at channel offset 512, past
        // the 432-channel window.
        row("DDP data beyond the window", Ddp, Patched(ddp, 6, "\x02"), "not shown");

        const QByteArray e131 = E131DataPacket();
        row("E1.31", E131, e131, "shown");
        // 432 + 80 = 512 slots, which is accepted; 81 extra, as in the next row, gives 513 and is
        // refused.
        row("E1.31 512 slots", E131, E131DataPacket(Channels() + QByteArray(80, '\0')), "shown");
        // A 431-slot universe is still shown; the pixel that it reaches only in part counts only
        // the channels it has.
        row("E1.31 fewer than 432 slots", E131, E131DataPacket(Channels().left(431)), "shown");
        row("E1.31 513 slots", E131, E131DataPacket(Channels() + QByteArray(81, '\0')),
            "bad header");
        row("E1.31 cut short", E131, e131.left(e131.size() - 1), "too short");
        // Forty-eight bytes end inside the framing layer.
        row("E1.31 header cut short", E131, e131.left(48), "too short");
        // The trailing byte makes the datagram longer than its layers' lengths declare.
        row("E1.31 one byte too many", E131, e131 + '\0', "bad header");
        row("E1.31 preamble", E131, Patched(e131, 1, "\x11"), "bad header");
        row("E1.31 identifier", E131, Patched(e131, 4, "B"), "bad header");
        row("E1.31 root flags", E131, Patched(e131, 16, "\x62"), "bad header");
        row("E1.31 root vector", E131, Patched(e131, 21, "\x07"), "bad header");
        row("E1.31 universe discovery", E131, Patched(e131, 21, "\x08"), "not shown");
        row("E1.31 framing length", E131, Patched(e131, 39, "\x07"), "bad header");
        row("E1.31 framing vector", E131, Patched(e131, 43, "\x01"), "bad header");
        row("E1.31 preview data", E131, Patched(e131, 112, "\x80"), "not shown");
        row("E1.31 stream terminated", E131, Patched(e131, 112, "\x40"), "not shown");
        // The universe becomes 0x0103, 259, instead of 258.
        row("E1.31 other universe", E131, Patched(e131, 114, "\x03"), "wrong universe");
        row("E1.31 DMP length", E131, Patched(e131, 116, "\xBA"), "bad header");
        row("E1.31 DMP vector", E131, Patched(e131, 117, "\x01"), "bad header");
        row("E1.31 address type", E131, Patched(e131, 118, "\xA2"), "bad header");
        row("E1.31 first address", E131, Patched(e131, 120, "\x01"), "bad header");
        row("E1.31 increment", E131, Patched(e131, 122, "\x02"), "bad header");
        // The count's low byte becomes 0xB0, so it reads 432 where the slots plus start code make
        // 433.
        row("E1.31 count", E131, Patched(e131, 124, "\xB0"), "bad header");
        row("E1.31 start code", E131, Patched(e131, 125, "\xDD"), "bad start code");

        const QByteArray art = ArtDmxPacket();
        row("Art-Net", ArtNet, art, "shown");
        // The length field says 512 and three stray bytes follow; data past the declared length is
        // ignored.
        row("Art-Net 512 channels, datagram longer", ArtNet,
            ArtDmxPacket(Channels() + QByteArray(80, '\0')) + "xyz", "shown");
        row("Art-Net newer version", ArtNet, Patched(art, 11, "\x0F"), "shown");
        row("Art-Net id", ArtNet, Patched(art, 4, "n"), "bad header");
        row("Art-Net poll op code", ArtNet, Patched(art, 9, "\x20"), "not shown");
        row("Art-Net op code byte order", ArtNet, Patched(art, 8, QByteArray::fromHex("5000")),
            "not shown");
        row("Art-Net version 13", ArtNet, Patched(art, 11, "\x0D"), "bad header");
        row("Art-Net other universe", ArtNet, Patched(art, 14, "\x3A"), "wrong universe");
        row("Art-Net other net", ArtNet, Patched(art, 15, "\x06"), "wrong universe");
        row("Art-Net net above 127", ArtNet, Patched(art, 15, "\x85"), "bad header");
        // 433 channels: Art-Net lengths must be even.
        row("Art-Net odd length", ArtNet, ArtDmxPacket(Channels() + '\0'), "bad header");
        // 432 + 82 = 514, above the 512 maximum.
        row("Art-Net length above 512", ArtNet, ArtDmxPacket(Channels() + QByteArray(82, '\0')),
            "bad header");
        // The datagram ends two bytes before the length field says it should.
        row("Art-Net data cut short", ArtNet, art.left(art.size() - 2), "too short");
        // A valid, even length of 430 is still too short here, unlike E1.31, where fewer slots
        // than the window are shown.
        row("Art-Net 430 channels", ArtNet, ArtDmxPacket(Channels().left(430)), "too short");
        // Eighteen bytes are the whole header with no data; eight are the identifier alone.
        row("Art-Net header only", ArtNet, art.left(18), "too short");
        row("Art-Net id only", ArtNet, art.left(8), "too short");
    }
    void packets()
    {
        QFETCH(Protocol, protocol);
        QFETCH(QByteArray, packet);
        QFETCH(QString, outcome);
        // A frame already there stays untouched by a packet that is not taken.
        const LedFrame before = Lit({ { 9, 4 } });
        LedFrame frame = before;
        QCOMPARE(Decode(protocol, packet, DefaultLitThreshold, frame), outcome);
        // The shown picture matches the threshold row for 127: pixel 0 at 128 lit, pixel 1 at 127
        // dark.
        QVERIFY(frame == (outcome == "shown" ? Lit({ { 1, 1 }, { 2, 2 }, { 18, 8 } }) : before));
    }

    // A universe of fewer than 432 slots lights only the pixels it reaches.
    void e131ShortUniverseLeavesTheRestDark()
    {
        // Six 0xFF bytes reach pixels 0 and 1 only; the earlier (18, 8) must go dark.
        LedFrame frame = Lit({ { 18, 8 } });
        QCOMPARE(Decode(E131, E131DataPacket(QByteArray(6, '\xFF')), DefaultLitThreshold, frame),
                 "shown");
        QVERIFY(frame == Lit({ { 1, 1 }, { 2, 1 } }));
    }

    // A pixel is lit when any channel is above the threshold.
    void threshold_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<LedFrame>("expected");
        // The lit channel values are 128, 127, 200 and 255, and a pixel needs one of them strictly
        // above the threshold: 127 drops pixel 1, 128 drops pixel 0, and 254 leaves only 255.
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
        // All three protocols must give the same picture for the same channels at each threshold.
        for (Protocol protocol : { Ddp, E131, ArtNet }) {
            const QByteArray packet = protocol == Ddp ? DdpPacket()
                : protocol == E131                    ? E131DataPacket()
                                                      : ArtDmxPacket();
            LedFrame frame;
            QCOMPARE(Decode(protocol, packet, threshold, frame), "shown");
            QVERIFY2(frame == expected, qPrintable(QString::number(protocol)));
        }
    }

    // Frames gathered from packets as the common sequencers send them, for a player that is
    // one prop among many: whether each packet makes the window shown, and the picture then.
    void ddpFramesFromSeveralPackets_data()
    {
        QTest::addColumn<int>("startChannel");
        QTest::addColumn<QList<QByteArray>>("packets");
        QTest::addColumn<QList<bool>>("shown");
        // The show is exactly the window, at channel 1.
        const QByteArray alone = Show(LedInputChannels, 1);
        // The window starts at offset 1200; the first packet covers 0–1439 and the second starts
        // at 1440, so the window begins in one and ends in the other, while the third (2880–2999)
        // never reaches it.
        const QByteArray amongMany = Show(3000, 1201); // the window spans packets 1 and 2
        // Two frames: until the first push arrives, packets are shown as they come.
        const auto split = [&amongMany](bool push) {
            QList<QByteArray> packets;
            for (int frame = 0; frame < 2; ++frame)
                packets << SequencerDdp(amongMany, 0, 1440, false)
                        << SequencerDdp(amongMany, 1440, 1440, false)
                        << SequencerDdp(amongMany, 2880, 120, push);
            return packets;
        };
        QTest::newRow("one packet with push")
            << 1 << QList { SequencerDdp(alone, 0, 432, true) } << QList { true };
        // In frame one the two window packets show at once and the push packet adds nothing for
        // the window. After that push, frame two's first packets wait and its push shows them.
        QTest::newRow("frame split over three packets, push on the last")
            << 1201 << split(true) << QList { true, true, false, false, false, true };
        // With no push ever seen, each packet that touches the window shows it, and the third
        // never does.
        QTest::newRow("no push: each packet that reaches the window")
            << 1201 << split(false) << QList { true, true, false, true, true, false };
        // After the push, the 200-channel packet waits, and the later push packet at offset 200
        // releases the complete window.
        QTest::newRow("once push is seen, packets without it wait")
            << 1
            << QList { SequencerDdp(alone, 0, 200, false), SequencerDdp(alone, 0, 432, true),
                       SequencerDdp(alone, 0, 200, false), SequencerDdp(alone, 200, 232, true) }
            << QList { true, true, false, true };
        // The first packet covers 1000–2439, which includes the window. The second push brings
        // nothing new for the window, so nothing is shown.
        QTest::newRow("push with nothing new for the window")
            << 1201
            << QList { SequencerDdp(amongMany, 1000, 1440, true),
                       SequencerDdp(amongMany, 2880, 120, true) }
            << QList { true, false };
        // Offset 10 with start channel 11 puts the window right at the data, after the four
        // timecode bytes.
        QTest::newRow("timecode before the data")
            << 11
            << QList { QByteArray::fromHex("51010B01") + U32(10) + U16(432)
                       + QByteArray::fromHex("11223344") + Channels() }
            << QList { true };
    }
    void ddpFramesFromSeveralPackets()
    {
        QFETCH(int, startChannel);
        QFETCH(QList<QByteArray>, packets);
        QFETCH(QList<bool>, shown);
        // One assembler lasts across all packets of a row, so its push state carries from packet
        // to packet.
        DdpFrameAssembler assembler;
        assembler.SetStartChannel(startChannel);
        for (qsizetype i = 0; i < packets.size(); ++i) {
            const std::optional<DdpData> data = DecodeDdpData(packets[i]);
            QVERIFY(data);
            // The same sender and time 0 for every packet keep the 2 s push timeout out of these
            // rows.
            QCOMPARE(assembler.Take(*data, 1, 0), shown[i]);
        }
        LedFrame frame;
        FrameFromChannels(assembler.Channels(), DefaultLitThreshold, frame);
        // Once all packets are in, the window holds Channels() whatever the split.
        QVERIFY(frame == Lit({ { 1, 1 }, { 2, 2 }, { 18, 8 } }));
    }

    // Whether a sender pushes is its own: one that never pushes is shown beside one that does,
    // and one that stops pushing is shown without push once its last push is 2 s old.
    void ddpPushBelongsToItsSender()
    {
        const QByteArray show = Show(LedInputChannels, 1);
        const QByteArray withPush = SequencerDdp(show, 0, 432, true);
        const QByteArray withoutPush = SequencerDdp(show, 0, 432, false);
        // The sender key combines address and port, so aOtherPort counts as a sender separate from
        // a.
        const DdpFrameAssembler::Sender a = DdpFrameAssembler::SenderKey(0x0A000001, 4048);
        const DdpFrameAssembler::Sender b = DdpFrameAssembler::SenderKey(0x0A000002, 4048);
        const DdpFrameAssembler::Sender aOtherPort = DdpFrameAssembler::SenderKey(0x0A000001, 5000);
        struct Step
        {
            const QByteArray &Packet;
            DdpFrameAssembler::Sender From;
            qint64 Ms;
            bool Shown;
        };
        // a's packet without push waits at 10 and still waits at 2000, exactly 2 s after its push,
        // but shows at 2001. b and aOtherPort never pushed and show at once. a's new push at 2100
        // makes it wait again at 2200.
        const Step steps[] = {
            { withPush, a, 0, true },        { withoutPush, a, 10, false },
            { withoutPush, b, 20, true },    { withoutPush, aOtherPort, 30, true },
            { withoutPush, a, 2000, false }, { withoutPush, a, 2001, true },
            { withPush, a, 2100, true },     { withoutPush, a, 2200, false },
        };
        DdpFrameAssembler assembler;
        for (const Step &step : steps) {
            const std::optional<DdpData> data = DecodeDdpData(step.Packet);
            QVERIFY(data);
            QVERIFY2(assembler.Take(*data, step.From, step.Ms) == step.Shown,
                     qPrintable(QStringLiteral("at %1 ms").arg(step.Ms)));
        }
    }

    // E1.31 sources one after another: which source's picture each packet makes shown.
    void e131SourceArbitration_data()
    {
        QTest::addColumn<QList<ArbitrationStep>>("steps");
        // At 200 against 50, B is never shown, even between A's packets.
        QTest::newRow("the higher priority wins, the lower never shows")
            << QList { Data(0, 'A', 200, 1, 'A'), Data(10, 'B', 50, 1, '-'),
                       Data(20, 'A', 200, 2, 'A'), Data(30, 'B', 50, 2, '-') };
        QTest::newRow("a higher priority that comes later takes over")
            << QList { Data(0, 'B', 50, 1, 'B'), Data(10, 'A', 200, 1, 'A'),
                       Data(20, 'B', 50, 2, '-') };
        QTest::newRow("equal priorities: the first heard keeps the display")
            << QList { Data(0, 'A', 100, 1, 'A'), Data(10, 'B', 100, 1, '-'),
                       Data(20, 'A', 100, 2, 'A') };
        // A's last packet is at 0, so B still waits at 2500 and takes over at 2501. A at priority
        // 200 then takes back at once, and its new sequence 9 is accepted.
        QTest::newRow("silent for more than 2.5 s: the next source takes over")
            << QList { Data(0, 'A', 200, 1, 'A'), Data(100, 'B', 50, 1, '-'),
                       Data(2500, 'B', 50, 2, '-'), Data(2501, 'B', 50, 3, 'B'),
                       Data(2600, 'A', 200, 9, 'A') };
        // The terminated packet is itself not shown and removes A at once, so B shows 10 ms later.
        QTest::newRow("stream terminated: dropped at once")
            << QList { Data(0, 'A', 200, 1, 'A'), Data(10, 'B', 50, 1, '-'),
                       Data(20, 'A', 200, 2, '-', Terminated), Data(30, 'B', 50, 2, 'B') };
        // 99 and a repeated 100 are late; 81 is still late, 19 behind, while 80, 20 behind, is
        // accepted again. B's numbers are counted apart from A's.
        QTest::newRow("late sequence numbers are discarded, per source")
            << QList { Data(0, 'A', 100, 100, 'A'), Data(1, 'A', 100, 99, '-'),
                       Data(2, 'A', 100, 100, '-'), Data(3, 'A', 100, 81, '-'),
                       Data(4, 'A', 100, 80, 'A'),  Data(5, 'B', 200, 3, 'B'),
                       Data(6, 'B', 200, 4, 'B') };
        // 0 after 255 counts as the next number, not as 255 behind.
        QTest::newRow("sequence numbers wrap")
            << QList { Data(0, 'A', 100, 250, 'A'), Data(1, 'A', 100, 255, 'A'),
                       Data(2, 'A', 100, 0, 'A'), Data(3, 'A', 100, 5, 'A') };
        QTest::newRow("preview data is not shown")
            << QList { Data(0, 'A', 100, 1, '-', Preview), Data(1, 'A', 100, 2, 'A') };
        // Data for sync address 7 waits until A syncs on 7. A sync on 8 releases nothing, and a
        // second sync on 7 with nothing new held shows nothing. Data without a sync address shows
        // at once.
        QTest::newRow("synchronised data waits for its synchronisation")
            << QList { Data(0, 'A', 100, 1, '-', 0, 7), Sync(1, 'A', 1, 7, 'A'),
                       Data(2, 'A', 100, 2, '-', 0, 7), Sync(3, 'A', 2, 8, '-'),
                       Sync(4, 'A', 3, 7, 'A'),         Sync(5, 'A', 4, 7, '-'),
                       Data(6, 'A', 100, 3, 'A') };
        // B's sync releases neither its own lower-priority data nor A's; only A's sync shows A.
        QTest::newRow("another source's synchronisation releases nothing")
            << QList { Data(0, 'A', 200, 1, '-', 0, 7), Data(1, 'B', 50, 1, '-', 0, 7),
                       Sync(2, 'B', 1, 7, '-'), Sync(3, 'A', 1, 7, 'A') };
        // A has sent no sync since its first held data at 0, so by 2600, more than 2.5 s later,
        // its data shows without waiting.
        QTest::newRow("without synchronisation for 2.5 s data shows at once")
            << QList { Data(0, 'A', 100, 1, '-', 0, 7), Data(1000, 'A', 100, 2, '-', 0, 7),
                       Data(2000, 'A', 100, 3, '-', 0, 7), Data(2600, 'A', 100, 4, 'A', 0, 7) };
    }
    void e131SourceArbitration()
    {
        QFETCH(QList<ArbitrationStep>, steps);
        // One arbiter across the whole row carries priorities, sequences and held data between
        // packets.
        E131SourceArbiter arbiter;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const std::optional<E131Packet> packet = DecodeE131Packet(steps[i].Packet);
            QVERIFY2(packet, qPrintable(QString::number(i)));
            const QByteArrayView channels = arbiter.Take(*packet, steps[i].Ms);
            // Only the first LedInputChannels bytes are compared, so a longer view still
            // classifies.
            const char shown = channels.isEmpty()
                ? '-'
                : (channels.toByteArray().left(LedInputChannels) == SourcePicture('A') ? 'A' : 'B');
            QVERIFY2(shown == steps[i].Shown,
                     qPrintable(QStringLiteral("packet %1 showed %2").arg(i).arg(shown)));
        }
    }

    // A flood of made-up sources cannot grow the table; the first ones stay.
    void e131SourcesAreLimited()
    {
        E131SourceArbiter arbiter;
        // A hundred distinct CIDs at equal priority: only the first is shown, and the table stops
        // at MaxSources.
        for (int n = 0; n < 100; ++n) {
            const std::optional<E131Packet> packet
                = DecodeE131Packet(E131DataPacket(Channels(), { char(n), 100, 0, 1, 0 }));
            QVERIFY(!arbiter.Take(*packet, 0).isEmpty() == (n == 0));
        }
        QCOMPARE(arbiter.SourceCount(), E131SourceArbiter::MaxSources);
    }

    void artPolls_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("answered");
        // Fourteen bytes: the identifier, then the op code, version and two more bytes.
        const QByteArray poll = QByteArray("Art-Net\0", 8) + QByteArray::fromHex("0020000E0000");
        // Byte 12 is set to 0x20 and a range is appended: 0x0600 at bytes 14–15 and 0x0500 at
        // 16–17, which spans 0x0539.
        const QByteArray targeted = Patched(poll, 12, "\x20") + U16(0x0600) + U16(0x0500);
        QTest::newRow("poll") << poll << true;
        // Twelve bytes, without the last two, are still answered.
        QTest::newRow("short poll") << poll.left(12) << true;
        QTest::newRow("targeted, in range") << targeted << true;
        // The upper end becomes 0x0538, just below 0x0539; the next row raises the lower end to
        // 0x053A, just above it.
        QTest::newRow("targeted, above") << Patched(targeted, 14, "\x05\x38") << false;
        QTest::newRow("targeted, below") << Patched(targeted, 16, "\x05\x3A") << false;
        QTest::newRow("version 13") << Patched(poll, 11, "\x0D") << false;
        QTest::newRow("reply op code") << Patched(poll, 9, "\x21") << false;
        QTest::newRow("ArtDmx") << ArtDmxPacket() << false;
    }
    void artPolls()
    {
        QFETCH(QByteArray, packet);
        QFETCH(bool, answered);
        // Only a poll that covers PortAddress, if it is targeted, needs a reply.
        QCOMPARE(IsArtPollFor(packet, PortAddress), answered);
    }
};

// Runs each private slot, feeding each from its _data rows, in a main without GUI.
QTEST_GUILESS_MAIN(TestLedPacketDecoding)
#include "TestLedPacketDecoding.moc"
