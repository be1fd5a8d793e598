// What the LED network outputs send, decoded by an implementation of the protocols that is not
// ours: Wireshark's dissectors, run as tshark over a capture of the datagrams. The test writes
// the capture itself from what its loopback receiver gets (raw IPv4 records), so it needs no
// capture rights. DDP and the realtime UDP form have no dissector there; the layout tables of
// TestLedOutputs cover them. Set QPZ_SHOW_PACKETS=1 to print tshark's full decode.

#include "LedOutputTestSupport.h"
#include "Recorders.h"

#include "api/PluginSlots.h"
#include "display/modQuarnoleds.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <optional>

namespace {

void PutBigEndian16(QByteArray &out, quint16 value)
{
    out += char(value >> 8);
    out += char(value & 0xFF);
}

void PutLittleEndian32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += char((value >> shift) & 0xFF);
}

// The internet checksum of an IPv4 header: the ones' complement of its 16-bit words' sum.
quint16 HeaderChecksum(const QByteArray &header)
{
    quint32 sum = 0;
    for (int at = 0; at + 1 < header.size(); at += 2)
        sum += quint32(quint8(header[at]) << 8 | quint8(header[at + 1]));
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// A capture file (pcap, link type raw IPv4) of the datagrams as sent on 127.0.0.1 to port, one
// a second. The UDP checksum 0 stands for "not computed", which IPv4 allows.
QByteArray CaptureOf(const QList<QNetworkDatagram> &datagrams, quint16 port)
{
    QByteArray file;
    PutLittleEndian32(file, 0xA1B2C3D4); // magic: microsecond time stamps, this byte order
    PutLittleEndian32(file, 2 | 4 << 16); // version 2.4
    PutLittleEndian32(file, 0); // time zone
    PutLittleEndian32(file, 0); // time stamp accuracy
    PutLittleEndian32(file, 65535); // snapshot length
    PutLittleEndian32(file, 101); // link type: raw IP
    quint32 second = 0;
    for (const QNetworkDatagram &datagram : datagrams) {
        const QByteArray payload = datagram.data();
        QByteArray ip;
        ip += char(0x45); // version 4, 20-byte header
        ip += char(0);
        PutBigEndian16(ip, quint16(20 + 8 + payload.size()));
        PutBigEndian16(ip, 0); // identification
        PutBigEndian16(ip, 0); // flags and fragment offset
        ip += char(64); // time to live
        ip += char(17); // UDP
        PutBigEndian16(ip, 0); // checksum, filled in below
        ip += QByteArray("\x7F\x00\x00\x01\x7F\x00\x00\x01", 8);
        const quint16 checksum = HeaderChecksum(ip);
        ip[10] = char(checksum >> 8);
        ip[11] = char(checksum & 0xFF);
        PutBigEndian16(ip, quint16(datagram.senderPort()));
        PutBigEndian16(ip, port);
        PutBigEndian16(ip, quint16(8 + payload.size()));
        PutBigEndian16(ip, 0);
        ip += payload;
        PutLittleEndian32(file, second++);
        PutLittleEndian32(file, 0);
        PutLittleEndian32(file, quint32(ip.size()));
        PutLittleEndian32(file, quint32(ip.size()));
        file += ip;
    }
    return file;
}

// tshark run over capture with arguments; its standard output, or a failure.
QByteArray RunTshark(const QString &capture, const QStringList &arguments)
{
    QProcess tshark;
    tshark.start(QStringLiteral("tshark"), QStringList { "-r", capture } + arguments);
    if (!tshark.waitForFinished(120000) || tshark.exitStatus() != QProcess::NormalExit
        || tshark.exitCode() != 0)
        qWarning().noquote() << "tshark failed:" << tshark.readAllStandardError();
    return tshark.readAllStandardOutput();
}

// The fields of every packet of capture as tshark decodes them, one list per packet; a field
// that occurs more than once is joined with ";".
QList<QStringList> FieldsOf(const QString &capture, const QStringList &options,
                            const QStringList &fields)
{
    QStringList arguments { "-T", "fields",       "-E", "separator=/t",
                            "-E", "occurrence=a", "-E", "aggregator=;" };
    for (const QString &field : fields)
        arguments << "-e" << field;
    QList<QStringList> packets;
    const QString text = QString::fromUtf8(RunTshark(capture, options + arguments));
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
        packets << line.split(u'\t');
    return packets;
}

// E1.31 slots as the dissector shows them, in decimal with zeros written out: a heading line
// of slot numbers, then lines "001-020: 255 128 000 ... | ...".
QByteArray E131Slots(const QString &shown)
{
    QByteArray values;
    for (const QString &line : shown.split(u';')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        for (const QString &value :
             line.mid(colon + 1).remove(u'|').split(u' ', Qt::SkipEmptyParts))
            values += char(value.toInt());
    }
    return values;
}

// The DMX channels the Art-Net dissector hands on, in hex.
QByteArray ArtNetChannels(const QString &shown)
{
    return QByteArray::fromHex(shown.toLatin1());
}

// What the channels of a frame must hold: LED i = (column i % 18 + 1, row i / 18 + 1), three
// bytes each, rgb for a lit one.
QByteArray ChannelsOf(const LedFrame &frame, const QByteArray &rgb)
{
    QByteArray channels;
    for (int row = 1; row <= LedFrame::Rows; ++row)
        for (int column = 1; column <= LedFrame::Columns; ++column)
            channels += frame.IsLit(column, row) ? rgb : QByteArray(3, '\0');
    return channels;
}

using ChannelReader = QByteArray (*)(const QString &);
using Packets = QList<QStringList>;

constexpr quint32 ExpertError = 0x00800000; // tshark's severity of an error

} // namespace

