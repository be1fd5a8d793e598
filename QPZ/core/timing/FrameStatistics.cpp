#include "timing/FrameStatistics.h"

#include <cmath>
#include <limits>

void FrameStatistics::AddFrame(double lateMs)
{
    ++m_frames;
    if (lateMs > LateAfterMs)
        ++m_lateFrames;
}

void FrameStatistics::AddInterval(double errorMs)
{
    const double size = std::abs(errorMs);
    // Rounded to the nearest bucket, so an error given to BucketMs is kept exactly.
    const double bucket = std::round(size / BucketMs);
    const size_t index
        = std::isfinite(bucket) && bucket < BucketCount ? size_t(bucket) : size_t(BucketCount);
    // A bucket that would overflow stops counting; after 4e9 frames the figures stay usable.
    if (m_buckets[index] < std::numeric_limits<quint32>::max()) {
        ++m_buckets[index];
        ++m_intervals;
    }
}

double FrameStatistics::IntervalErrorPercentileMs(double fraction) const
{
    if (m_intervals == 0)
        return 0;
    const quint64 rank
        = std::min(m_intervals - 1, quint64(std::max(0.0, fraction) * double(m_intervals)));
    quint64 seen = 0;
    for (size_t index = 0; index < m_buckets.size(); ++index) {
        seen += m_buckets[index];
        if (seen > rank)
            return double(index) * BucketMs;
    }
    return OverflowFromMs;
}
