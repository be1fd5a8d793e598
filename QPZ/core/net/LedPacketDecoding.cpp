/*
 * Turns raw UDP datagrams into decoded DDP and E1.31 packets, or straight into an LedFrame for
 * Art-Net, and maps channel triples onto pixels. Each decoder checks the datagram's size before it
 * reads the fields that size covers, since the U8/U16BE/U32BE readers do no bounds checks. A
 * refusal reason is stored only when the caller passes a place for it. An empty result with no
 * reason marks a well-formed packet that carries no frame data.
 */
#include "net/LedPacketDecoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

quint8 U8(QByteArrayView bytes, qsizetype at)
{
    return quint8(bytes[at]);
}

// Big-endian: bytes 12 34 read as 0x1234. U32BE joins two of these, high half first.
quint16 U16BE(QByteArrayView bytes, qsizetype at)
{
    return quint16(U8(bytes, at) << 8 | U8(bytes, at + 1));
}

quint32 U32BE(QByteArrayView bytes, qsizetype at)
{
    return quint32(U16BE(bytes, at)) << 16 | U16BE(bytes, at + 2);
}

// DDP: the flags byte is V V x T S R Q P (version, timecode, storage, reply, query, push).
constexpr int DdpHeaderSize = 10;
constexpr int DdpTimecodeSize = 4; // present when the timecode flag is set
constexpr quint8 DdpVersionMask = 0xC0, DdpVersion1 = 0x40;
constexpr quint8 DdpTimecode = 0x10, DdpStorage = 0x08, DdpReply = 0x04, DdpQuery = 0x02,
                 DdpPush = 0x01;
constexpr quint8 DdpTypeUndefined = 0x00, DdpTypeRgbLegacy = 0x01, DdpTypeRgb8 = 0x0B;
constexpr quint8 DdpTypeRgbw8 = 0x1B;
constexpr quint8 DdpDefaultOutput = 1, DdpAllOutputs = 255;

// E1.31: offsets of the fields.
constexpr char AcnIdentifier[12] = { 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0 };
constexpr int E131RootLayerStart = 16, E131RootVectorAt = 18, E131CidAt = 22;
constexpr int E131FramingLayerStart = 38, E131FramingVectorAt = 40;
constexpr quint32 E131RootData = 0x00000004, E131RootExtended = 0x00000008;
constexpr quint32 E131FramingData = 0x00000002, E131FramingSync = 0x00000001;
constexpr quint32 E131FramingDiscovery = 0x00000002; // below the extended root vector
// Data packet
constexpr int E131PriorityAt = 108, E131SyncAddressAt = 109, E131SequenceAt = 111;
constexpr int E131OptionsAt = 112, E131UniverseAt = 113, E131DmpLayerStart = 115;
constexpr int E131StartCodeAt = 125; // the first property value; the channels follow it
constexpr int E131MaxSlots = 512;
constexpr quint8 E131PreviewData = 0x80, E131StreamTerminated = 0x40;
// Synchronisation packet
constexpr int E131SyncSequenceAt = 44, E131SyncSyncAddressAt = 45, E131SyncPacketSize = 49;

// Art-Net
constexpr char ArtNetId[8] = { 'A', 'r', 't', '-', 'N', 'e', 't', 0 };
constexpr int ArtNetHeaderSize = 12; // id, op code, protocol version
constexpr int ArtDmxHeaderSize = 18;
constexpr int ArtNetMinimumVersion = 14;
constexpr quint16 OpDmx = 0x5000, OpPoll = 0x2000;
constexpr quint8 ArtPollTargeted = 0x20;
constexpr int ArtPollTargetSize = 18; // up to the bottom of the targeted port-address range

// Tells the caller why a datagram was refused, where it asked.
void Refuse(std::optional<LedRefusal> *why, LedRefusal reason)
{
    // why may be null, as IsArtPollFor passes, so a refusal is then simply not reported.
    if (why)
        *why = reason;
}

// E1.31 "flags and length": flags 7, the length counted from the field to the datagram's end.
// A datagram shorter than the length announces was cut short.
std::optional<LedRefusal> LayerMismatch(QByteArrayView datagram, int layerStart)
{
    // A full 512-slot packet is 638 bytes, so its root layer at 16 announces 622 (0x26E) and its
    // value reads 0x726E. Announcing more than the bytes left means TooShort. Announcing fewer, or
    // flags other than 7, means BadHeader.
    const quint16 value = U16BE(datagram, layerStart);
    const qsizetype announced = value & 0x0FFF;
    const qsizetype actual = datagram.size() - layerStart;
    if ((value >> 12) == 0x7 && announced == actual)
        return std::nullopt;
    return (value >> 12) == 0x7 && announced > actual ? LedRefusal::TooShort
                                                      : LedRefusal::BadHeader;
}

