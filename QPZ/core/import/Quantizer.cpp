#include "import/Quantizer.h"

#include <algorithm>

namespace {

constexpr int Columns = GreyMatrix::Columns;
constexpr int Rows = GreyMatrix::Rows;

// The ordered 4 x 4 pattern: each value's position is as far from the others as the pattern
// allows, so any grey lights an even spread of LEDs.
constexpr int Bayer[4][4]
    = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };

void LightByThreshold(const GreyMatrix &grey, int threshold, LedFrame *frame)
{
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column)
            frame->Set(column + 1, row + 1, grey.At(column, row) >= threshold);
}

void LightByBayer(const GreyMatrix &grey, LedFrame *frame)
{
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            // The 16 levels sit in the middle of their 16-wide steps: 8, 24, ... 248.
            const int level = Bayer[row % 4][column % 4] * 16 + 8;
            frame->Set(column + 1, row + 1, grey.At(column, row) >= level);
        }
}

void LightByFloydSteinberg(const GreyMatrix &grey, LedFrame *frame)
{
    // Each LED's error goes 7/16 right, 3/16 down left, 5/16 down, 1/16 down right; the cells
    // beyond the edges catch what falls off.
    float error[Rows + 1][Columns + 2] = {};
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < Columns; ++column) {
            const float value = grey.At(column, row) + error[row][column + 1];
            const bool lit = value >= 128;
            frame->Set(column + 1, row + 1, lit);
            const float rest = value - (lit ? 255 : 0);
            error[row][column + 2] += rest * 7 / 16;
            error[row + 1][column] += rest * 3 / 16;
            error[row + 1][column + 1] += rest * 5 / 16;
            error[row + 1][column + 2] += rest * 1 / 16;
        }
}

} // namespace

void AddToHistogram(const GreyMatrix &grey, GreyHistogram *histogram)
{
    for (const quint8 value : grey.Value)
        ++(*histogram)[value];
}

int OtsuThreshold(const GreyHistogram &histogram)
{
    double total = 0, weightedSum = 0;
    for (int value = 0; value < 256; ++value) {
        total += double(histogram[size_t(value)]);
        weightedSum += double(value) * double(histogram[size_t(value)]);
    }
    double darkCount = 0, darkSum = 0, bestVariance = -1;
    int best = 128, bestEnd = 128;
    // The split between value - 1 and value.
    for (int value = 1; value < 256; ++value) {
        darkCount += double(histogram[size_t(value - 1)]);
        darkSum += double(value - 1) * double(histogram[size_t(value - 1)]);
        const double brightCount = total - darkCount;
        if (darkCount == 0 || brightCount == 0)
            continue;
        const double meanDifference = darkSum / darkCount - (weightedSum - darkSum) / brightCount;
        const double variance = darkCount * brightCount * meanDifference * meanDifference;
        if (variance > bestVariance) {
            bestVariance = variance;
            best = bestEnd = value;
        } else if (variance == bestVariance && bestEnd == value - 1) {
            bestEnd = value; // no values in between: every split there is as good
        }
    }
    // The middle of a run of equal splits keeps the most distance to both classes.
    return (best + bestEnd + 1) / 2;
}

LedFrame Quantize(const GreyMatrix &grey, const ImportOptions &options, int threshold)
{
    LedFrame frame;
    switch (options.Dither) {
    case DitherMode::None:
        LightByThreshold(grey, threshold, &frame);
        break;
    case DitherMode::Bayer:
        LightByBayer(grey, &frame);
        break;
    case DitherMode::Floyd:
        LightByFloydSteinberg(grey, &frame);
        break;
    }
    if (options.Invert)
        for (int row = 1; row <= Rows; ++row)
            for (int column = 1; column <= Columns; ++column)
                frame.Set(column, row, !frame.IsLit(column, row));
    return frame;
}
