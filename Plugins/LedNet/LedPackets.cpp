#include "LedPackets.h"

#include <algorithm>
#include <cstring>

namespace {

char *PutU16(char *at, quint16 value)
{
    at[0] = char(value >> 8);
    at[1] = char(value & 0xFF);
    return at + 2;
}

char *PutU32(char *at, quint32 value)
{
    return PutU16(PutU16(at, quint16(value >> 16)), quint16(value & 0xFFFF));
}

// E1.31 "flags and length": the high nibble 7, the low 12 bits the length of the layer.
char *PutFlagsAndLength(char *at, int layerLength)
{
    return PutU16(at, quint16(0x7000 | layerLength));
}

// The UTF-8 form of text, cut to at most maxBytes without splitting a character: a cut
// that falls on a continuation byte (10xxxxxx) moves back to where that character starts.
QByteArray Utf8Prefix(const QString &text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    int cut = maxBytes;
    while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

constexpr int DdpHeaderSize = 10;
constexpr int E131HeaderSize = 126;
constexpr int ArtDmxHeaderSize = 18;
constexpr int DrgbHeaderSize = 2;

} // namespace

void FillRgbChannels(const LedFrame &frame, QRgb lit, char *out)
{
    const char red = char(qRed(lit)), green = char(qGreen(lit)), blue = char(qBlue(lit));
    for (int row = 1; row <= LedFrame::Rows; ++row)
        for (int column = 1; column <= LedFrame::Columns; ++column) {
            const bool on = frame.At(column, row) != LedFalse;
            *out++ = on ? red : 0;
            *out++ = on ? green : 0;
            *out++ = on ? blue : 0;
        }
}

void BuildDdpPacket(const LedFrame &frame, QRgb lit, quint8 sequence, QByteArray &packet)
{
    packet.resize(DdpHeaderSize + LedChannelCount);
    char *at = packet.data();
    *at++ = char(0x41); // version 1, push: the frame is complete, show it
    *at++ = char(sequence & 0x0F);
    *at++ = char(0x0B); // data type RGB, 8 bits per channel
    *at++ = 1; // the receiver's default output device
    at = PutU32(at, 0);
    at = PutU16(at, LedChannelCount);
    FillRgbChannels(frame, lit, at);
}

void BuildE131Packet(const LedFrame &frame, QRgb lit, const E131Header &header, QByteArray &packet)
{
    const int total = E131HeaderSize + LedChannelCount;
    packet.resize(total);
    char *at = packet.data();
    // Root layer
    at = PutU16(at, 0x0010); // preamble size
    at = PutU16(at, 0x0000); // postamble size
    static constexpr char AcnIdentifier[12]
        = { 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0 };
    at = std::copy(std::begin(AcnIdentifier), std::end(AcnIdentifier), at);
    at = PutFlagsAndLength(at, total - 16);
    at = PutU32(at, 0x00000004); // root vector: E1.31 data
    const QByteArray cid = header.Cid.toRfc4122();
    at = std::copy(cid.begin(), cid.end(), at);
    // Framing layer
    at = PutFlagsAndLength(at, total - 38);
    at = PutU32(at, 0x00000002); // framing vector: DMP data
    const QByteArray name = Utf8Prefix(header.SourceName, 63); // and a NUL
    std::memset(at, 0, 64);
    std::memcpy(at, name.constData(), size_t(name.size()));
    at += 64;
    *at++ = char(header.Priority);
    at = PutU16(at, 0); // no synchronization universe
    *at++ = char(header.Sequence);
    *at++ = char(header.Options);
    at = PutU16(at, header.Universe);
    // DMP layer
    at = PutFlagsAndLength(at, total - 115);
    *at++ = 0x02; // vector: set property
    *at++ = char(0xA1); // address and data type
    at = PutU16(at, 0); // first property address
    at = PutU16(at, 1); // address increment
    at = PutU16(at, quint16(1 + LedChannelCount));
    *at++ = 0; // DMX start code
    FillRgbChannels(frame, lit, at);
}

QHostAddress E131MulticastGroup(quint16 universe)
{
    return QHostAddress((quint32(239) << 24) | (quint32(255) << 16) | universe);
}

void BuildArtDmxPacket(const LedFrame &frame, QRgb lit, const ArtDmxHeader &header,
                       QByteArray &packet)
{
    packet.resize(ArtDmxHeaderSize + LedChannelCount);
    char *at = packet.data();
    static constexpr char Id[8] = { 'A', 'r', 't', '-', 'N', 'e', 't', 0 };
    at = std::copy(std::begin(Id), std::end(Id), at);
    *at++ = 0x00; // op code 0x5000, low byte first
    *at++ = 0x50;
    at = PutU16(at, 14); // protocol version
    *at++ = char(header.Sequence);
    *at++ = 0; // physical input port
    *at++ = char(((header.SubNet & 0x0F) << 4) | (header.Universe & 0x0F));
    *at++ = char(header.Net & 0x7F);
    at = PutU16(at, LedChannelCount);
    FillRgbChannels(frame, lit, at);
}

void BuildDrgbPacket(const LedFrame &frame, QRgb lit, quint8 timeoutSeconds, QByteArray &packet)
{
    packet.resize(DrgbHeaderSize + LedChannelCount);
    packet[0] = 2; // DRGB
    packet[1] = char(timeoutSeconds);
    FillRgbChannels(frame, lit, packet.data() + DrgbHeaderSize);
}
