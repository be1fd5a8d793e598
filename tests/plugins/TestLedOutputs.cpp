// The LED network outputs through the real loader: each datagram decoded by the protocol's
// published layout (written out here, independently of the builders), the repeat of a held
// frame, the end of an E1.31 stream, the E1.31 source's id and name, the settings and the
// shared "Konfiguration" dialog. Set QPZ_SHOW_PACKETS=1 to print each first packet as a hex
// dump and every decoded field (docs/led-protocol-captures.md was made so).

#include "LedOutputTestSupport.h"
#include "Recorders.h"

#include "LedNet/ComponentId.h"
#include "LedNet/LedPackets.h"
#include "api/PluginSlots.h"
#include "display/modQuarnoleds.h"
#include "line/RemoteCommands.h"
#include "shell/ApplyConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

// A datagram taken apart: its header fields as "name: value" lines and its channel bytes.
struct Decoded
{
    QStringList Fields;
    QByteArray Channels;
};

class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) { }
    int Pos() const { return m_pos; }
    int Left() const { return int(m_bytes.size()) - m_pos; }
    uint U8() { return m_pos < m_bytes.size() ? quint8(m_bytes[m_pos++]) : (m_pos++, 0xFFFFu); }
    uint U16BE() { return U8() << 8 | U8(); }
    uint U16LE() { return U8() | U8() << 8; }
    uint U32BE() { return U16BE() << 16 | U16BE(); }
    QByteArray Bytes(int n)
    {
        const QByteArray part = m_bytes.mid(m_pos, n);
        m_pos += n;
        return part;
    }

private:
    QByteArray m_bytes;
    int m_pos = 0;
};

