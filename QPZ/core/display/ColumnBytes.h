#pragma once

#include "display/LedFrame.h"

#include <QByteArray>

// A frame as 18 bytes, one per column, column 1 first; row 1 is bit 7, row 8 bit 0. The
// fairy-lights controller takes this form, and the web remote's live view receives it.
inline QByteArray ColumnBytes(const LedFrame &frame)
{
    QByteArray bytes(LedFrame::Columns, '\0');
    for (int column = 1; column <= LedFrame::Columns; ++column) {
        quint8 byte = 0;
        for (int row = 1; row <= LedFrame::Rows; ++row)
            if (frame.IsLit(column, row))
                byte |= quint8(1 << (8 - row));
        bytes[column - 1] = char(byte);
    }
    return bytes;
}
