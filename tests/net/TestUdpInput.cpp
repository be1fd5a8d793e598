// The UDP frame input in-process: which datagrams become frames, where their pixels land, and
// the "Init" it sends itself when bound.
#include "../common/Recorders.h"
#include "FreePorts.h"
#include "net/UdpFrameInput.h"

#include <QUdpSocket>
#include <QtTest>

namespace {

// Pixel 0 (column 1, row 1) as 01, pixel 19 (column 2, row 2) as FF, pixel 143 (column 18,
// row 8) as 80; the free bytes carry a counter.
QByteArray Datagram(int size = UdpFrameInput::PacketSize)
{
    QByteArray bytes = QByteArray::fromHex("DEADBEEF12345678") + QByteArray::fromHex("00120008");
    QByteArray pixels(144, '\0');
    pixels[0] = '\x01';
    pixels[19] = '\xFF';
    pixels[143] = '\x80';
    bytes += pixels;
    return bytes + QByteArray(size - bytes.size(), '\x7F');
}

LedFrame Expected()
{
    LedFrame frame;
    frame.Set(1, 1, true);
    frame.Set(2, 2, true);
    frame.Set(18, 8, true);
    return frame;
}

} // namespace

class TestUdpInput : public QObject
{
    Q_OBJECT

private slots:
    void init() { SetDefaultConfigWithSimulation(); }

    void datagrams_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("shown");
        const QString udp = InputModeNames[1];
        QByteArray wrongMagic = Datagram();
        wrongMagic[3] = '\xEE';
        QByteArray swapped = Datagram();
        swapped.replace(8, 4, QByteArray::fromHex("00080012"));
        QTest::newRow("frame") << udp << Datagram() << true;
        QTest::newRow("200 bytes") << udp << Datagram(200) << true;
        QTest::newRow("internal generator") << InputModeNames[0] << Datagram() << false;
        QTest::newRow("short") << udp << Datagram().left(155) << false;
        QTest::newRow("wrong magic") << udp << wrongMagic << false;
        QTest::newRow("rows and columns swapped") << udp << swapped << false;
    }
    void datagrams()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, datagram);
        QFETCH(bool, shown);
        Config.InputMode = mode;
        RecordingLog log;
        RecordingSimulation simulation;
        UdpFrameInput input;
        const quint16 port = FreeUdpPort();
        input.Bind(port);
        // Its own "Init" arrives first and changes nothing.
        QTRY_VERIFY(log.Lines.contains("Recv: Init"));
        QVERIFY(simulation.Frames.empty());

        QUdpSocket sender;
        sender.writeDatagram(datagram, QHostAddress::LocalHost, port);
        QTRY_COMPARE(log.Lines.filter("Recv: ").size(), 2);
        QCOMPARE(simulation.Frames.size(), size_t(shown));
        if (shown)
            QVERIFY(simulation.Frames[0] == Expected());
        // Delivered and cleared, as every ordinary delivery.
        QVERIFY(CurrentFrame == LedFrame());
    }
};

QTEST_GUILESS_MAIN(TestUdpInput)
#include "TestUdpInput.moc"