QString Hex(uint value, int digits)
{
    return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

// DDP: flags (version in bits 7-6, push in bit 0), sequence in the low nibble, data type,
// destination id, 32-bit data offset and 16-bit data length, both big-endian, then the data.
Decoded DecodeDdp(const QByteArray &packet)
{
    Reader r(packet);
    Decoded d;
    const uint flags = r.U8();
    d.Fields << QStringLiteral("version: %1").arg(flags >> 6)
             << QStringLiteral("push: %1").arg(flags & 1)
             << QStringLiteral("other flags: %1").arg(Hex(flags & 0x3E, 2))
             << QStringLiteral("sequence: %1").arg(r.U8() & 0x0F);
    const uint type = r.U8();
    d.Fields << QStringLiteral("data type: %1 (type %2, %3 bits per element)")
                    .arg(Hex(type, 2))
                    .arg((type >> 3) & 7)
                    .arg(QList<int> { 0, 1, 4, 8, 16, 24, 32, 0 }[type & 7]);
    d.Fields << QStringLiteral("destination id: %1").arg(r.U8());
    d.Fields << QStringLiteral("data offset: %1").arg(r.U32BE());
    const uint length = r.U16BE();
    d.Fields
        << QStringLiteral("data length: %1 (bytes after header: %2)").arg(length).arg(r.Left());
    d.Channels = r.Bytes(int(length));
    return d;
}

// E1.31 data packet: root layer (preamble, postamble, ACN identifier, flags and length, vector,
// CID), framing layer (flags and length, vector, 64-byte source name, priority, sync address,
// sequence, options, universe) and DMP layer (flags and length, vector, address type, first
// address, increment, property count, then the start code and the slots).
Decoded DecodeE131(const QByteArray &packet)
{
    Reader r(packet);
    Decoded d;
    const auto flagsLength = [&](const QString &layer) {
        const int layerStart = r.Pos();
        const uint value = r.U16BE();
        d.Fields << QStringLiteral("%1 flags: %2").arg(layer).arg(value >> 12)
                 << QStringLiteral("%1 length: %2 (bytes to end: %3)")
                        .arg(layer)
                        .arg(value & 0x0FFF)
                        .arg(packet.size() - layerStart);
    };
    d.Fields << QStringLiteral("preamble size: %1").arg(r.U16BE())
             << QStringLiteral("postamble size: %1").arg(r.U16BE())
             << QStringLiteral("ACN packet identifier: %1")
                    .arg(QString::fromLatin1(r.Bytes(12).toHex()));
    flagsLength(QStringLiteral("root"));
    d.Fields << QStringLiteral("root vector: %1").arg(Hex(r.U32BE(), 8));
    const QByteArray cid = r.Bytes(16);
    d.Fields << QStringLiteral("CID is set: %1").arg(cid != QByteArray(16, '\0') ? "yes" : "no");
    flagsLength(QStringLiteral("framing"));
    d.Fields << QStringLiteral("framing vector: %1").arg(Hex(r.U32BE(), 8));
    const QByteArray name = r.Bytes(64);
    d.Fields
        << QStringLiteral("source name: %1").arg(QString::fromUtf8(name.left(name.indexOf('\0'))))
        << QStringLiteral("source name NUL-terminated: %1").arg(name.endsWith('\0') ? "yes" : "no")
        << QStringLiteral("priority: %1").arg(r.U8())
        << QStringLiteral("sync address: %1").arg(r.U16BE())
        << QStringLiteral("sequence: %1").arg(r.U8())
        << QStringLiteral("options: %1").arg(Hex(r.U8(), 2))
        << QStringLiteral("universe: %1").arg(r.U16BE());
    flagsLength(QStringLiteral("DMP"));
    d.Fields << QStringLiteral("DMP vector: %1").arg(Hex(r.U8(), 2))
             << QStringLiteral("address and data type: %1").arg(Hex(r.U8(), 2))
             << QStringLiteral("first property address: %1").arg(r.U16BE())
             << QStringLiteral("address increment: %1").arg(r.U16BE());
    const uint count = r.U16BE();
    d.Fields << QStringLiteral("property value count: %1").arg(count)
             << QStringLiteral("start code: %1").arg(r.U8());
    d.Channels = r.Bytes(int(count) - 1);
    d.Fields << QStringLiteral("bytes after the slots: %1").arg(r.Left());
    return d;
}

// ArtDmx: "Art-Net" NUL, op code (little-endian), protocol version (big-endian), sequence,
// physical, SubUni (sub-net high nibble, universe low nibble), Net, length (big-endian), data.
Decoded DecodeArtDmx(const QByteArray &packet)
{
    Reader r(packet);
    Decoded d;
    d.Fields << QStringLiteral("id: %1").arg(QString::fromLatin1(r.Bytes(8).toHex()))
             << QStringLiteral("op code: %1").arg(Hex(r.U16LE(), 4))
             << QStringLiteral("protocol version: %1").arg(r.U16BE())
             << QStringLiteral("sequence: %1").arg(r.U8())
             << QStringLiteral("physical: %1").arg(r.U8());
    const uint subUni = r.U8();
    d.Fields << QStringLiteral("sub-net: %1").arg(subUni >> 4)
             << QStringLiteral("universe: %1").arg(subUni & 0x0F)
             << QStringLiteral("net: %1").arg(r.U8());
    const uint length = r.U16BE();
    d.Fields << QStringLiteral("length: %1 (bytes after header: %2)").arg(length).arg(r.Left());
    d.Channels = r.Bytes(int(length));
    return d;
}

// Realtime UDP: protocol byte (2 = DRGB), timeout in seconds, then R G B per LED from LED 0.
Decoded DecodeDrgb(const QByteArray &packet)
{
    Reader r(packet);
    Decoded d;
    d.Fields << QStringLiteral("protocol: %1").arg(r.U8())
             << QStringLiteral("timeout: %1").arg(r.U8());
    d.Channels = r.Bytes(r.Left());
    return d;
}

// The picture in channel bytes, LED i = (column i % 18 + 1, row i / 18 + 1): "X" for the lit
// colour, "." for black, "?" for anything else.
QStringList ChannelRows(const QByteArray &channels, const QByteArray &litRgb)
{
    QStringList rows;
    for (int row = 0; row < LedFrame::Rows; ++row) {
        QString line;
        for (int column = 0; column < LedFrame::Columns; ++column) {
            const QByteArray rgb = channels.mid((row * LedFrame::Columns + column) * 3, 3);
            line += rgb == litRgb ? u'X' : rgb == QByteArray(3, '\0') ? u'.' : u'?';
        }
        rows << line;
    }
    return rows;
}

// The bytes as a hex dump of 16 bytes a line, each line led by its offset.
QStringList HexDump(const QByteArray &bytes)
{
    QStringList lines;
    for (int at = 0; at < bytes.size(); at += 16)
        lines << QStringLiteral("%1  %2")
                     .arg(at, 4, 16, QLatin1Char('0'))
                     .arg(QString::fromLatin1(bytes.mid(at, 16).toHex(' ')));
    return lines;
}

using Decoder = Decoded (*)(const QByteArray &);

// The fields without the sequence number, which every packet of a stream counts on.
QStringList WithoutSequence(QStringList fields)
{
    fields.removeIf([](const QString &field) { return field.startsWith("sequence: "); });
    return fields;
}

// The CID of an E1.31 packet (bytes 22-37).
QUuid CidOf(const QByteArray &packet)
{
    return QUuid::fromRfc4122(QByteArrayView(packet).sliced(22, 16));
}

const QByteArray Orange("\xFF\x80\x00", 3); // the lit colour #FF8000 as channel bytes
} // namespace

