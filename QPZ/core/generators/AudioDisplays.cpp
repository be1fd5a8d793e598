#include "generators/AudioDisplays.h"

#include "audio/AudioLink.h"
#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"

#include <algorithm>

std::array<qint32, 18> SpectrumLevels {};

namespace {

constexpr int Columns = 18;
constexpr int VuBarOffset = 4; // the bars start right of the marks and one dark column
constexpr int VuUnitsPerPixel = 2000;
constexpr int VuMaxPixels = 14;

// The marks beside the VU bars, one string per row 1..8, "X" lit.
constexpr std::array<const char *, 8> VuMarks
    = { "X..", "X..", "X..", "XXX", "XX.", "X.X", "XX.", "X.X" };

// numerator / denominator (denominator > 0) rounded to the nearest whole number, a half
// going to the even neighbour. Exact, where a floating-point product such as 0.001 x 500
// could land beside the half.
qint64 RoundRatioHalfEven(qint64 numerator, qint64 denominator)
{
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) { // make the quotient the floor and the remainder non-negative
        quotient -= 1;
        remainder += denominator;
    }
    const qint64 twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

void Light(int column, int row)
{
    CurrentFrame.At(column, row) = LedTrue;
}

// The link of an audio display about to draw a frame; its capture goes on while frames come.
AudioLink *ShownAudioLink()
{
    AudioLink *link = CurrentAudioLink();
    if (link)
        link->KeepCapturing();
    return link;
}

} // namespace

std::span<const quint8> GetSpectrum(int Channel)
{
    AudioLink *link = ShownAudioLink();
    return link ? link->Spectrum(Channel) : std::span<const quint8>();
}

qint16 GetVuLevel(int Channel)
{
    AudioLink *link = ShownAudioLink();
    const qint16 level = link ? link->Vu(Channel) : 0;
    return std::max<qint16>(level, 0);
}

void ShowSpectrum(int Channel)
{
    const std::span<const quint8> bands = GetSpectrum(Channel);
    const qint64 n = qint64(bands.size());

    std::array<qint32, Columns> previous = SpectrumLevels;
    SpectrumLevels.fill(0);
    // Column of band k: the largest whole number not above k x 18 x Stretch / n, with
    // Stretch = Config.Stretch / 10, computed exactly in whole numbers.
    for (qint64 k = 0; k < n; ++k) {
        const qint64 column = k * Columns * Config.Stretch / (10 * n);
        SpectrumLevels[size_t(std::clamp<qint64>(column, 0, Columns - 1))] += bands[size_t(k)];
    }

    // Weight = 10 - Reaction / 10 rounded, as a ratio of whole numbers. The reaction is kept
    // in 0..100 (its settings range), so the divisor Weight + 1 is never 0.
    const qint64 reaction = std::clamp(Config.Reaction, 0, 100);
    const qint64 weight = RoundRatioHalfEven(100 - reaction, 10);
    for (int i = 0; i < Columns; ++i) {
        const qint64 smoothed
            = RoundRatioHalfEven(qint64(previous[i]) * weight + SpectrumLevels[i], weight + 1);
        SpectrumLevels[i] = qint32(smoothed);
        // Height = (5i + 18) x 8 / 144000 x level: level / 1000 in the first column, about
        // level / 175 in the last.
        const qint64 height = std::clamp<qint64>(
            RoundRatioHalfEven((5 * i + 18) * 8 * smoothed, 144000), 0, LedFrame::Rows);
        for (int y = 1; y <= height; ++y)
            Light(i + 1, LedFrame::Rows + 1 - y);
    }
}

void ShowVuMeter(int Channel)
{
    for (int row = 1; row <= LedFrame::Rows; ++row) {
        for (int x = 0; x < 3; ++x) {
            if (VuMarks[size_t(row - 1)][x] == 'X')
                Light(1 + x, row);
        }
    }
    const int bars = std::min(GetVuLevel(Channel) / VuUnitsPerPixel, VuMaxPixels);
    const int firstRow = Channel == 1 ? 6 : 2;
    for (int j = 1; j <= bars; ++j) {
        Light(VuBarOffset + j, firstRow);
        Light(VuBarOffset + j, firstRow + 1);
    }
}
