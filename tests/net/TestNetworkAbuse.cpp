// The real program under hostile clients on loopback: a thousand remote-control clients at
// once, an endless line, clients that type one byte a second, and a flood of garbage
// datagrams among valid frames at the UDP input. The player must stay responsive, keep its
// memory bounded and keep showing the valid frames (seen at its UDP output).
#include "RemoteClient.h"

#include "RunningPlayer.h"

#include "config/ConfigRecord.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSet>
#include <QUdpSocket>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

constexpr int MaxConnections = 64; // the player's cap
// Generous: what the player may grow by during one abuse, far below what buffering a whole
// 100 MB line would take.
constexpr qint64 RssGrowthBoundKb = 80 * 1024;
const QByteArray TooMany = "Too many connections, please try again later.\r\n";

// A frame whose first 16 pixels carry its number, so each one is told apart at the output.
QByteArray Frame(quint16 number)
{
    QByteArray packet = QByteArray::fromHex("DEADBEEF0000000000120008") + QByteArray(144, '\0');
    for (int bit = 0; bit < 16; ++bit)
        packet[12 + bit] = char((number >> bit) & 1);
    packet[12 + 143] = 1;
    return packet;
}

int NumberOf(const QByteArray &output)
{
    int number = 0;
    for (int bit = 0; bit < 16; ++bit)
        number |= (output.at(12 + bit) != 0) << bit;
    return number;
}

} // namespace

class TestNetworkAbuse : public QObject
{
    Q_OBJECT

private:
    RunningPlayer m_player;
    QUdpSocket m_output; // where the player's UDP output sends to
    quint16 m_inputPort = 0;

    // A new client gets the full greeting and an answer.
    void CheckResponsive()
    {
        RemoteClient client(m_player.RemotePort());
        const QByteArray greeting = client.ReceiveThrough(LoginRequest);
        QVERIFY2(greeting.endsWith("commands\r\n" + LoginRequest), greeting);
        QCOMPARE(client.Ask("noop"), "Keeping connection alive!\r\n");
    }

private slots:
    void initTestCase()
    {
        // The thousand clients and the player's side of them (which inherits the limit).
        QVERIFY(RaiseFileLimit(4096));
        QVERIFY(m_output.bind(QHostAddress::LocalHost, 0));
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
        m_inputPort = probe.localPort();
        probe.close();

        SetDefaultConfig();
        Config.RemoteEnabled = true;
        Config.RemotePasswordRequired = true;
        Config.RemotePassword = QStringLiteral("Sesam");
        Config.InputMode = InputModeNames[1];
        Config.UDPInPort = m_inputPort;
        Config.ServerHost.clear(); // no display server
        // The input keeps the display between the tests' floods, so only their frames reach
        // the output.
        const QVariantMap output = { { "Plugins/UDP.out.so/Active", "1" },
                                     { "Plugins/UDP.out.so/Port", m_output.localPort() },
                                     { "Plugins/UDP.out.so/Host", "127.0.0.1" },
                                     { "QPZ/LedInput/TakeoverTimeoutMs", "0" } };
        QString error;
        QVERIFY2(m_player.Start({ "UDP.out.so" }, output, &error), qPrintable(error));
        QVERIFY(m_player.LogLines().contains("Binding remote control interface"));
    }

    void cleanupTestCase() { QVERIFY(m_player.Stop()); }