Q_DECLARE_METATYPE(Decoder)

class TestLedOutputs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sendsThePictureInOnePacket_data();
    void sendsThePictureInOnePacket();
    void repeatsTheHeldFrameUntilANewOneComes_data();
    void repeatsTheHeldFrameUntilANewOneComes();
    void endsTheE131StreamWithThreeTerminatedPackets();
    void switchedOffOutputFallsSilent_data();
    void switchedOffOutputFallsSilent();
    void e131SourceIdIsPerMachineAndSlot();
    void e131SourceNameIsCutBetweenCharacters_data();
    void e131SourceNameIsCutBetweenCharacters();
    void storesItsSettingsWithProtocolDefaults_data();
    void storesItsSettingsWithProtocolDefaults();
    void dialogChecksEveryValueAndAppliesThem();
    void e131MulticastLeavesByTheChosenInterface();

private:
    // Loads file from a fresh program folder, active, with its "Port" aimed at the receiver.
    void Start(const QString &file, const Settings &settings)
    {
        StartLedOutput(m_folder, *m_settings, file, m_receiver->localPort(), settings);
    }

    std::optional<ScratchSettings> m_settings;
    std::optional<PluginFolder> m_folder;
    std::optional<QUdpSocket> m_receiver;
    RecordingMessages m_messages;
};

void TestLedOutputs::init()
{
    m_settings.emplace();
    m_receiver.emplace();
    QVERIFY(m_receiver->bind(QHostAddress::LocalHost, 0));
    SetDefaultConfig();
    m_messages.Clear();
}

void TestLedOutputs::cleanup()
{
    if (!Plugins.isEmpty())
        StopPluginSlots();
    QCOMPARE(m_messages.Texts, QStringList());
}

void TestLedOutputs::sendsThePictureInOnePacket_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<Decoder>("decode");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("nextSequence"); // the sequence field of the second packet

    const QString length = QStringLiteral("%1 (bytes after header: 432)");
    QTest::newRow("DDP") << "DDP.out.so" << Settings {} << Decoder(DecodeDdp)
                         << QStringList { "version: 1",
                                          "push: 1",
                                          "other flags: 0x00",
                                          "sequence: 1",
                                          "data type: 0x0b (type 1, 8 bits per element)",
                                          "destination id: 1",
                                          "data offset: 0",
                                          "data length: " + length.arg(432) }
                         << "sequence: 2";
    QTest::newRow("E1.31") << "E131.out.so"
                           << Settings { { "Universe", "258" },
                                         { "Priority", "150" },
                                         { "SourceName", "Bühne links" },
                                         { "Multicast", "0" } }
                           << Decoder(DecodeE131)
                           << QStringList { "preamble size: 16",
                                            "postamble size: 0",
                                            "ACN packet identifier: 4153432d45312e3137000000",
                                            "root flags: 7",
                                            "root length: 542 (bytes to end: 542)",
                                            "root vector: 0x00000004",
                                            "CID is set: yes",
                                            "framing flags: 7",
                                            "framing length: 520 (bytes to end: 520)",
                                            "framing vector: 0x00000002",
                                            "source name: Bühne links",
                                            "source name NUL-terminated: yes",
                                            "priority: 150",
                                            "sync address: 0",
                                            "sequence: 0",
                                            "options: 0x00",
                                            "universe: 258",
                                            "DMP flags: 7",
                                            "DMP length: 443 (bytes to end: 443)",
                                            "DMP vector: 0x02",
                                            "address and data type: 0xa1",
                                            "first property address: 0",
                                            "address increment: 1",
                                            "property value count: 433",
                                            "start code: 0",
                                            "bytes after the slots: 0" }
                           << "sequence: 1";
    QTest::newRow("Art-Net")
        << "ArtNet.out.so" << Settings { { "Net", "5" }, { "SubNet", "3" }, { "Universe", "9" } }
        << Decoder(DecodeArtDmx)
        << QStringList { "id: 4172742d4e657400", "op code: 0x5000", "protocol version: 14",
                         "sequence: 1",          "physical: 0",     "sub-net: 3",
                         "universe: 9",          "net: 5",          "length: " + length.arg(432) }
        << "sequence: 2";
    QTest::newRow("DRGB") << "WLED.out.so" << Settings { { "Timeout", "5" } } << Decoder(DecodeDrgb)
                          << QStringList { "protocol: 2", "timeout: 5" } << "timeout: 5";
}