Q_DECLARE_METATYPE(ChannelReader)

class TestLedOutputsTshark : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tsharkDecodesWhatIsSent_data();
    void tsharkDecodesWhatIsSent();

private:
    std::optional<ScratchSettings> m_settings;
    std::optional<PluginFolder> m_folder;
    std::optional<QUdpSocket> m_receiver;
    RecordingMessages m_messages;
};

void TestLedOutputsTshark::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable("tshark").isEmpty(),
             "tshark is missing (scripts/install-deps.sh installs it)");
}

void TestLedOutputsTshark::init()
{
    m_settings.emplace();
    m_receiver.emplace();
    QVERIFY(m_receiver->bind(QHostAddress::LocalHost, 0));
    SetDefaultConfig();
    m_messages.Clear();
}

void TestLedOutputsTshark::cleanup()
{
    if (!Plugins.isEmpty())
        StopPluginSlots();
    QCOMPARE(m_messages.Texts, QStringList());
}

void TestLedOutputsTshark::tsharkDecodesWhatIsSent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("options"); // how tshark finds the protocol; PORT: the port
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Packets>("expected"); // the fields of each packet
    QTest::addColumn<QString>("channelField");
    QTest::addColumn<ChannelReader>("readChannels");

    // E1.31 runs over UDP without a port of its own; its dissector finds it by its identifier.
    // Two frames, then Term's three stream-terminated packets (options 64) with the last one.
    // No synchronization universe ("reserved" to this dissector): receivers would hold every
    // frame for a sync packet that never comes.
    QTest::newRow("E1.31") << "E131.out.so"
                           << Settings { { "Universe", "258" },
                                         { "Priority", "150" },
                                         { "SourceName", "Bühne links" } }
                           << QStringList { "--enable-heuristic",
                                            "acn",
                                            "-o",
                                            "acn.dmx_enable:TRUE",
                                            "-o",
                                            "acn.dmx_display_view:Decimal",
                                            "-o",
                                            "acn.dmx_display_zeros:TRUE",
                                            "-o",
                                            "acn.dmx_display_leading_zeros:TRUE" }
                           << QStringList { "acn.dmx.source_name", "acn.dmx.universe",
                                            "acn.dmx.priority",    "acn.dmx.reserved",
                                            "acn.dmx.seq_number",  "acn.dmx.options",
                                            "acn.dmx.start_code2", "acn.dmx.count" }
                           << Packets { { "Bühne links", "258", "150", "0", "0", "0", "0", "433" },
                                        { "Bühne links", "258", "150", "0", "1", "0", "0", "433" },
                                        { "Bühne links", "258", "150", "0", "2", "64", "0", "433" },
                                        { "Bühne links", "258", "150", "0", "3", "64", "0", "433" },
                                        { "Bühne links", "258", "150", "0", "4", "64", "0",
                                          "433" } }
                           << "acn.dmx.data" << ChannelReader(E131Slots);
    // Net 5, sub-net 3, universe 9: the 15-bit port address 0x0539.
    QTest::newRow("Art-Net") << "ArtNet.out.so"
                             << Settings { { "Net", "5" }, { "SubNet", "3" }, { "Universe", "9" } }
                             << QStringList { "-d", "udp.port==PORT,artnet", "-o",
                                              "dmx_chan.dmx_disp_chan_val_type:Decimal" }
                             << QStringList { "artnet.header.opcode", "artnet.header.protver",
                                              "artnet.output.sequence", "artnet.output.universe",
                                              "artnet.output.length" }
                             << Packets { { "0x5000", "14", "1", "1337", "432" },
                                          { "0x5000", "14", "2", "1337", "432" } }
                             << "dmx_chan.data_filter" << ChannelReader(ArtNetChannels);
}

