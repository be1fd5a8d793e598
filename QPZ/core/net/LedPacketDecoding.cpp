#include "net/LedPacketDecoding.h"

#include <cstring>

namespace {

quint8 U8(QByteArrayView bytes, qsizetype at)
{
    return quint8(bytes[at]);
}

quint16 U16BE(QByteArrayView bytes, qsizetype at)
{
    return quint16(U8(bytes, at) << 8 | U8(bytes, at + 1));
}

quint32 U32BE(QByteArrayView bytes, qsizetype at)
{
    return quint32(U16BE(bytes, at)) << 16 | U16BE(bytes, at + 2);
}

// DDP
constexpr int DdpHeaderSize = 10;
constexpr int DdpTimecodeSize = 4; // present when the timecode flag is set
constexpr quint8 DdpVersionMask = 0xC0, DdpVersion1 = 0x40;
constexpr quint8 DdpTimecode = 0x10, DdpStorage = 0x02, DdpReply = 0x04, DdpQuery = 0x08;
constexpr quint8 DdpTypeUndefined = 0x00, DdpTypeRgb8 = 0x0B;
constexpr quint8 DdpDefaultOutput = 1;

// E1.31: offsets of the fields in a data packet.
constexpr char AcnIdentifier[12] = { 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0 };
constexpr int E131RootLayerStart = 16, E131FramingLayerStart = 38, E131DmpLayerStart = 115;
constexpr int E131OptionsAt = 112, E131UniverseAt = 113;
constexpr int E131StartCodeAt = 125; // the first property value; the channels follow it
constexpr quint8 E131PreviewData = 0x80, E131StreamTerminated = 0x40;

// Art-Net
constexpr char ArtNetId[8] = { 'A', 'r', 't', '-', 'N', 'e', 't', 0 };
constexpr int ArtDmxHeaderSize = 18;
constexpr int ArtNetMinimumVersion = 14;

// E1.31 "flags and length": flags 7, the length counted from the field to the datagram's end.
bool LayerFits(QByteArrayView datagram, int layerStart)
{
    const quint16 value = U16BE(datagram, layerStart);
    return (value >> 12) == 0x7 && (value & 0x0FFF) == datagram.size() - layerStart;
}

} // namespace

void FrameFromChannels(const char *channels, int threshold, LedFrame &frame)
{
    const auto *channel = reinterpret_cast<const quint8 *>(channels);
    for (int row = 1; row <= LedFrame::Rows; ++row)
        for (int column = 1; column <= LedFrame::Columns; ++column, channel += 3)
            frame.Set(column, row,
                      channel[0] > threshold || channel[1] > threshold || channel[2] > threshold);
}

bool DecodeDdpFrame(QByteArrayView datagram, int threshold, LedFrame &frame)
{
    if (datagram.size() < DdpHeaderSize)
        return false;
    const quint8 flags = U8(datagram, 0);
    if ((flags & DdpVersionMask) != DdpVersion1 || (flags & (DdpStorage | DdpReply | DdpQuery)))
        return false;
    const quint8 type = U8(datagram, 2);
    if ((type != DdpTypeRgb8 && type != DdpTypeUndefined) || U8(datagram, 3) != DdpDefaultOutput)
        return false;
    const int header = DdpHeaderSize + ((flags & DdpTimecode) ? DdpTimecodeSize : 0);
    const quint32 offset = U32BE(datagram, 4);
    const int length = U16BE(datagram, 8);
    if (offset != 0 || length < LedInputChannels || datagram.size() < header + length)
        return false;
    FrameFromChannels(datagram.data() + header, threshold, frame);
    return true;
}

bool DecodeE131Frame(QByteArrayView datagram, quint16 universe, int threshold, LedFrame &frame)
{
    if (datagram.size() < E131StartCodeAt + 1 + LedInputChannels)
        return false;
    const bool root = U16BE(datagram, 0) == 0x0010 && U16BE(datagram, 2) == 0x0000
        && std::memcmp(datagram.data() + 4, AcnIdentifier, sizeof AcnIdentifier) == 0
        && LayerFits(datagram, E131RootLayerStart) && U32BE(datagram, 18) == 0x00000004;
    const bool framing = LayerFits(datagram, E131FramingLayerStart)
        && U32BE(datagram, 40) == 0x00000002
        && !(U8(datagram, E131OptionsAt) & (E131PreviewData | E131StreamTerminated))
        && U16BE(datagram, E131UniverseAt) == universe;
    const bool dmp = LayerFits(datagram, E131DmpLayerStart) && U8(datagram, 117) == 0x02
        && U8(datagram, 118) == 0xA1 && U16BE(datagram, 119) == 0 && U16BE(datagram, 121) == 1
        && U16BE(datagram, 123) == datagram.size() - E131StartCodeAt
        && U8(datagram, E131StartCodeAt) == 0;
    if (!root || !framing || !dmp)
        return false;
    FrameFromChannels(datagram.data() + E131StartCodeAt + 1, threshold, frame);
    return true;
}

bool DecodeArtDmxFrame(QByteArrayView datagram, quint16 portAddress, int threshold, LedFrame &frame)
{
    if (datagram.size() < ArtDmxHeaderSize
        || std::memcmp(datagram.data(), ArtNetId, sizeof ArtNetId) != 0)
        return false;
    const quint16 opCode = quint16(U8(datagram, 8) | U8(datagram, 9) << 8);
    const quint16 address = quint16(U8(datagram, 15) << 8 | U8(datagram, 14)); // net, SubUni
    const int length = U16BE(datagram, 16);
    if (opCode != 0x5000 || U16BE(datagram, 10) < ArtNetMinimumVersion || U8(datagram, 15) > 0x7F
        || address != portAddress)
        return false;
    if (length < LedInputChannels || length > 512 || length % 2
        || datagram.size() < ArtDmxHeaderSize + length)
        return false;
    FrameFromChannels(datagram.data() + ArtDmxHeaderSize, threshold, frame);
    return true;
}
