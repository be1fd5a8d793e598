// The network services under load, on loopback:
//  udp_in_fps             valid frames per second taken in by the UDP input and delivered to a
//                         recording plug-in while a movie plays ("UDP-Port" mode) and a sender
//                         sends 40,000 a second: what the input can take
//  udp_in_superseded_pct  the share of those frames not delivered: a batch read in one turn of
//                         the event loop delivers only its newest frame, by design
//  udp_in_latency_p99_ms  datagram sent to plug-in delivery while a movie plays, at 1,000 fps
//  remote_cmds_per_s      "noop" round trips per second over one remote-control connection

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "line/RemoteControl.h"
#include "movies/PlayMovie.h"
#include "net/UdpFrameInput.h"
#include "playback/PlaybackFlags.h"
#include "timing/Pacing.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Frames carry their sequence number in the first 32 pixels; pixel 32 marks them.
constexpr int MarkerPixel = 32;

QByteArray FramePacket(quint32 sequence)
{
    QByteArray packet = QByteArray::fromHex("DEADBEEF0000000000120008") + QByteArray(144, '\0');
    for (int bit = 0; bit < 32; ++bit)
        packet[12 + bit] = char((sequence >> bit) & 1);
    packet[12 + MarkerPixel] = 1;
    return packet;
}

// The recording plug-in of slot 1: the time each marked frame arrived, by sequence number.
class RecordingPlugin : public PluginSink
{
public:
    std::vector<double> ArrivedMs;
    int Delivered = 0;
    int Expected = 0;

    int UpperSlot() const override { return 1; }
    void OutputToDevice(int, const LedFrame &frame) override
    {
        if (!frame.IsLit((MarkerPixel % 18) + 1, MarkerPixel / 18 + 1))
            return;
        quint32 sequence = 0;
        for (int bit = 0; bit < 32; ++bit)
            sequence |= quint32(frame.IsLit(bit % 18 + 1, bit / 18 + 1)) << bit;
        if (sequence < ArrivedMs.size())
            ArrivedMs[sequence] = NowMs();
        if (++Delivered == Expected)
            AbortItem = true;
    }
};

struct UdpRun
{
    int NotDelivered = 0;
    double Fps = 0;
    double LatencyP99Ms = 0;
};

// Plays the movie while another thread sends count frames at rate per second.
UdpRun RunUdp(quint16 port, int rate, int count)
{
    RecordingPlugin plugin;
    plugin.ArrivedMs.assign(size_t(count), -1);
    plugin.Expected = count;
    SetPluginSink(&plugin);
    std::vector<double> sentMs(static_cast<size_t>(count));
    std::atomic<bool> done = false;

    std::thread sender([&] {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const double start = NowMs() + 200; // the movie is running by then
        for (int i = 0; i < count; ++i) {
            const double due = start + 1000.0 * i / rate;
            while (NowMs() < due) {
                if (due - NowMs() > 0.2)
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            const QByteArray packet = FramePacket(quint32(i));
            sendto(fd, packet.constData(), size_t(packet.size()), 0,
                   reinterpret_cast<const sockaddr *>(&to), sizeof to);
            // On loopback the datagram has arrived once the call returns.
            sentMs[size_t(i)] = NowMs();
        }
        close(fd);
        done = true;
    });

    AbortItem = false;
    // Ends when every frame arrived, or a while after the sender finished when some got lost.
    QTimer giveUp;
    double doneAtMs = 0;
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (!done)
            return;
        if (doneAtMs == 0)
            doneAtMs = NowMs();
        if (NowMs() - doneAtMs > 1000)
            AbortItem = true;
    });
    giveUp.start(100);
    PlayMovie(QStringLiteral("bench.qlm"), 0, 1'000'000);
    sender.join();
    SetPluginSink(nullptr);

    UdpRun run;
    std::vector<double> latencies;
    double first = 1e300, last = 0;
    for (int i = 0; i < count; ++i) {
        const double arrived = plugin.ArrivedMs[size_t(i)];
        if (arrived < 0) {
            ++run.NotDelivered;
            continue;
        }
        latencies.push_back(arrived - sentMs[size_t(i)]);
        first = std::min(first, sentMs[size_t(i)]);
        last = std::max(last, arrived);
    }
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        run.LatencyP99Ms = latencies[size_t(double(latencies.size() - 1) * 0.99)];
        std::fprintf(stderr, "latency p50 %.3f p90 %.3f p99 %.3f max %.3f\n",
                     latencies[latencies.size() / 2], latencies[latencies.size() * 9 / 10],
                     run.LatencyP99Ms, latencies.back());
        run.Fps = double(latencies.size()) / ((last - first) / 1000.0);
    }
    return run;
}

double RemoteRoundTrips()
{
    RemoteControl remote(RemoteActions {}, 0);
    if (!remote.Listen())
        return 0;
    const quint16 port = remote.ListeningPort();
    constexpr int RoundTrips = 20000;
    std::atomic<double> elapsedMs = 0;
    std::atomic<bool> done = false;
    std::thread client([&] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0) {
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, 1 /* TCP_NODELAY */, &on, sizeof on);
            char buffer[4096];
            const auto readThrough = [&](const char *ending) {
                std::string text;
                while (text.find(ending) == std::string::npos) {
                    const ssize_t n = read(fd, buffer, sizeof buffer);
                    if (n <= 0)
                        return;
                    text.append(buffer, size_t(n));
                }
            };
            readThrough("commands\r\n");
            const double start = NowMs();
            for (int i = 0; i < RoundTrips; ++i) {
                if (write(fd, "noop\r\n", 6) != 6)
                    break;
                readThrough("alive!\r\n");
            }
            elapsedMs = NowMs() - start;
        }
        close(fd);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    client.join();
    return elapsedMs > 0 ? RoundTrips / (elapsedMs / 1000.0) : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SetDefaultConfig();
    Config.PluginActive = { false, true };
    Config.InputMode = InputModeNames[1];

    QTemporaryDir folder;
    Config.MoviesDir = folder.path();
    QByteArray movie = "# name = Bench\n";
    for (int f = 0; f < 25; ++f) {
        movie += "@40\n";
        for (int row = 0; row < 8; ++row)
            movie += QByteArray(18, (f + row) % 2 ? '1' : '0') + '\n';
    }
    QFile file(folder.filePath(QStringLiteral("bench.qlm")));
    if (!file.open(QIODevice::WriteOnly) || file.write(movie) != movie.size())
        return 1;
    file.close();

    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const quint16 port = probe.localPort();
    probe.close();
    UdpFrameInput input;
    input.Bind(port);

    constexpr int FloodRate = 40000;
    const UdpRun flood = RunUdp(port, FloodRate, FloodRate * 2);
    std::printf("udp_in_fps: %.0f fps\n", flood.Fps);
    std::printf("udp_in_superseded_pct: %.1f %%\n", 100.0 * flood.NotDelivered / (FloodRate * 2));
    const UdpRun paced = RunUdp(port, 1000, 3000);
    std::printf("udp_in_latency_p99_ms: %.3f ms\n", paced.LatencyP99Ms);

    std::printf("remote_cmds_per_s: %.0f 1/s\n", RemoteRoundTrips());
    return 0;
}
