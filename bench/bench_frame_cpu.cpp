// The cost of a frame: a 20 fps movie played headless into the UDP output plug-in, aimed at a
// receiver on loopback, three times; printed is the median of the GUI thread's CPU time per
// frame the receiver got:
//  frame_cpu_us         the pacing thread set up as the player does (real-time priority when
//                       granted)
//  frame_cpu_floor_us   what the same machine charges for the physical minimum of a frame, timed
//                       beside each run: a bare loop that sleeps on the deadline timer and sends
//                       one datagram of a frame's size, with no event loop and no player
// "--seconds N" shortens each run (default 30); "--suffix TEXT" appends TEXT to the figure's
// name (for a second run without privileges).

#include "api/PluginSettingsSection.h"
#include "api/PluginSlots.h"
#include "config/ConfigRecord.h"
#include "config/SettingsStore.h"
#include "display/modQuarnoleds.h"
#include "log/UserMessages.h"
#include "movies/PlayMovie.h"
#include "platform/PacingPriority.h"
#include "timing/DeadlineTimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int FrameMs = 50;
constexpr int Runs = 3;

double ThreadCpuUs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Counts the datagrams that reach a loopback port, on a thread of its own.
class DatagramCounter
{
public:
    DatagramCounter()
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(m_socket, reinterpret_cast<sockaddr *>(&address), length);
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        const timeval wake { 0, 100000 };
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
        m_thread = std::jthread([this](std::stop_token stop) {
            char buffer[2048];
            while (!stop.stop_requested()) {
                if (recv(m_socket, buffer, sizeof buffer, 0) > 0)
                    ++m_count;
            }
        });
    }
    ~DatagramCounter()
    {
        m_thread = {};
        close(m_socket);
    }
    quint16 Port() const { return m_port; }
    long Count() const { return m_count; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
    std::atomic<long> m_count = 0;
    std::jthread m_thread;
};

// The floor's CPU time per frame for the given number of frames at FrameMs.
double FloorCpuUs(int frames, quint16 port)
{
    const auto timer = DeadlineTimer::Create();
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    if (!timer || sender < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const char frame[156] = {};
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    qint64 deadlineNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    const double cpuBefore = ThreadCpuUs();
    for (int f = 0; f < frames; ++f) {
        deadlineNs += qint64(FrameMs) * 1000000;
        timer->Arm(deadlineNs);
        timer->SleepUntilExpiry();
        sendto(sender, frame, sizeof frame, 0, reinterpret_cast<sockaddr *>(&address),
               sizeof address);
    }
    const double cpu = ThreadCpuUs() - cpuBefore;
    close(sender);
    return cpu / frames;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool WriteMovie(const QString &path, int frames)
{
    QByteArray movie = "# name = Frame cost\n";
    for (int f = 0; f < frames; ++f) {
        movie += '@' + QByteArray::number(FrameMs) + '\n';
        for (int row = 0; row < 8; ++row)
            movie += QByteArray(18, (f + row) % 3 ? '0' : '1') + '\n';
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(movie) == movie.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const auto option = [&arguments](const char *name) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
    };
    const QByteArray suffix = option("--suffix").toUtf8();
    const int seconds
        = std::max(1, option("--seconds").isEmpty() ? 30 : option("--seconds").toInt());

    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));
    SetDefaultConfig();
    Config.MoviesDir = dir.path();
    if (!WriteMovie(dir.filePath(QStringLiteral("cost.qlm")), seconds * 1000 / FrameMs))
        return 1;

    DatagramCounter receiver;
    SettingsStore(AppTitle).SaveSetting(PluginSettingsSection("UDP.out.so"), "Port",
                                        QString::number(receiver.Port()));
    const QString program = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    QFile::copy(QStringLiteral(QPZ_BIN_DIR "/UDP.out.so"), program + QStringLiteral("/UDP.out.so"));
    StartPluginSlots(program);
    // No simulation: a headless player shows nothing on screen.
    Config.PluginActive = QList<bool>(Plugins.size(), true);
    Config.PluginActive[0] = false;
    if (Plugins.size() < 2) {
        std::fputs("bench_frame_cpu: the UDP output plug-in was not found\n", stderr);
        return 1;
    }
    const PacingPriority priority = RequestPacingPriority(true);

    std::vector<double> perFrame;
    std::vector<double> floorPerFrame;
    for (int run = 0; run < Runs; ++run) {
        const long framesBefore = receiver.Count();
        const double cpuBefore = ThreadCpuUs();
        PlayMovie(QStringLiteral("cost.qlm"), 0, 1);
        const double cpu = ThreadCpuUs() - cpuBefore;
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the last datagrams
        const long frames = receiver.Count() - framesBefore;
        if (frames <= 0)
            return 1;
        perFrame.push_back(cpu / double(frames));
        floorPerFrame.push_back(FloorCpuUs(int(frames), receiver.Port()));
        std::fprintf(stderr, "frame cost run %d: %ld frames, %.1f us each, floor %.1f us\n",
                     run + 1, frames, perFrame.back(), floorPerFrame.back());
    }
    StopPluginSlots();
    std::printf("frame_cpu_us%s: %.1f us\n", suffix.constData(), Median(perFrame));
    std::printf("frame_cpu_floor_us%s: %.1f us\n", suffix.constData(), Median(floorPerFrame));
    std::printf("frame_cpu_scheduling%s: %s\n", suffix.constData(),
                qPrintable(priority.Description));
    return 0;
}