void TestLedOutputs::sendsThePictureInOnePacket()
{
    QFETCH(QString, file);
    QFETCH(Settings, settings);
    QFETCH(Decoder, decode);
    QFETCH(QStringList, fields);
    QFETCH(QString, nextSequence);
    Start(file, settings + Settings { { "LitColour", "#FF8000" } });

    // The four corners: a mix-up of rows and columns or of the first and last LED shows.
    const LedFrame corners = FrameWith({ { 1, 1 }, { 18, 1 }, { 1, 8 }, { 18, 8 } });
    CurrentFrame = corners;
    OutputFrame(false, false);
    const QByteArray packet = NextDatagram(*m_receiver);
    const Decoded first = decode(packet);
    if (qEnvironmentVariableIsSet("QPZ_SHOW_PACKETS"))
        for (const QString &field :
             HexDump(packet) + first.Fields + ChannelRows(first.Channels, Orange))
            qInfo().noquote() << QTest::currentDataTag() << field;
    QCOMPARE(first.Fields, fields);
    QCOMPARE(first.Channels.size(), 432);
    QCOMPARE(ChannelRows(first.Channels, Orange), FrameRows(corners));

    // One packet per frame, and the next one counts on.
    CurrentFrame = OnePixel(2, 1);
    OutputFrame(false, false);
    const Decoded second = decode(NextDatagram(*m_receiver));
    QVERIFY(second.Fields.contains(nextSequence));
    QCOMPARE(ChannelRows(second.Channels, Orange), FrameRows(OnePixel(2, 1)));
    QVERIFY(!m_receiver->hasPendingDatagrams());
}

void TestLedOutputs::repeatsTheHeldFrameUntilANewOneComes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Decoder>("decode");
    QTest::addColumn<bool>("counts"); // the repeat carries the next sequence number
    QTest::newRow("DDP") << "DDP.out.so" << Decoder(DecodeDdp) << true;
    QTest::newRow("E1.31") << "E131.out.so" << Decoder(DecodeE131) << true;
    QTest::newRow("Art-Net") << "ArtNet.out.so" << Decoder(DecodeArtDmx) << true;
    QTest::newRow("DRGB") << "WLED.out.so" << Decoder(DecodeDrgb) << false;
}

void TestLedOutputs::repeatsTheHeldFrameUntilANewOneComes()
{
    QFETCH(QString, file);
    QFETCH(Decoder, decode);
    QFETCH(bool, counts);
    constexpr int IntervalMs = 1000;
    Start(file, { { "RepeatInterval", QString::number(IntervalMs) } });
    const auto picture = [&](const Decoded &d) { return ChannelRows(d.Channels, "\xFF\xFF\xFF"); };

    // A held frame is sent again, as a packet of its own: a receiver that drops repeated
    // sequence numbers takes it too.
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    CurrentFrame = OnePixel(1, 1);
    OutputFrame(false, false);
    const Decoded first = decode(NextDatagram(*m_receiver));
    // The repeat needs the event loop, which the player keeps running while it holds a frame.
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->hasPendingDatagrams(), 10 * IntervalMs);
    const Decoded repeat = decode(NextDatagram(*m_receiver));
    QCOMPARE_GE(sinceFirst.elapsed(), IntervalMs);
    QCOMPARE(picture(repeat), FrameRows(OnePixel(1, 1)));
    QCOMPARE(WithoutSequence(repeat.Fields), WithoutSequence(first.Fields));
    QCOMPARE(repeat.Fields != first.Fields, counts);

    // A new frame starts the interval afresh: its repeat comes a full interval after it, not
    // when the held frame's would have been due.
    QTest::qWait(IntervalMs / 2);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    CurrentFrame = OnePixel(2, 1);
    OutputFrame(false, false);
    Decoded second;
    do // a slow machine may have let another repeat of the first frame through meanwhile
        second = decode(NextDatagram(*m_receiver));
    while (picture(second) == FrameRows(OnePixel(1, 1)));
    QCOMPARE(picture(second), FrameRows(OnePixel(2, 1)));
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->hasPendingDatagrams(), 10 * IntervalMs);
    const Decoded secondRepeat = decode(NextDatagram(*m_receiver));
    QCOMPARE_GE(sinceSecond.elapsed(), IntervalMs);
    QCOMPARE(picture(secondRepeat), FrameRows(OnePixel(2, 1)));
}