// The op code of an Art-Net packet of a protocol version that is understood.
std::optional<quint16> ArtNetOpCode(QByteArrayView datagram, std::optional<LedRefusal> *why)
{
    if (datagram.size() < ArtNetHeaderSize) {
        Refuse(why, LedRefusal::TooShort);
        return std::nullopt;
    }
    // sizeof ArtNetId is 8, so the terminating zero of "Art-Net" is compared too. The protocol
    // version at 10 is big-endian; anything below 14 is refused.
    if (std::memcmp(datagram.data(), ArtNetId, sizeof ArtNetId) != 0
        || U16BE(datagram, 10) < ArtNetMinimumVersion) {
        Refuse(why, LedRefusal::BadHeader);
        return std::nullopt;
    }
    return quint16(U8(datagram, 8) | U8(datagram, 9) << 8); // little-endian, unlike the rest
}

} // namespace

void FrameFromChannels(const char *channels, int threshold, LedFrame &frame)
{
    // Channels run row by row, left to right, three per pixel, so the input must hold Rows ×
    // Columns × 3 bytes. A pixel lights when any of its three channels is strictly above the
    // threshold: with 127, (128, 0, 0) lights and (127, 127, 127) does not.
    const auto *channel = reinterpret_cast<const quint8 *>(channels);
    for (int row = 1; row <= LedFrame::Rows; ++row)
        for (int column = 1; column <= LedFrame::Columns; ++column, channel += 3)
            frame.Set(column, row,
                      channel[0] > threshold || channel[1] > threshold || channel[2] > threshold);
}

void FrameFromSlots(QByteArrayView channels, int threshold, LedFrame &frame)
{
    // Fewer slots than LedInputChannels are padded with zeros, leaving their pixels dark. Slots
    // beyond LedInputChannels are ignored.
    if (channels.size() >= LedInputChannels) {
        FrameFromChannels(channels.data(), threshold, frame);
        return;
    }
    std::array<char, LedInputChannels> padded {};
    std::copy(channels.begin(), channels.end(), padded.begin());
    FrameFromChannels(padded.data(), threshold, frame);
}

std::optional<DdpData> DecodeDdpData(QByteArrayView datagram, std::optional<LedRefusal> *why)
{
    const auto refuse = [why](LedRefusal reason) {
        Refuse(why, reason);
        return std::nullopt;
    };
    if (datagram.size() < DdpHeaderSize)
        return refuse(LedRefusal::TooShort);
    const quint8 flags = U8(datagram, 0);
    if ((flags & DdpVersionMask) != DdpVersion1 || (flags & DdpStorage))
        return refuse(LedRefusal::BadHeader);
    // Reply and query packets return empty without a refusal: they are valid DDP, just without
    // pixels.
    if (flags & (DdpReply | DdpQuery))
        return std::nullopt; // no frame data
    const quint8 type = U8(datagram, 2);
    const quint8 device = U8(datagram, 3);
    if (type != DdpTypeRgb8 && type != DdpTypeRgbLegacy && type != DdpTypeUndefined
        && type != DdpTypeRgbw8)
        return refuse(LedRefusal::BadHeader);
    if (device != DdpDefaultOutput && device != DdpAllOutputs)
        return refuse(LedRefusal::WrongUniverse);
    // With the timecode flag, the data starts at 14 instead of 10.
    const int header = DdpHeaderSize + ((flags & DdpTimecode) ? DdpTimecodeSize : 0);
    const int length = U16BE(datagram, 8);
    // Bytes past header + length are ignored. The data view points into datagram and stays valid
    // only while datagram's buffer does.
    if (datagram.size() < header + length)
        return refuse(LedRefusal::TooShort);
    return DdpData { U32BE(datagram, 4), datagram.sliced(header, length), bool(flags & DdpPush),
                     type == DdpTypeRgbw8 ? 4 : 3 };
}

