#pragma once

#include "display/LedFrame.h"
#include "import/ImportOptions.h"

#include <QSize>
#include <QtGlobal>

#include <array>

// A grey picture of the display's size, 0 (black) .. 255 (white), row by row from the top left.
struct GreyMatrix
{
    static constexpr int Columns = LedFrame::Columns;
    static constexpr int Rows = LedFrame::Rows;

    std::array<quint8, Columns * Rows> Value {};

    quint8 At(int column, int row) const { return Value[size_t(column + Columns * row)]; }
    quint8 &At(int column, int row) { return Value[size_t(column + Columns * row)]; }
    bool operator==(const GreyMatrix &other) const = default;
};

// Eight-bit grey pixels somebody else owns, row by row.
struct GreyView
{
    const uchar *Bits = nullptr;
    int Width = 0;
    int Height = 0;
    qsizetype BytesPerLine = 0;
};

// The size a picture of width x height can be reduced to, keeping its shape, with still at
// least 8 pixels to every LED in either direction (whatever the fit), so that reducing it by
// area averaging first changes what ScaleToMatrix makes of it by a few grey steps at most.
// The picture's own size when it is that small already.
QSize MatrixDetailSize(int width, int height);

// Scales a grey picture to the display by area averaging: every LED gets the mean of the part
// of the picture it covers, weighted by how much of each pixel lies inside it, so thin lines
// and fine detail come out as grey instead of vanishing or flickering. Where the picture does
// not cover an LED (the bars of FitMode::Fit) it counts as black.
GreyMatrix ScaleToMatrix(const GreyView &picture, FitMode fit);