void TestLedOutputs::endsTheE131StreamWithThreeTerminatedPackets()
{
    Start("E131.out.so", { { "Universe", "7" }, { "LitColour", "#FF8000" } });
    StopPluginSlots();
    QVERIFY2(NextDatagram(*m_receiver, 0).isEmpty(), "a stream that never began has no end");

    Start("E131.out.so", { { "Universe", "7" }, { "LitColour", "#FF8000" } });
    const LedFrame corners = FrameWith({ { 1, 1 }, { 18, 1 }, { 1, 8 }, { 18, 8 } });
    CurrentFrame = corners;
    OutputFrame(false, false);
    const Decoded last = DecodeE131(NextDatagram(*m_receiver));
    StopPluginSlots();

    // The last frame once more, each with the next sequence number and the option set.
    for (int n = 1; n <= 3; ++n) {
        QStringList expected = last.Fields;
        for (QString &field : expected) {
            if (field.startsWith("sequence: "))
                field = QStringLiteral("sequence: %1").arg(n);
            else if (field.startsWith("options: "))
                field = QStringLiteral("options: 0x40");
        }
        const QByteArray packet = NextDatagram(*m_receiver);
        QVERIFY2(!packet.isEmpty(), qPrintable(QStringLiteral("no end packet %1").arg(n)));
        const Decoded end = DecodeE131(packet);
        QCOMPARE(end.Fields, expected);
        QCOMPARE(ChannelRows(end.Channels, Orange), FrameRows(corners));
    }
    QVERIFY(NextDatagram(*m_receiver, 0).isEmpty());
}

void TestLedOutputs::switchedOffOutputFallsSilent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Decoder>("decode");
    QTest::addColumn<int>("endPackets");
    QTest::addColumn<bool>("byOutputSwitch");
    for (const bool byOutputSwitch : { false, true }) {
        const char *how = byOutputSwitch ? "output switch" : "slot";
        QTest::addRow("DDP, %s", how) << "DDP.out.so" << &DecodeDdp << 0 << byOutputSwitch;
        QTest::addRow("E1.31, %s", how) << "E131.out.so" << &DecodeE131 << 3 << byOutputSwitch;
        QTest::addRow("Art-Net, %s", how)
            << "ArtNet.out.so" << &DecodeArtDmx << 0 << byOutputSwitch;
        QTest::addRow("DRGB, %s", how) << "WLED.out.so" << &DecodeDrgb << 0 << byOutputSwitch;
    }
}

// Switched off, by its slot in the settings or by the player's output switch (the remote's
// "setoutput", which the web remote and home automation use too), an output sends a dark
// frame and stops repeating (E1.31 ends its stream), so that the LEDs go dark and the receiver
// is free for other sources; switched on again, the next frame starts it again.
void TestLedOutputs::switchedOffOutputFallsSilent()
{
    QFETCH(QString, file);
    QFETCH(Decoder, decode);
    QFETCH(int, endPackets);
    QFETCH(bool, byOutputSwitch);
    constexpr int IntervalMs = 20;
    Start(file, { { "RepeatInterval", QString::number(IntervalMs) } });
    ConfigHooks().FollowOutputSlots = [] { StandbySwitchedOffSlots(); }; // as the player does
    const auto unhook = qScopeGuard([] { ConfigHooks() = {}; });
    const auto switchOutput = [byOutputSwitch](bool on) {
        if (!byOutputSwitch) {
            Config.PluginActive[1] = on;
            StandbySwitchedOffSlots();
            return;
        }
        bool loggedIn = true;
        RunRemoteCommand(on ? QStringLiteral("setoutput on") : QStringLiteral("setoutput off"),
                         loggedIn, {});
    };
    const auto drain = [this] {
        QList<QByteArray> packets;
        while (m_receiver->hasPendingDatagrams())
            packets << NextDatagram(*m_receiver, 0);
        return packets;
    };
    const auto isDark = [decode](const QByteArray &packet) {
        const QByteArray channels = decode(packet).Channels;
        return channels.size() >= 432 && channels.count('\0') == channels.size();
    };
    CurrentFrame = OnePixel(1, 1);
    OutputFrame(false, false);
    QVERIFY(!NextDatagram(*m_receiver).isEmpty());
    // A repeat; it needs the event loop, which the player keeps running while it holds a frame.
    QTRY_VERIFY(m_receiver->hasPendingDatagrams());

    switchOutput(false);
    StandbySwitchedOffSlots(); // once per switching off
    const QList<QByteArray> last = drain();
    QVERIFY(last.size() >= endPackets + 1);
    const QList<QByteArray> darkAndEnd = last.mid(last.size() - endPackets - 1);
    QVERIFY(std::ranges::all_of(darkAndEnd, isDark));
    QVERIFY(!DecodeE131(darkAndEnd[0]).Fields.contains("options: 0x40"));
    for (const QByteArray &packet : darkAndEnd.mid(1))
        QVERIFY(DecodeE131(packet).Fields.contains("options: 0x40"));
    // Frames delivered while the output is off go nowhere, and nothing is repeated.
    CurrentFrame = OnePixel(2, 2);
    OutputFrame(false, false);
    QTest::qWait(10 * IntervalMs);
    QCOMPARE(drain(), QList<QByteArray>());

    switchOutput(true);
    CurrentFrame = OnePixel(3, 3);
    OutputFrame(false, false);
    const QByteArray resumed = NextDatagram(*m_receiver);
    QVERIFY(!resumed.isEmpty() && !isDark(resumed));
    QTRY_VERIFY(m_receiver->hasPendingDatagrams());
}