std::optional<E131Packet> DecodeE131Packet(QByteArrayView datagram, std::optional<LedRefusal> *why)
{
    const auto refuse = [why](LedRefusal reason) {
        Refuse(why, reason);
        return std::nullopt;
    };
    // The smallest E1.31 packet, a 49-byte synchronisation packet, is required first. This covers
    // the preamble, the CID and both layers' flags and vectors read below.
    if (datagram.size() < E131SyncPacketSize)
        return refuse(LedRefusal::TooShort);
    if (U16BE(datagram, 0) != 0x0010 || U16BE(datagram, 2) != 0x0000
        || std::memcmp(datagram.data() + 4, AcnIdentifier, sizeof AcnIdentifier) != 0)
        return refuse(LedRefusal::BadHeader);
    // Both the root and the framing layer must announce exactly the bytes up to the datagram's
    // end.
    for (const int layerStart : { E131RootLayerStart, E131FramingLayerStart })
        if (const std::optional<LedRefusal> mismatch = LayerMismatch(datagram, layerStart))
            return refuse(*mismatch);
    E131Packet packet;
    packet.Cid = QUuid::fromRfc4122(datagram.sliced(E131CidAt, 16));
    const quint32 rootVector = U32BE(datagram, E131RootVectorAt);
    const quint32 framingVector = U32BE(datagram, E131FramingVectorAt);
    if (rootVector == E131RootExtended && framingVector == E131FramingSync) {
        // A synchronisation packet has a fixed size. One byte more or less is BadHeader, not
        // TooShort.
        if (datagram.size() != E131SyncPacketSize)
            return refuse(LedRefusal::BadHeader);
        packet.Type = E131Packet::Kind::Sync;
        packet.Sequence = U8(datagram, E131SyncSequenceAt);
        packet.SyncAddress = U16BE(datagram, E131SyncSyncAddressAt);
        return packet;
    }
    // Discovery packets return empty without a refusal, like DDP queries.
    if (rootVector == E131RootExtended && framingVector == E131FramingDiscovery)
        return std::nullopt; // a source's list of its universes: no frame data
    if (rootVector != E131RootData || framingVector != E131FramingData)
        return refuse(LedRefusal::BadHeader);
    // The data packet's framing fields run up to the DMP layer at 115. Only after this check may
    // they be read.
    if (datagram.size() < E131DmpLayerStart)
        return refuse(LedRefusal::TooShort);
    const quint8 options = U8(datagram, E131OptionsAt);
    packet.Priority = U8(datagram, E131PriorityAt);
    packet.SyncAddress = U16BE(datagram, E131SyncAddressAt);
    packet.Sequence = U8(datagram, E131SequenceAt);
    packet.Preview = options & E131PreviewData;
    packet.StreamTerminated = options & E131StreamTerminated;
    packet.Universe = U16BE(datagram, E131UniverseAt);
    // A terminated packet returns before the DMP layer is checked, so the arbiter still drops its
    // source even when the rest is short or malformed.
    if (packet.StreamTerminated)
        return packet;
    if (datagram.size() < E131StartCodeAt + 1)
        return refuse(LedRefusal::TooShort);
    if (const std::optional<LedRefusal> mismatch = LayerMismatch(datagram, E131DmpLayerStart))
        return refuse(*mismatch);
    // Every byte after the start code is a slot: a 638-byte datagram holds 512.
    const qsizetype slotCount = datagram.size() - E131StartCodeAt - 1;
    // The DMP layer's fixed fields are checked here. Its property count includes the start code,
    // so 512 slots need 513, and more than 512 slots are refused.
    if (U8(datagram, 117) != 0x02 || U8(datagram, 118) != 0xA1 || U16BE(datagram, 119) != 0
        || U16BE(datagram, 121) != 1 || U16BE(datagram, 123) != slotCount + 1
        || slotCount > E131MaxSlots)
        return refuse(LedRefusal::BadHeader);
    // A non-zero start code is refused with its own reason, separate from a malformed header.
    if (U8(datagram, E131StartCodeAt) != 0)
        return refuse(LedRefusal::BadStartCode);
    // The channels are a view into datagram, valid only while datagram's buffer is.
    packet.Channels = datagram.sliced(E131StartCodeAt + 1);
    return packet;
}

bool DecodeArtDmxFrame(QByteArrayView datagram, quint16 portAddress, int threshold, LedFrame &frame,
                       std::optional<LedRefusal> *why)
{
    const std::optional<quint16> opCode = ArtNetOpCode(datagram, why);
    // A bad header also fails this test, with why already set by ArtNetOpCode. Other op codes fail
    // with no reason.
    if (opCode != OpDmx)
        return false; // another node's poll, reply or sync is no frame data
    const auto refuse = [why](LedRefusal reason) {
        Refuse(why, reason);
        return false;
    };
    if (datagram.size() < ArtDmxHeaderSize)
        return refuse(LedRefusal::TooShort);
    // Byte 15 is the net and the high byte; byte 14, SubUni, is the low byte. Net 0x01 with SubUni
    // 0x23 gives port address 0x0123.
    const quint16 address = quint16(U8(datagram, 15) << 8 | U8(datagram, 14)); // net, SubUni
    const int length = U16BE(datagram, 16);
    // The length must be even and at most 512. The net byte's top bit must be clear, since port
    // addresses have 15 bits.
    if (U8(datagram, 15) > 0x7F || length > 512 || length % 2)
        return refuse(LedRefusal::BadHeader);
    if (address != portAddress)
        return refuse(LedRefusal::WrongUniverse);
    // Unlike E1.31 slots, a short ArtDmx frame is refused rather than padded.
    if (length < LedInputChannels || datagram.size() < ArtDmxHeaderSize + length)
        return refuse(LedRefusal::TooShort);
    FrameFromChannels(datagram.data() + ArtDmxHeaderSize, threshold, frame);
    return true;
}

bool IsArtPollFor(QByteArrayView datagram, quint16 portAddress)
{
    if (ArtNetOpCode(datagram, nullptr) != OpPoll)
        return false;
    // Fields a short poll leaves out count as 0; a targeted poll names the range it asks.
    const quint8 flags = datagram.size() > 12 ? U8(datagram, 12) : 0;
    // A poll that is not targeted, or too short to hold the range, is taken as asking every node.
    if (!(flags & ArtPollTargeted) || datagram.size() < ArtPollTargetSize)
        return true;
    // Both bounds are big-endian and inclusive: top 0x0010 and bottom 0x0000 cover port addresses
    // 0 to 16.
    const quint16 top = U16BE(datagram, 14), bottom = U16BE(datagram, 16);
    return bottom <= portAddress && portAddress <= top;
}
