// Plays a 1,000-frame movie of 20 ms frames to a recording simulation and prints how evenly
// the frames were delivered and how close the whole movie came to 20 s: once while two
// busy-loop processes of its own keep both cores busy, compared with a plain repeating precise
// timer of the same period under the same load, and once on the idle machine. The pacing
// thread asks for real-time priority as the player does; the scheduling it got is printed.
// "--suffix TEXT" appends TEXT to every figure's name (for a second run without privileges).

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "movies/PlayMovie.h"
#include "platform/PacingPriority.h"
#include "timing/Pacing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FrameCount = 1000;
constexpr int FrameMs = 20;
constexpr int BusyLoops = 2;

class TimingSink : public SimulationSink
{
public:
    bool IsShowing() const override { return true; }
    void ShowFrame(const LedFrame &) override { Times.push_back(NowMs()); }
    std::vector<double> Times;
};

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    return values[index];
}

std::vector<double> IntervalErrors(const std::vector<double> &times)
{
    std::vector<double> errors;
    for (size_t i = 1; i < times.size(); ++i)
        errors.push_back(std::abs(times[i] - times[i - 1] - FrameMs));
    return errors;
}

// Processes that do nothing but spin, at ordinary priority; they die with the benchmark.
std::vector<pid_t> StartBusyLoops()
{
    std::vector<pid_t> loops;
    for (int i = 0; i < BusyLoops; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            std::atomic<unsigned> spin { 0 };
            for (;;)
                spin.fetch_add(1, std::memory_order_relaxed);
        }
        if (child > 0)
            loops.push_back(child);
    }
    return loops;
}

void StopBusyLoops(const std::vector<pid_t> &loops)
{
    for (const pid_t loop : loops)
        kill(loop, SIGKILL);
    for (const pid_t loop : loops)
        waitpid(loop, nullptr, 0);
}

std::vector<double> NaiveTimerTimes()
{
    std::vector<double> times;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        times.push_back(NowMs());
        if (times.size() == size_t(FrameCount))
            loop.quit();
    });
    timer.start(FrameMs);
    loop.exec();
    return times;
}

// The frame times of the movie, and the time the last frame had been shown in full.
std::vector<double> PlayTimingMovie(double *end)
{
    TimingSink sink;
    SetSimulationSink(&sink);
    PlayMovie(QStringLiteral("timing.qlm"), 0, 1);
    *end = NowMs();
    SetSimulationSink(nullptr);
    return sink.Times;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype suffixAt = arguments.indexOf(QStringLiteral("--suffix"));
    const QByteArray suffix
        = suffixAt >= 0 && suffixAt + 1 < arguments.size() ? arguments[suffixAt + 1].toUtf8() : "";
    const auto print = [&suffix](const char *name, double value) {
        std::printf("%s%s: %.3f ms\n", name, suffix.constData(), value);
    };
    SetDefaultConfig();
    Config.PluginActive[0] = true;

    QTemporaryDir folder;
    Config.MoviesDir = folder.path();
    QByteArray movie = "# name = Timing\n";
    for (int f = 0; f < FrameCount; ++f) {
        movie += '@' + QByteArray::number(FrameMs) + '\n';
        for (int row = 0; row < 8; ++row)
            movie += QByteArray(18, (f + row) % 2 ? '1' : '0') + '\n';
    }
    QFile file(folder.filePath(QStringLiteral("timing.qlm")));
    if (!file.open(QIODevice::WriteOnly) || file.write(movie) != movie.size())
        return 1;
    file.close();

    // Under load: first the plain timer on an ordinary thread, then the pacing as the player
    // sets it up.
    const std::vector<pid_t> busyLoops = StartBusyLoops();
    const std::vector<double> naive = NaiveTimerTimes();
    const PacingPriority priority = RequestPacingPriority(true);
    double loadedEnd = 0;
    const std::vector<double> loaded = PlayTimingMovie(&loadedEnd);
    StopBusyLoops(busyLoops);

    double end = 0;
    const std::vector<double> idle = PlayTimingMovie(&end);
    if (idle.size() != size_t(FrameCount) || loaded.size() != size_t(FrameCount))
        return 1;
    const std::vector<double> errors = IntervalErrors(idle);
    // The movie lasts from its first delivery until its last frame has been shown.
    const double total = end - idle.front();

    print("frame_interval_error_median_ms", Percentile(errors, 0.5));
    print("frame_interval_error_p99_ms", Percentile(errors, 0.99));
    print("movie_total_error_ms", std::abs(total - FrameCount * FrameMs));
    std::printf("frame_pacing_scheduling%s: %s\n", suffix.constData(),
                qPrintable(priority.Description));
    print("frame_interval_error_p99_loaded_ms", Percentile(IntervalErrors(loaded), 0.99));
    print("naive_timer_p99_loaded_ms", Percentile(IntervalErrors(naive), 0.99));
    return 0;
}