void TestLedOutputs::e131SourceIdIsPerMachineAndSlot()
{
    // The machine id is read from the first file that holds one; another machine's file
    // gives another id, as does another plug-in file on the same machine.
    QTemporaryDir dir;
    const auto idFile = [&dir](const QString &name, const QByteArray &text) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    };
    const QString here = idFile("here", "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
    const QString there = idFile("there", "9f0e6a1b2c3d4e5f60718293a4b5c6d7\n");
    const QString empty = idFile("empty", "");
    const QString missing = dir.filePath("missing");
    QCOMPARE(ReadMachineId({ here }), QByteArray("3d1219c7c4c5404aaa1f6d2a48adfda4"));
    QCOMPARE(ReadMachineId({ missing, empty, there }),
             QByteArray("9f0e6a1b2c3d4e5f60718293a4b5c6d7"));
    QCOMPARE(ReadMachineId({ missing }), QSysInfo::machineHostName().toUtf8());

    const QUuid id = E131ComponentId(ReadMachineId({ here }), "E131.out.so");
    QCOMPARE(id.version(), QUuid::Sha1);
    QCOMPARE(E131ComponentId(ReadMachineId({ here }), "E131.out.so"), id);
    QVERIFY(E131ComponentId(ReadMachineId({ there }), "E131.out.so") != id);
    QVERIFY(E131ComponentId(ReadMachineId({ here }), "E131b.out.so") != id);

    // Two copies of the plug-in in two slots, one source name: each sends the id of this
    // machine and its own file, the same again after a restart.
    const QStringList files { "E131.out.so", "E131b.out.so" };
    m_folder.emplace(QStringList { "E131.out.so", "E131.out.so=E131b.out.so" });
    for (const QString &file : files) {
        m_settings->Set(file, "Active", "1");
        m_settings->Set(file, "Port", QString::number(m_receiver->localPort()));
        m_settings->Set(file, "RepeatInterval", "10000");
    }
    const QList<QUuid> expected { E131ComponentId(ReadMachineId(), files[0]),
                                  E131ComponentId(ReadMachineId(), files[1]) };
    for (int start = 0; start < 2; ++start) {
        StartPluginSlots(m_folder->Path());
        CurrentFrame = OnePixel(1, 1);
        OutputFrame(false, false);
        QList<QUuid> sent { CidOf(NextDatagram(*m_receiver)), CidOf(NextDatagram(*m_receiver)) };
        std::sort(sent.begin(), sent.end());
        QList<QUuid> wanted = expected;
        std::sort(wanted.begin(), wanted.end());
        QCOMPARE(sent, wanted);
        StopPluginSlots();
        while (!NextDatagram(*m_receiver, 100).isEmpty()) { } // the streams' ends
    }
}

