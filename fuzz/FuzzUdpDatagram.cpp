// A datagram at the UDP frame input: the frame decoder, and the debug log's view of the
// bytes. A datagram taken as a frame must light exactly its non-zero pixel bytes.
#include "net/UdpFrameInput.h"

#include "util/Ansi.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)AnsiToUnicode(datagram);
    LedFrame frame;
    if (!UdpFrameInput::DecodeFrame(datagram, frame))
        return 0;
    constexpr int PixelOffset = 12;
    for (int row = 1; row <= LedFrame::Rows; ++row) {
        for (int column = 1; column <= LedFrame::Columns; ++column) {
            const int at = PixelOffset + (row - 1) * LedFrame::Columns + (column - 1);
            if (frame.IsLit(column, row) != (datagram[at] != 0))
                std::abort();
        }
    }
    return 0;
}
