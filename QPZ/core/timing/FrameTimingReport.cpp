/*
 * Keeps one FrameStatistics per frame producer and a count of dropped UDP frames as process-wide
 * state. RecordFrameTiming and RecordDroppedUdpFrames feed it, and FrameTimingReport reads it back
 * as text. Each recorded frame may also write that report to the debug log, at most once a minute,
 * so the log is written only while frames arrive.
 */
#include "timing/FrameTimingReport.h"

#include "log/DebugLog.h"
#include "timing/Pacing.h"

#include <array>

namespace {

constexpr double LogPeriodMs = 60 * 1000;

struct ProducerTiming
{
    const char *Name;
    FrameStatistics Statistics;
};

std::array<ProducerTiming, 5> &Producers()
{
    // Ordered as the FrameProducer enumerators, since Of indexes by the enum's value; reordering
    // either one files the figures under the wrong name.
    static std::array<ProducerTiming, 5> producers { {
        { "movie", {} },
        { "scroll text", {} },
        { "clock", {} },
        { "audio", {} },
        { "UDP input", {} },
    } };
    return producers;
}

ProducerTiming &Of(FrameProducer producer)
{
    return Producers()[size_t(producer)];
}

quint64 droppedUdpFrames = 0;

// When the report goes to the log next; unset until the first frame after start or a reset.
std::optional<double> nextLogMs;

QString Milliseconds(double value)
{
    // Values at or above OverflowFromMs come from the overflow bucket, so they are shown as a
    // bound rather than a figure.
    if (value >= FrameStatistics::OverflowFromMs)
        return QStringLiteral(">%1 ms").arg(FrameStatistics::OverflowFromMs);
    return QString::number(value, 'f', 2) + QStringLiteral(" ms");
}

void LogOncePerMinute()
{
    if (!DebugMode)
        return;
    const double now = NowMs();
    // The first frame after start or a reset only sets the deadline a minute ahead, so the first
    // report covers a full minute.
    if (!nextLogMs) {
        nextLogMs = now + LogPeriodMs;
        return;
    }
    if (now < *nextLogMs)
        return;
    // The next deadline is counted from now rather than from the old one, so after a pause without
    // frames the report is not repeated to catch up.
    nextLogMs = now + LogPeriodMs;
    for (const QString &line : FrameTimingReport())
        DebugLog(QStringLiteral("Frame timing ") + line);
}

} // namespace

void RecordFrameTiming(FrameProducer producer, double lateMs, std::optional<double> intervalErrorMs)
{
    FrameStatistics &statistics = Of(producer).Statistics;
    statistics.AddFrame(lateMs);
    if (intervalErrorMs)
        statistics.AddInterval(*intervalErrorMs);
    LogOncePerMinute();
}

const FrameStatistics &ProducerFrameStatistics(FrameProducer producer)
{
    return Of(producer).Statistics;
}

void RecordDroppedUdpFrames(quint64 count)
{
    droppedUdpFrames += count;
}

quint64 DroppedUdpFrames()
{
    return droppedUdpFrames;
}

QStringList FrameTimingReport()
{
    QStringList lines;
    for (const ProducerTiming &producer : Producers()) {
        const FrameStatistics &statistics = producer.Statistics;
        lines << QStringLiteral("%1: %2 frames, %3 late, interval error median %4, p99 %5")
                     .arg(QLatin1String(producer.Name))
                     .arg(statistics.Frames())
                     .arg(statistics.LateFrames())
                     .arg(Milliseconds(statistics.MedianMs()), Milliseconds(statistics.P99Ms()));
    }
    lines << QStringLiteral("UDP input dropped: %1 superseded frames").arg(droppedUdpFrames);
    return lines;
}

void ResetFrameTiming()
{
    for (ProducerTiming &producer : Producers())
        producer.Statistics = {};
    droppedUdpFrames = 0;
    nextLogMs.reset();
}