void TestLedOutputs::e131SourceNameIsCutBetweenCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");
    const QString a61(61, u'a');
    QTest::newRow("63 bytes fit") << a61 + "bc" << a61 + "bc";
    QTest::newRow("ASCII cut at 63") << a61 + "bcd" << a61 + "bc";
    QTest::newRow("2-byte character ends at 63") << a61 + "ü" + "d" << a61 + "ü";
    QTest::newRow("2-byte character across 63") << a61 + "bü" << a61 + "b";
    QTest::newRow("3-byte character across 63") << a61 + "€" << a61;
    QTest::newRow("4-byte character across 63") << a61.left(60) + "🎄" << a61.left(60);
    QTest::newRow("only 2-byte characters") << QString(40, u'ü') << QString(31, u'ü');
}

void TestLedOutputs::e131SourceNameIsCutBetweenCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, sent);
    E131Header header;
    header.SourceName = name;
    QByteArray packet;
    BuildE131Packet(LedFrame(), 0, header, packet);
    const QByteArray field = packet.mid(44, 64);
    QCOMPARE(field.at(63), '\0');
    QCOMPARE(QString::fromUtf8(field.left(field.indexOf('\0'))), sent);
    QCOMPARE(field.mid(sent.toUtf8().size()), QByteArray(64 - sent.toUtf8().size(), '\0'));
}

void TestLedOutputs::storesItsSettingsWithProtocolDefaults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Settings>("defaults");
    const Settings common { { "Host", "127.0.0.1" },
                            { "LitColour", "#FFFFFF" },
                            { "RepeatInterval", "1000" },
                            { "Interface", "automatisch" } };
    QTest::newRow("DDP") << "DDP.out.so" << common + Settings { { "Port", "4048" } };
    QTest::newRow("E1.31") << "E131.out.so"
                           << common
            + Settings { { "Port", "5568" },
                         { "Universe", "1" },
                         { "Priority", "100" },
                         { "SourceName", "QPZ" },
                         { "Multicast", "0" } };
    QTest::newRow("Art-Net") << "ArtNet.out.so"
                             << common
            + Settings {
                  { "Port", "6454" }, { "Net", "0" }, { "SubNet", "0" }, { "Universe", "0" }
              };
    QTest::newRow("DRGB") << "WLED.out.so"
                          << common + Settings { { "Port", "21324" }, { "Timeout", "2" } };
}

void TestLedOutputs::storesItsSettingsWithProtocolDefaults()
{
    QFETCH(QString, file);
    QFETCH(Settings, defaults);
    m_folder.emplace(QStringList { file });
    StartPluginSlots(m_folder->Path());
    StopPluginSlots();
    for (const auto &[key, value] : defaults)
        QCOMPARE(m_settings->Get(file, key), value);

    // Numbers are read leniently and written back in decimal; a stored number out of range
    // is not sent but replaced by the default.
    m_settings->Set(file, "Port", "&H1F90");
    m_settings->Set(file, "LitColour", "#00ff00");
    StartPluginSlots(m_folder->Path());
    StopPluginSlots();
    QCOMPARE(m_settings->Get(file, "Port"), QStringLiteral("8080"));
    QCOMPARE(m_settings->Get(file, "LitColour"), QStringLiteral("#00ff00"));
    m_settings->Set(file, "Port", "70000");
    StartPluginSlots(m_folder->Path());
    StopPluginSlots();
    const auto port = std::find_if(defaults.begin(), defaults.end(),
                                   [](const auto &setting) { return setting.first == "Port"; });
    QCOMPARE(m_settings->Get(file, "Port"), port->second);
}

