// How many E1.31 and DDP frames per second the UDP input takes over loopback without losing
// one. A sender thread sends the LED outputs' packets as fast as the input takes them: it keeps
// at most a window of frames in flight (sent but not yet taken), small enough that the socket's
// receive buffer never overflows, so every frame sent must arrive. A frame is taken when it is
// shown or superseded by a newer one read in the same batch (the input shows only the newest);
// loss is what was never taken.

#include "FreePorts.h"
#include "LedNet/LedPackets.h"
#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "net/UdpFrameInput.h"
#include "timing/FrameTimingReport.h"
#include "timing/Pacing.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// The colour of a lit LED in the packets sent.
constexpr QRgb Lit = qRgb(255, 255, 255);

constexpr int Window = 32; // frames in flight
constexpr double RunMs = 2000;

class CountingSimulation : public SimulationSink
{
public:
    bool IsShowing() const override { return true; }
    // The frames a batch superseded are counted just before its newest is shown.
    void ShowFrame(const LedFrame &) override
    {
        ++m_shown;
        Taken.store(m_shown + (long long)(DroppedUdpFrames() - m_droppedBefore),
                    std::memory_order_release);
    }
    std::atomic<long long> Taken { 0 };

private:
    long long m_shown = 0;
    const quint64 m_droppedBefore = DroppedUdpFrames();
};

using PacketBuilder = std::function<void(const LedFrame &, quint8 sequence, QByteArray &)>;

// Sends for RunMs, then waits until the last frame is shown or a second has passed.
void Measure(const char *name, quint16 port, const PacketBuilder &build)
{
    CountingSimulation simulation;
    SetSimulationSink(&simulation);
    std::atomic<long long> sent { 0 };
    std::atomic<bool> done { false };
    std::thread sender([&] {
        QUdpSocket socket;
        QByteArray packet;
        LedFrame frame;
        const double start = NowMs();
        while (NowMs() - start < RunMs) {
            if (sent.load() - simulation.Taken.load(std::memory_order_acquire) >= Window) {
                std::this_thread::yield();
                continue;
            }
            frame.Pixel[size_t(20 + sent.load() % 150)] ^= LedTrue;
            build(frame, quint8(sent.load()), packet);
            socket.writeDatagram(packet, QHostAddress::LocalHost, port);
            sent.fetch_add(1);
        }
        done = true;
    });
    const double start = NowMs();
    double end = 0;
    while (!done || (simulation.Taken < sent && NowMs() - end < 1000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (done && end == 0)
            end = NowMs();
    }
    sender.join();
    const double seconds = (NowMs() - start) / 1000.0;
    const long long taken = simulation.Taken;
    std::printf("%s_in_fps: %.0f frames/s\n", name, double(taken) / seconds);
    std::printf("%s_in_loss: %lld frames of %lld\n", name, sent - taken, sent.load());
    SetSimulationSink(nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    SetDefaultConfig();
    Config.PluginActive[0] = true;
    Config.InputMode = InputModeNames[1];

    UdpFrameInput input;
    LedInputSettings settings;
    settings.Ddp = settings.E131 = true;
    settings.DdpPort = FreeUdpPort();
    settings.E131Port = FreeUdpPort();
    settings.E131Multicast = false; // loopback only
    input.ApplyLedInputSettings(settings);

    Measure("e131", settings.E131Port,
            [](const LedFrame &frame, quint8 sequence, QByteArray &packet) {
                E131Header header;
                header.Sequence = sequence;
                BuildE131Packet(frame, Lit, header, packet);
            });
    Measure("ddp", settings.DdpPort,
            [](const LedFrame &frame, quint8 sequence, QByteArray &packet) {
                BuildDdpPacket(frame, Lit, quint8(sequence % 15 + 1), packet);
            });
    return 0;
}
