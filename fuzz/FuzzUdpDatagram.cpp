// A datagram at the UDP frame input: the own-format frame decoder, the LED protocol decoders
// behind the other input ports with the DDP frame assembly and the E1.31 source arbitration,
// and the debug log's view of the bytes. A datagram taken as an own-format frame must light
// exactly its non-zero pixel bytes; a datagram the Art-Net decoder refuses must leave the frame
// as it was; what the assembly and the arbitration hand on must hold a whole picture.
#include "net/LedDdpAssembly.h"
#include "net/LedE131Arbitration.h"
#include "net/LedPacketDecoding.h"
#include "net/UdpFrameInput.h"

#include "util/Ansi.h"

#include <QByteArray>

#include <cstdlib>
#include <optional>

namespace {

// The port address of the Art-Net seed packets in the corpus.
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

template<typename Decode> void CheckRefusalKeepsFrame(Decode decode)
{
    const LedFrame before = MarkedFrame();
    LedFrame frame = before;
    if (!decode(frame) && !(frame == before))
        std::abort();
}

void CheckDdp(QByteArrayView datagram)
{
    const std::optional<DdpData> packet = DecodeDdpData(datagram);
    if (!packet)
        return;
    DdpFrameAssembler assembler;
    // Twice: the second time as a sender that is known to push.
    for (int take = 0; take < 2; ++take) {
        if (assembler.Take(*packet, 1, 0)) {
            LedFrame frame;
            FrameFromChannels(assembler.Channels(), DefaultLitThreshold, frame);
        }
    }
}

void CheckE131(QByteArrayView datagram)
{
    const std::optional<E131Packet> packet = DecodeE131Packet(datagram);
    if (!packet)
        return;
    E131SourceArbiter arbiter;
    // Once, again as a repeated sequence number, and again after the source fell silent.
    for (const qint64 nowMs : { qint64(0), qint64(1), E131SourceArbiter::SourceLossMs + 2 }) {
        const QByteArrayView channels = arbiter.Take(*packet, nowMs);
        if (channels.isEmpty())
            continue;
        LedFrame frame;
        FrameFromSlots(channels, DefaultLitThreshold, frame);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)AnsiToUnicode(datagram);
    CheckOwnFormat(datagram);

    const QByteArrayView bytes(datagram);
    CheckDdp(bytes);
    CheckE131(bytes);
    CheckRefusalKeepsFrame([&](LedFrame &frame) {
        return DecodeArtDmxFrame(bytes, SeedArtNetPortAddress, DefaultLitThreshold, frame);
    });
    return 0;
}