void TestLedOutputs::dialogChecksEveryValueAndAppliesThem()
{
    Start("E131.out.so", { { "Multicast", "0" } });
    QUdpSocket second;
    QVERIFY(second.bind(QHostAddress::LocalHost, 0));
    CurrentFrame = OnePixel(3, 3);
    OutputFrame(false, false);
    QVERIFY(!NextDatagram(*m_receiver).isEmpty());

    QStringList warnings;
    QString title;
    OnNextModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        const auto edit
            = [dialog](const char *name) { return dialog->findChild<QLineEdit *>(name); };
        const QList<QPair<const char *, const char *>> bad {
            { "txtPort", "0" },
            { "txtPort", "abc" },
            { "txtUniverse", "0" },
            { "txtUniverse", "64000" },
            { "txtPriority", "201" },
            { "txtLitColour", "kein Rot" },
            { "txtRepeatInterval", "10" },
        };
        for (const auto &[name, text] : bad) {
            const QString before = edit(name)->text();
            edit(name)->setText(text);
            CloseNextMessageBox(&warnings, dialog);
            Click(dialog, "cmdOK");
            edit(name)->setText(before);
        }
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->findChild<QCheckBox *>("chkMulticast")->isChecked());
        // The machine's interfaces are offered, the system's choice first.
        const auto *interfaces = dialog->findChild<QComboBox *>("cmbInterface");
        QCOMPARE(interfaces->currentText(), "automatisch");
        QCOMPARE(interfaces->itemText(0), "automatisch");
        QVERIFY(interfaces->findText("lo") > 0);
        edit("txtPort")->setText(QString::number(second.localPort()));
        edit("txtUniverse")->setText("12");
        edit("txtSourceName")->setText("Tafel");
        edit("txtLitColour")->setText("#0000FF");
        Click(dialog, "cmdOK");
    });
    QVERIFY(Plugins[1].Instance->Configure());
    QCOMPARE(title, QStringLiteral("Konfiguration – E1.31-Ausgabe"));
    QCOMPARE(
        warnings,
        QStringList({ "Eingegebener Port ist ungültig!", "Eingegebener Port ist ungültig!",
                      "Eingegebenes Universum ist ungültig!",
                      "Eingegebenes Universum ist ungültig!", "Eingegebene Priorität ist ungültig!",
                      "Eingegebene Farbe ist ungültig!", "Eingegebener Abstand ist ungültig!" }));

    // The stream moved: its old receiver is told at once, the new one gets the held frame.
    for (int n = 1; n <= 3; ++n) {
        const Decoded end = DecodeE131(NextDatagram(*m_receiver));
        QVERIFY(end.Fields.contains("options: 0x40"));
        QVERIFY(end.Fields.contains("universe: 1"));
    }
    const Decoded moved = DecodeE131(NextDatagram(second));
    QVERIFY(moved.Fields.contains("universe: 12"));
    QCOMPARE(ChannelRows(moved.Channels, QByteArray("\0\0\xFF", 3)), FrameRows(OnePixel(3, 3)));

    CurrentFrame = OnePixel(1, 1);
    OutputFrame(false, false);
    const Decoded sent = DecodeE131(NextDatagram(second));
    QVERIFY(sent.Fields.contains("universe: 12"));
    QVERIFY(sent.Fields.contains("source name: Tafel"));
    QCOMPARE(ChannelRows(sent.Channels, QByteArray("\0\0\xFF", 3)), FrameRows(OnePixel(1, 1)));
    QVERIFY(!m_receiver->hasPendingDatagrams());

    // Taken again unchanged, the settings leave the stream alone.
    OnNextModal([](QWidget *dialog) { Click(dialog, "cmdOK"); });
    QVERIFY(Plugins[1].Instance->Configure());
    QVERIFY(NextDatagram(second, 200).isEmpty());

    // "Abbrechen" changes nothing; the values taken are stored by Term.
    OnNextModal([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("txtUniverse")->setText("99");
        Click(dialog, "cmdCancel");
    });
    QVERIFY(Plugins[1].Instance->Configure());
    StopPluginSlots();
    QCOMPARE(m_settings->Get("E131.out.so", "Universe"), QStringLiteral("12"));
    QCOMPARE(m_settings->Get("E131.out.so", "SourceName"), QStringLiteral("Tafel"));
}

// On a machine with two networks the default route's interface is often not the one the LEDs
// hang on: multicast leaves by the interface chosen, here loopback, where a receiver that
// joined the group on loopback alone hears it.
void TestLedOutputs::e131MulticastLeavesByTheChosenInterface()
{
    constexpr quint16 Universe = 4711;
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::ShareAddress));
    QVERIFY(receiver.joinMulticastGroup(E131MulticastGroup(Universe),
                                        QNetworkInterface::interfaceFromName("lo")));
    StartLedOutput(
        m_folder, *m_settings, "E131.out.so", receiver.localPort(),
        { { "Multicast", "1" }, { "Universe", QString::number(Universe) }, { "Interface", "lo" } });
    CurrentFrame = OnePixel(1, 1);
    OutputFrame(false, false);
    const QByteArray packet = NextDatagram(receiver);
    QVERIFY(!packet.isEmpty());
    QVERIFY(DecodeE131(packet).Fields.contains(QStringLiteral("universe: %1").arg(Universe)));
}

QTEST_MAIN(TestLedOutputs)
#include "TestLedOutputs.moc"
