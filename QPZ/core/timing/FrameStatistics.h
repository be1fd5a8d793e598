#pragma once

#include <QtGlobal>

#include <array>

// How evenly one producer delivered its frames since start: frames, late frames and the
// distribution of the frame interval error, kept in a fixed histogram so that memory stays the
// same however long the player runs.
class FrameStatistics
{
public:
    // A frame delivered more than this after its planned time is late.
    static constexpr double LateAfterMs = 1.0;
    // Interval errors are kept in buckets of this width up to OverflowFromMs; larger ones
    // share one overflow bucket.
    static constexpr double BucketMs = 0.01;
    static constexpr double OverflowFromMs = 100.0;

    // One delivered frame, lateMs after its planned time (negative: early).
    void AddFrame(double lateMs);
    // The difference between the time since the previous frame and the planned interval;
    // only its size counts.
    void AddInterval(double errorMs);

    quint64 Frames() const { return m_frames; }
    quint64 LateFrames() const { return m_lateFrames; }
    quint64 Intervals() const { return m_intervals; }
    // Nearest-rank percentile of the interval errors, to BucketMs: the value at rank
    // fraction * count of the sorted errors. 0 without intervals; OverflowFromMs when that
    // rank lies in the overflow bucket.
    double IntervalErrorPercentileMs(double fraction) const;
    double MedianMs() const { return IntervalErrorPercentileMs(0.5); }
    double P99Ms() const { return IntervalErrorPercentileMs(0.99); }

private:
    static constexpr int BucketCount = int(OverflowFromMs / BucketMs);
    // The last element is the overflow bucket.
    std::array<quint32, BucketCount + 1> m_buckets {};
    quint64 m_frames = 0;
    quint64 m_lateFrames = 0;
    quint64 m_intervals = 0;
};
