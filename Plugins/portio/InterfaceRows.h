#pragma once

#include "display/LedFrame.h"

#include <QtGlobal>

// The order in which the display interface takes a frame: two passes of the eight rows, bottom
// row first, the first pass with the even columns, the second with the odd ones. Each row is
// one data byte (columns first, first + 2, ..., first + 14 as bits 0..7) and the ninth line
// (column first + 16). shiftRow(data, ninthLit) is called for the 16 rows in order until it
// returns false; the result says whether all rows went out.
template<typename ShiftRow> bool ShiftInterfaceRows(const LedFrame &frame, ShiftRow shiftRow)
{
    for (int firstColumn : { 2, 1 }) {
        for (int row = LedFrame::Rows; row >= 1; --row) {
            quint8 data = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (frame.IsLit(firstColumn + 2 * bit, row))
                    data |= quint8(1 << bit);
            if (!shiftRow(data, frame.IsLit(firstColumn + 16, row)))
                return false;
        }
    }
    return true;
}
