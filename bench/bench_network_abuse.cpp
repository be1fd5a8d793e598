// The real program under hostile clients on loopback (each scenario with a player of its own):
//  remote_abuse_rss_mb             the player's peak resident memory while a thousand
//                                  remote-control clients connect at once, then 40 clients type
//                                  one byte a second and one sends a 100 MB line
//  remote_greeting_under_abuse_ms  the slowest of 20 new clients during the second phase, from
//                                  connecting to the whole greeting
//  udp_flood_rss_mb                peak resident memory while 20 garbage datagrams come with
//                                  every valid frame at the UDP input
//  udp_flood_valid_frames_pct      of those valid frames, the share seen at the UDP output
//  udp_flood_lost_pct              of those valid frames, the share neither seen at the output
//                                  nor superseded by a newer frame the input read with it
#include "RunningPlayer.h"

#include "FreePorts.h"
#include "config/ConfigRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QByteArray GreetingEnd = "Authentication required. Please log in via 'login <password>'.\r\n";

std::unique_ptr<QTcpSocket> Connect(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

// Milliseconds from connecting to the whole greeting; -1 when it does not come in time.
double GreetingMs(quint16 port, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    auto socket = Connect(port);
    QByteArray received;
    while (!received.endsWith(GreetingEnd) && clock.elapsed() < timeoutMs) {
        socket->waitForReadyRead(1);
        received += socket->readAll();
    }
    return received.endsWith(GreetingEnd) ? clock.nsecsElapsed() / 1e6 : -1;
}

// The player runs without its debug log; it is ready once its remote control greets.
bool WaitReady(quint16 port)
{
    QElapsedTimer clock;
    clock.start();
    while (GreetingMs(port, 500) < 0) {
        if (clock.elapsed() > 20000)
            return false;
        QTest::qWait(100);
    }
    return true;
}

std::unique_ptr<RunningPlayer> StartPlayer(quint16 inputPort, quint16 outputPort)
{
    SetDefaultConfig();
    Config.RemoteEnabled = true;
    Config.RemotePasswordRequired = true;
    Config.RemotePassword = QStringLiteral("Sesam");
    Config.InputMode = InputModeNames[1];
    Config.UDPInPort = inputPort;
    Config.ServerHost.clear();
    auto player = std::make_unique<RunningPlayer>();
    QString error;
    if (!player->Start({ "UDP.out.so" },
                       { { "Plugins/UDP.out.so/Active", "1" },
                         { "Plugins/UDP.out.so/Port", outputPort },
                         { "Plugins/UDP.out.so/Host", "127.0.0.1" } },
                       &error, RunningPlayer::Mode::Quiet)) {
        std::fprintf(stderr, "bench_network_abuse: %s\n", qPrintable(error));
        return nullptr;
    }
    if (!WaitReady(player->RemotePort())) {
        std::fprintf(stderr, "bench_network_abuse: the player did not get ready\n");
        return nullptr;
    }
    return player;
}

void RemoteAbuse(RunningPlayer &player)
{
    {
        std::vector<std::unique_ptr<QTcpSocket>> crowd;
        for (int k = 0; k < 1000; ++k)
            crowd.push_back(Connect(player.RemotePort()));
        QTest::qWait(3000);
    }
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int k = 0; k < 40; ++k)
        slow.push_back(Connect(player.RemotePort()));
    auto endless = Connect(player.RemotePort());
    const QByteArray chunk(1024 * 1024, 'x');
    qint64 sent = 0;
    double slowest = 0;
    for (int probe = 0; probe < 20; ++probe) {
        for (auto &client : slow)
            client->write(probe % 2 ? "o" : "n");
        QElapsedTimer second;
        second.start();
        while (second.elapsed() < 500) {
            if (sent < 100 * chunk.size() && endless->state() == QAbstractSocket::ConnectedState
                && endless->bytesToWrite() < chunk.size()) {
                endless->write(chunk);
                sent += chunk.size();
            }
            QTest::qWait(5);
        }
        const double ms = GreetingMs(player.RemotePort());
        slowest = ms < 0 ? 10000 : std::max(slowest, ms);
    }
    std::printf("remote_abuse_rss_mb: %.1f MB\n", player.PeakRssKb() / 1024.0);
    std::printf("remote_greeting_under_abuse_ms: %.1f ms\n", slowest);
}