void TestLedOutputsTshark::tsharkDecodesWhatIsSent()
{
    QFETCH(QString, file);
    QFETCH(Settings, settings);
    QFETCH(QStringList, options);
    QFETCH(QStringList, fields);
    QFETCH(Packets, expected);
    QFETCH(QString, channelField);
    QFETCH(ChannelReader, readChannels);
    StartLedOutput(m_folder, *m_settings, file, m_receiver->localPort(),
                   settings + Settings { { "LitColour", "#FF8000" } });

    const QList<LedFrame> frames { FrameWith({ { 1, 1 }, { 18, 1 }, { 1, 8 }, { 18, 8 } }),
                                   OnePixel(2, 1) };
    for (const LedFrame &frame : frames) {
        CurrentFrame = frame;
        OutputFrame(false, false);
    }
    StopPluginSlots();
    QList<QNetworkDatagram> sent; // until none comes for a while after the last one expected
    while (m_receiver->hasPendingDatagrams()
           || m_receiver->waitForReadyRead(sent.size() < expected.size() ? 2000 : 200))
        sent << m_receiver->receiveDatagram();
    QCOMPARE(sent.size(), expected.size());

    QTemporaryDir dir;
    const QString capture = dir.filePath("outputs.pcap");
    QFile captureFile(capture);
    QVERIFY(captureFile.open(QIODevice::WriteOnly));
    captureFile.write(CaptureOf(sent, m_receiver->localPort()));
    captureFile.close();
    options.replaceInStrings("PORT", QString::number(m_receiver->localPort()));
    if (qEnvironmentVariableIsSet("QPZ_SHOW_PACKETS"))
        qInfo().noquote() << RunTshark(capture,
                                       options + QStringList { "-V", "-O", "acn,artnet,dmx_chan" });

    const QList<QStringList> decoded
        = FieldsOf(capture, options,
                   fields + QStringList { channelField, "_ws.malformed", "_ws.expert.severity" });
    QCOMPARE(decoded.size(), expected.size());
    const QByteArray orange("\xFF\x80\x00", 3);
    for (int n = 0; n < decoded.size(); ++n) {
        const QStringList &packet = decoded[n];
        QCOMPARE(packet.size(), fields.size() + 3);
        QCOMPARE(packet.mid(0, fields.size()), expected[n]);
        const LedFrame &frame = frames[std::min<int>(n, frames.size() - 1)];
        QCOMPARE(readChannels(packet[fields.size()]), ChannelsOf(frame, orange));
        QCOMPARE(packet[fields.size() + 1], QString()); // not malformed
        for (const QString &severity : packet[fields.size() + 2].split(u';', Qt::SkipEmptyParts))
            QVERIFY2(severity.toUInt() < ExpertError, qPrintable(packet.join(u' ')));
    }
}

QTEST_MAIN(TestLedOutputsTshark)
#include "TestLedOutputsTshark.moc"
