// The running player switched between input modes through its line remote control: its LED
// protocol endpoints open when "UDP-Port" is chosen, show what arrives there, and close again
// with the other mode, as the settings store says.
#include "RemoteClient.h"

#include "RunningPlayer.h"

#include "FreePorts.h"
#include "config/ConfigRecord.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

namespace {


// Whether any socket of this machine is bound to the UDP port (IPv4).
bool UdpPortBound(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    table.readLine(); // the heading
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() > 1 && fields[1].endsWith(local))
            return true;
    }
    return false;
}

// A DDP frame in one packet with push: the first pixel lit, all others dark.
QByteArray DdpFrame()
{
    QByteArray channels(432, '\0');
    channels[0] = char(255);
    return QByteArray::fromHex("410101010000000001B0") + channels;
}

} // namespace

class TestLedInputModeSwitch : public QObject
{
    Q_OBJECT

private slots:
    void switchingTheModeOpensAndClosesTheEndpoints()
    {
        QUdpSocket output; // where the player's UDP output sends its frames
        QVERIFY(output.bind(QHostAddress::LocalHost, 0));
        const quint16 ddpPort = FreeUdpPort();
        SetDefaultConfig();
        Config.RemoteEnabled = true;
        Config.RemotePasswordRequired = false;
        Config.InputMode = InputModeNames[0];
        Config.UDPInPort = FreeUdpPort();
        Config.ServerHost.clear(); // no display server
        const QVariantMap settings = { { "Plugins/UDP.out.so/Active", "1" },
                                       { "Plugins/UDP.out.so/Port", output.localPort() },
                                       { "Plugins/UDP.out.so/Host", "127.0.0.1" },
                                       { "QPZ/LedInput/DDP", "1" },
                                       { "QPZ/LedInput/DDPPort", ddpPort } };
        RunningPlayer player;
        QString error;
        QVERIFY2(player.Start({ "UDP.out.so" }, settings, &error), qPrintable(error));
        QVERIFY(!UdpPortBound(ddpPort));

        RemoteClient client(player.RemotePort());
        client.ReceiveThrough("commands\r\n");
        QCOMPARE(client.Ask("setinputmode 1"), "Inputmode is now 'UDP-Port'\r\n");
        QTRY_VERIFY(UdpPortBound(ddpPort));
        QUdpSocket sender;
        sender.writeDatagram(DdpFrame(), QHostAddress::LocalHost, ddpPort);
        // The UDP output's packet: 12 bytes of header, then the pixels row by row, lit ones
        // not 0.
        const auto firstPixelOnly = [](const QByteArray &packet) {
            return packet.size() == 156 && packet[12] != 0 && packet.mid(13).count('\0') == 143;
        };
        bool shown = false; // the check runs once more after it first holds
        QTRY_VERIFY([&] {
            while (output.hasPendingDatagrams())
                shown = firstPixelOnly(output.receiveDatagram().data()) || shown;
            return shown;
        }());

        QCOMPARE(client.Ask("setinputmode 0"), "Inputmode is now 'Internem Generator'\r\n");
        QTRY_VERIFY(!UdpPortBound(ddpPort));
        QVERIFY(player.Stop());
    }
};

QTEST_GUILESS_MAIN(TestLedInputModeSwitch)
#include "TestLedInputModeSwitch.moc"
