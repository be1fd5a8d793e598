// The import of pictures and clips: frames a second of a 640 x 360 H.264 clip (decoded, scaled
// to the display and lit), the time for a 100-frame 256 x 256 GIF, and the peak memory of a
// 10-minute clip's import, measured in a process of its own. The media are made by the ffmpeg
// program and ImageMagick's convert.
#include "import/ClipReader.h"
#include "import/ImportSources.h"
#include "import/MovieBuilder.h"
#include "timing/Pacing.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 3;

bool Make(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    if (tool.waitForFinished(600'000) && tool.exitStatus() == QProcess::NormalExit
        && tool.exitCode() == 0)
        return true;
    std::fprintf(stderr, "%s failed\n", qPrintable(program));
    return false;
}

// A moving test picture as H.264 at a low bit rate; the decoder still has every pixel to make.
bool MakeClip(const QString &path, int seconds)
{
    return Make("ffmpeg",
                { "-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc=size=640x360:rate=25:duration=%1").arg(seconds), "-c:v",
                  "libx264", "-preset", "ultrafast", "-b:v", "150k", "-pix_fmt", "yuv420p",
                  path });
}

// The whole import of a file into movie frames; their number, 0 when it failed.
size_t Import(const QString &path, size_t *sourceFrames = nullptr)
{
    const ImportOptions options;
    QString error;
    const std::unique_ptr<FrameSource> source = OpenImportFile(path, options, &error);
    GreyClip clip;
    if (!source || !ReadClip(*source, options.Fit, &clip, &error)) {
        std::fprintf(stderr, "import of %s failed: %s\n", qPrintable(path), qPrintable(error));
        return 0;
    }
    if (sourceFrames)
        *sourceFrames = clip.Frames.size();
    return BuildMovie(clip, options).Frames.size();
}

// The process's own peak resident memory, in MiB.
double PeakRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // "--peak-rss CLIP": imports the clip and prints nothing but the peak memory.
    if (argc == 3 && qstrcmp(argv[1], "--peak-rss") == 0) {
        QCoreApplication app(argc, argv);
        if (Import(QString::fromLocal8Bit(argv[2])) == 0)
            return 1;
        std::printf("%.1f\n", PeakRssMiB());
        return 0;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;

    const QString clip = folder.filePath("clip.mp4");
    if (!MakeClip(clip, 60))
        return 1;
    double bestFps = 0;
    for (int run = 0; run < Runs; ++run) {
        size_t frames = 0;
        const double start = NowMs();
        if (Import(clip, &frames) == 0)
            return 1;
        bestFps = std::max(bestFps, double(frames) * 1000 / (NowMs() - start));
    }
    std::printf("import_video_fps: %.0f frames/s\n", bestFps);

    // A disc moving over a gradient: every frame differs and has its own palette of greys.
    const QString gif = folder.filePath("anim.gif");
    QStringList frames = { "-delay", "4" };
    for (int f = 0; f < 100; ++f)
        frames << "(" << "-size" << "256x256" << "gradient:gray10-gray90" << "-fill" << "white"
               << "-draw"
               << QStringLiteral("circle %1,128 %2,128").arg(28 + 2 * f).arg(48 + 2 * f) << ")";
    if (!Make("convert", frames << "-loop" << "0" << gif))
        return 1;
    double bestGifMs = 1e9;
    for (int run = 0; run < Runs; ++run) {
        const double start = NowMs();
        if (Import(gif) == 0)
            return 1;
        bestGifMs = std::min(bestGifMs, NowMs() - start);
    }
    std::printf("import_gif_ms: %.0f ms\n", bestGifMs);

    const QString longClip = folder.filePath("long.mp4");
    if (!MakeClip(longClip, 600))
        return 1;
    QProcess measured;
    measured.start(QCoreApplication::applicationFilePath(), { "--peak-rss", longClip });
    if (!measured.waitForFinished(600'000) || measured.exitCode() != 0)
        return 1;
    std::printf("import_peak_rss_mb: %.0f MiB\n", measured.readAllStandardOutput().toDouble());
    return 0;
}
