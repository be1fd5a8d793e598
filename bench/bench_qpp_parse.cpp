// Loads playlists as large as the reader accepts, in the shapes a hostile or an unusually big
// file takes, and prints the slowest reading speed and the largest memory peak per megabyte
// of file. Each shape's own figures go to standard error.

#include "playlists/IniDocument.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"
#include "timing/Pacing.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr qint64 CapBytes = IniDocument::MaxFileSize;
constexpr double MiB = 1024.0 * 1024.0;

// A kernel figure of this process from /proc/self/status, in MiB.
double StatusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Lets VmHWM start again from the current resident size.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A file of exactly the cap, made of the generated pieces.
bool WriteShape(const QString &path, const std::function<QByteArray(int)> &piece)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    qint64 written = 0;
    for (int i = 0; written < CapBytes; ++i) {
        const QByteArray bytes = piece(i).left(int(CapBytes - written));
        written += file.write(bytes);
    }
    return true;
}

QByteArray RealEntry(int number)
{
    // The longest values an editor writes: a scroll text of a thousand characters.
    return "[Entry" + QByteArray::number(number)
        + "]\r\nChecked=-1\r\nDescription=(Scrolltext: " + QByteArray::number(number)
        + ")\r\nDuration=-\r\nRepitions=-\r\nBoost=-\r\n" + "Transition=[Kein]\r\nFilename=[scroll|"
        + QByteArray(1000, 'a' + number % 26) + "|R->L|165|QPZ, 6pt, N]\r\n\r\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.qpp"));

    const QByteArray general = "[General]\r\nEditor=QPZ\r\nRepeat=1\r\nShuffle=0\r\nEntryCount="
        + QByteArray::number(MaxPlaylistEntries) + "\r\n\r\n";
    struct Shape
    {
        const char *name;
        std::function<QByteArray(int)> piece;
    };
    // Each shape opens with the section "General", without which a file is refused unread.
    const Shape shapes[] = {
        { "blank lines", [&](int i) { return i == 0 ? general : QByteArray("\n"); } },
        { "section headers",
          [&](int i) {
              return i == 0 ? general : "[Entry" + QByteArray::number(i % 20000 + 1) + "]\n";
          } },
        { "key lines",
          [&](int i) { return i == 0 ? general + "[Entry1]\n" : QByteArray("Description=x\n"); } },
        { "10000 long entries",
          [&](int i) {
              if (i == 0)
                  return general;
              return i <= MaxPlaylistEntries ? RealEntry(i) : QByteArray(";\r\n");
          } },
    };

    double slowestMbPerS = 0;
    double largestPeakPerMb = 0;
    for (const Shape &shape : shapes) {
        if (!WriteShape(path, shape.piece)) {
            std::fprintf(stderr, "bench_qpp_parse: cannot write %s\n", qPrintable(path));
            return 1;
        }
        double bestMbPerS = 0;
        double peakPerMb = 0;
        for (int run = 0; run < 3; ++run) {
            PlaylistModel playlist;
            ResetPeak();
            const double before = StatusMiB("VmRSS:");
            const double start = NowMs();
            QString error;
            if (!LoadPlaylist(playlist, path, &error)) {
                std::fprintf(stderr, "bench_qpp_parse: the shape \"%s\" was not loaded: %s\n",
                             shape.name, qPrintable(error));
                return 1;
            }
            const double seconds = (NowMs() - start) / 1000.0;
            const double peak = StatusMiB("VmHWM:") - before;
            bestMbPerS = std::max(bestMbPerS, CapBytes / MiB / seconds);
            peakPerMb = std::max(peakPerMb, peak / (CapBytes / MiB));
        }
        std::fprintf(stderr, "qpp %-20s %6.0f MB/s  %.3f MB peak per MB\n", shape.name, bestMbPerS,
                     peakPerMb);
        slowestMbPerS = slowestMbPerS == 0 ? bestMbPerS : std::min(slowestMbPerS, bestMbPerS);
        largestPeakPerMb = std::max(largestPeakPerMb, peakPerMb);
    }
    std::printf("qpp_parse_mb_per_s: %.0f MB/s\n", slowestMbPerS);
    std::printf("qpp_peak_rss_mb_per_mb: %.3f MB/MB\n", largestPeakPerMb);
    return 0;
}
