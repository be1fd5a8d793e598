/*
 * Scales a grey picture to the LED matrix by separable area averaging. AxisOverlaps works out, for
 * one axis, how much of each source pixel falls into each display cell. ScaleToMatrix first folds
 * each source row into one row of column sums with the horizontal overlaps, then adds that row
 * into display rows with the vertical overlaps, so every source pixel is read once.
 * MatrixDetailSize gives a smaller size a caller may reduce to beforehand.
 */
#include "import/AreaScaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The share of source pixel Source that falls on display cell Cell, in cell widths.
struct Overlap
{
    int Source;
    int Cell;
    float Weight;
};

// The overlaps along one axis, where source pixel i covers [offset + i * scale,
// offset + (i + 1) * scale) in display cells; ordered by source pixel.
std::vector<Overlap> AxisOverlaps(int sourceSize, int cells, double scale, double offset)
{
    std::vector<Overlap> overlaps;
    // The pixel intervals follow one another without gaps, so the pairs with a positive overlap
    // number at most sourceSize + cells - 1.
    overlaps.reserve(size_t(sourceSize) + size_t(cells));
    for (int i = 0; i < sourceSize; ++i) {
        const double from = offset + i * scale;
        const double to = from + scale;
        // Clamping to 0 .. cells - 1 drops the parts that Fill pushes outside the display. For
        // example, with scale 0.25 and offset 0, pixel 5 spans 1.25 .. 1.5 and gives a single
        // overlap with cell 1 of weight 0.25.
        const int first = std::max(0, int(std::floor(from)));
        const int last = std::min(cells - 1, int(std::ceil(to)) - 1);
        for (int cell = first; cell <= last; ++cell) {
            const double weight = std::min(to, cell + 1.0) - std::max(from, double(cell));
            if (weight > 0)
                overlaps.push_back({ i, cell, float(weight) });
        }
    }
    return overlaps;
}

} // namespace

QSize MatrixDetailSize(int width, int height)
{
    constexpr int PixelsPerLed = 8;
    // The tighter axis decides, so that axis ends with exactly 8 pixels per LED. For example, 1440
    // x 640 on an 18 x 8 matrix gives min(10, 10) = 10 and so 144 x 64.
    const double reduction = std::min(double(width) / (GreyMatrix::Columns * PixelsPerLed),
                                      double(height) / (GreyMatrix::Rows * PixelsPerLed));
    // A picture is never enlarged; it is returned as it is once either axis has 8 or fewer pixels
    // per LED.
    if (reduction <= 1)
        return { width, height };
    return { int(std::lround(width / reduction)), int(std::lround(height / reduction)) };
}

GreyMatrix ScaleToMatrix(const GreyView &picture, FitMode fit)
{
    constexpr int Columns = GreyMatrix::Columns;
    constexpr int Rows = GreyMatrix::Rows;
    GreyMatrix result;
    if (picture.Width <= 0 || picture.Height <= 0)
        return result;

    const double widthScale = double(Columns) / picture.Width;
    const double heightScale = double(Rows) / picture.Height;
    double scaleX = widthScale, scaleY = heightScale;
    if (fit != FitMode::Stretch) {
        // Fit takes the smaller scale so the whole picture fits, and Fill takes the larger so it
        // covers the display. For example, 36 x 8 onto 18 x 8 under Fit uses 0.5, giving offsetY 2
        // and two black rows above and below. Under Fill it uses 1, giving offsetX -9, so columns
        // 0..8 and 27..35 are cut.
        const double uniform = fit == FitMode::Fit ? std::min(widthScale, heightScale)
                                                   : std::max(widthScale, heightScale);
        scaleX = scaleY = uniform;
    }
    // Centred: the bars of Fit and the cut of Fill are shared equally by both sides.
    const double offsetX = (Columns - picture.Width * scaleX) / 2;
    const double offsetY = (Rows - picture.Height * scaleY) / 2;
    const std::vector<Overlap> across = AxisOverlaps(picture.Width, Columns, scaleX, offsetX);
    const std::vector<Overlap> down = AxisOverlaps(picture.Height, Rows, scaleY, offsetY);

    // Within a fully covered cell the weights from both axes add up to 1, so each sum is already a
    // mean in 0..255. Uncovered parts add nothing and so count as black.
    std::array<float, Columns * Rows> sums {};
    // down is ordered by source row, so a single iterator advances along with y.
    auto downIt = down.begin();
    for (int y = 0; y < picture.Height; ++y) {
        // Once every vertical overlap is used, the remaining rows lie below the display.
        if (downIt == down.end())
            break;
        if (downIt->Source != y)
            continue; // a row cut off by Fill
        const uchar *line = picture.Bits + y * picture.BytesPerLine;
        std::array<float, Columns> rowSums {};
        for (const Overlap &o : across)
            rowSums[size_t(o.Cell)] += o.Weight * line[o.Source];
        // When enlarging, one source row can feed several display rows, each with its own weight.
        for (; downIt != down.end() && downIt->Source == y; ++downIt) {
            float *cellRow = &sums[size_t(downIt->Cell * Columns)];
            for (int c = 0; c < Columns; ++c)
                cellRow[c] += downIt->Weight * rowSums[size_t(c)];
        }
    }
    for (size_t i = 0; i < sums.size(); ++i)
        result.Value[i] = quint8(std::clamp(std::lround(sums[i]), 0L, 255L));
    return result;
}