    // A thousand clients at once: the first 64 are greeted, every other one is told so and
    // closed, and once they are gone a new client is served.
    void thousandClientsAtOnce()
    {
        const qint64 rssBefore = m_player.PeakRssKb();
        std::vector<std::unique_ptr<RemoteClient>> clients;
        for (int k = 0; k < 1000; ++k)
            clients.push_back(std::make_unique<RemoteClient>(m_player.RemotePort()));
        int greeted = 0;
        int refused = 0;
        std::vector<QByteArray> received(clients.size());
        QMap<QByteArray, int> others; // what the clients neither greeted nor refused got
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                greeted = refused = 0;
                others.clear();
                for (size_t k = 0; k < clients.size(); ++k) {
                    received[k] += clients[k]->Pending();
                    const bool closed
                        = clients[k]->Socket().state() == QAbstractSocket::UnconnectedState;
                    if (received[k].contains(LoginRequest))
                        ++greeted;
                    else if (received[k] == TooMany && closed)
                        ++refused;
                    else
                        ++others[received[k] + (closed ? " (closed)" : "")];
                }
                return greeted + refused == int(clients.size());
            }(),
            qPrintable(QStringLiteral("greeted %1, refused %2, others %3")
                           .arg(greeted)
                           .arg(refused)
                           .arg(QDebug::toString(others))),
            60000);
        QCOMPARE(greeted, MaxConnections);
        clients.clear();
        CheckResponsive();
        QVERIFY2(m_player.PeakRssKb() - rssBefore < RssGrowthBoundKb,
                 qPrintable(QString::number(m_player.PeakRssKb() - rssBefore)));
    }

    // A line of 100 MB without a line feed, and clients that type one byte a second: the
    // endless line is cut off, the slow clients are served in the end, and a new client is
    // greeted and answered meanwhile.
    void endlessLineAndSlowClients()
    {
        const qint64 rssBefore = m_player.PeakRssKb();
        std::vector<std::unique_ptr<RemoteClient>> slow;
        for (int k = 0; k < 20; ++k) {
            slow.push_back(std::make_unique<RemoteClient>(m_player.RemotePort()));
            slow.back()->ReceiveThrough(LoginRequest);
        }
        RemoteClient endless(m_player.RemotePort());
        endless.ReceiveThrough(LoginRequest);
        const QByteArray chunk(1024 * 1024, 'x');
        qint64 sent = 0;
        const QByteArray typed = "noop\r\n";
        for (int key = 0; key < typed.size(); ++key) {
            for (auto &client : slow)
                client->Say(typed.mid(key, 1));
            // Keeps writing the line for this second, as long as the player takes it.
            QDeadlineTimer second(1000);
            while (!second.hasExpired()) {
                if (sent < 100 * chunk.size()
                    && endless.Socket().state() == QAbstractSocket::ConnectedState
                    && endless.Socket().bytesToWrite() < chunk.size()) {
                    endless.Socket().write(chunk);
                    sent += chunk.size();
                }
                QTest::qWait(10);
            }
            CheckResponsive();
        }
        // The player ends the connection long before the whole line is through. Its last
        // words may be lost: closing a socket with unread input resets the connection.
        QVERIFY(endless.WaitClosed());
        QVERIFY(sent < 100 * chunk.size());
        const QByteArray lastWords = endless.Pending();
        QVERIFY2(QByteArray("Line too long, closing connection.\r\n").startsWith(lastWords),
                 lastWords);
        for (auto &client : slow)
            QCOMPARE(client->ReceiveThrough("\r\n"), "Keeping connection alive!\r\n");
        QVERIFY2(m_player.PeakRssKb() - rssBefore < RssGrowthBoundKb,
                 qPrintable(QString::number(m_player.PeakRssKb() - rssBefore)));
    }

    // Garbage datagrams of every size, some starting like a frame, among numbered valid
    // frames: the frames come out of the UDP output, the garbage does not.
    void garbageFloodAmongFrames()
    {
        const qint64 rssBefore = m_player.PeakRssKb();
        QUdpSocket sender;
        QRandomGenerator random(2323);
        const int frames = 200;
        for (int number = 1; number <= frames; ++number) {
            for (int k = 0; k < 20; ++k) {
                QByteArray garbage(random.bounded(1500), '\0');
                random.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);
                // A frame that ends one byte short or earlier.
                if (k % 4 == 0)
                    garbage = (Frame(0).left(random.bounded(156)) + garbage).left(155);
                sender.writeDatagram(garbage, QHostAddress::LocalHost, m_inputPort);
            }
            sender.writeDatagram(Frame(quint16(number)), QHostAddress::LocalHost, m_inputPort);
            if (number % 20 == 0)
                QTest::qWait(5);
        }
        // The last frame, sent once the flood is over, must come out.
        const quint16 last = frames + 1;
        QSet<int> shown;
        int foreign = 0; // outputs that are none of the frames sent
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                sender.writeDatagram(Frame(last), QHostAddress::LocalHost, m_inputPort);
                while (m_output.hasPendingDatagrams()) {
                    const QByteArray output = m_output.receiveDatagram().data();
                    if (output.size() == 156 && output.at(12 + 143) == 1)
                        shown << NumberOf(output);
                    else
                        ++foreign;
                }
                return shown.contains(last);
            }(),
            20000);
        QCOMPARE(foreign, 0);
        QVERIFY(shown.size() > 1); // frames of the flood came through as well
        CheckResponsive();
        QVERIFY2(m_player.PeakRssKb() - rssBefore < RssGrowthBoundKb,
                 qPrintable(QString::number(m_player.PeakRssKb() - rssBefore)));
    }
};

QTEST_GUILESS_MAIN(TestNetworkAbuse)
#include "TestNetworkAbuse.moc"
