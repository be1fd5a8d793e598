// A datagram at the UDP frame input: the own-format frame decoder, the LED protocol decoders
// behind the other input ports, and the debug log's view of the bytes. A datagram taken as an
// own-format frame must light exactly its non-zero pixel bytes; a datagram a decoder refuses
// must leave the frame as it was.
#include "net/LedPacketDecoding.h"
#include "net/UdpFrameInput.h"

#include "util/Ansi.h"

#include <QByteArray>

#include <cstdlib>

namespace {

// The universe and port address of the seed packets in the corpus.
constexpr quint16 SeedE131Universe = 258;
constexpr quint16 SeedArtNetPortAddress = 0x0539;

LedFrame MarkedFrame()
{
    LedFrame frame;
    for (size_t i = 0; i < frame.Pixel.size(); i += 3)
        frame.Pixel[i] = LedTrue;
    return frame;
}

void CheckOwnFormat(const QByteArray &datagram)
{
    LedFrame frame;
    if (!UdpFrameInput::DecodeFrame(datagram, frame))
        return;
    constexpr int PixelOffset = 12;
    for (int row = 1; row <= LedFrame::Rows; ++row) {
        for (int column = 1; column <= LedFrame::Columns; ++column) {
            const int at = PixelOffset + (row - 1) * LedFrame::Columns + (column - 1);
            if (frame.IsLit(column, row) != (datagram[at] != 0))
                std::abort();
        }
    }
}

template <typename Decode> void CheckRefusalKeepsFrame(Decode decode)
{
    const LedFrame before = MarkedFrame();
    LedFrame frame = before;
    if (!decode(frame) && !(frame == before))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)AnsiToUnicode(datagram);
    CheckOwnFormat(datagram);

    const QByteArrayView bytes(datagram);
    CheckRefusalKeepsFrame([&](LedFrame &frame) {
        return DecodeDdpFrame(bytes, DefaultLitThreshold, frame);
    });
    CheckRefusalKeepsFrame([&](LedFrame &frame) {
        return DecodeE131Frame(bytes, SeedE131Universe, DefaultLitThreshold, frame);
    });
    CheckRefusalKeepsFrame([&](LedFrame &frame) {
        return DecodeArtDmxFrame(bytes, SeedArtNetPortAddress, DefaultLitThreshold, frame);
    });
    return 0;
}