// The frames the UDP input counted as superseded, from the remote control's "stats"; -1 when
// the answer does not come.
qint64 SupersededFrames(quint16 port)
{
    auto socket = Connect(port);
    QByteArray received;
    const auto receiveThrough = [&](const QByteArray &end) {
        QElapsedTimer clock;
        clock.start();
        while (!received.contains(end) && clock.elapsed() < 10000) {
            socket->waitForReadyRead(10);
            received += socket->readAll();
        }
        return received.contains(end);
    };
    if (!receiveThrough(GreetingEnd))
        return -1;
    // The remote control takes one line at a time from what arrives.
    socket->write("login Sesam\r\n");
    if (!receiveThrough("Authentication successful!"))
        return -1;
    socket->write("stats\r\n");
    const QByteArray label = "UDP input dropped: ";
    if (!receiveThrough(" superseded frames"))
        return -1;
    const qsizetype start = received.indexOf(label) + label.size();
    return received.mid(start, received.indexOf(' ', start) - start).toLongLong();
}

bool UdpFlood(RunningPlayer &player, quint16 inputPort, QUdpSocket &output)
{
    QUdpSocket sender;
    QRandomGenerator random(2323);
    const int frames = 2000;
    QSet<QByteArray> shown;
    const auto collect = [&] {
        while (output.hasPendingDatagrams())
            shown << output.receiveDatagram().data().mid(12, 16);
    };
    for (int number = 0; number < frames; ++number) {
        for (int k = 0; k < 20; ++k) {
            QByteArray garbage(random.bounded(1500), '\0');
            random.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);
            sender.writeDatagram(garbage, QHostAddress::LocalHost, inputPort);
        }
        QByteArray frame = QByteArray::fromHex("DEADBEEF0000000000120008") + QByteArray(144, 0);
        for (int bit = 0; bit < 16; ++bit)
            frame[12 + bit] = char((number >> bit) & 1);
        sender.writeDatagram(frame, QHostAddress::LocalHost, inputPort);
        // About 1,000 frames (and 20,000 garbage datagrams) a second.
        if (number % 10 == 0) {
            QTest::qWait(10);
            collect();
        }
    }
    QTest::qWait(1000);
    collect();
    std::printf("udp_flood_rss_mb: %.1f MB\n", player.PeakRssKb() / 1024.0);
    std::printf("udp_flood_valid_frames_pct: %.1f %%\n", 100.0 * shown.size() / frames);
    const qint64 superseded = SupersededFrames(player.RemotePort());
    if (superseded < 0) {
        std::fprintf(stderr, "bench_network_abuse: the remote control gave no stats\n");
        return false;
    }
    const qint64 lost = std::max<qint64>(0, frames - shown.size() - superseded);
    std::printf("udp_flood_lost_pct: %.1f %%\n", 100.0 * lost / frames);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!RaiseFileLimit(4096))
        std::fprintf(stderr, "bench_network_abuse: too few open files allowed\n");
    QUdpSocket output;
    output.bind(QHostAddress::LocalHost, 0);
    bool measured = false;
    if (auto player = StartPlayer(FreeUdpPort(), output.localPort())) {
        RemoteAbuse(*player);
        player->Stop();
        measured = true;
    }
    const quint16 inputPort = FreeUdpPort();
    if (auto player = StartPlayer(inputPort, output.localPort())) {
        measured = UdpFlood(*player, inputPort, output) && measured;
        player->Stop();
    } else {
        measured = false;
    }
    return measured ? 0 : 1;
}
