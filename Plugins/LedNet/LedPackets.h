#pragma once

#include "display/LedFrame.h"

#include <QByteArray>
#include <QHostAddress>
#include <QRgb>
#include <QString>
#include <QUuid>

// The datagrams of the common LED network protocols, each carrying the whole picture: 144
// pixels of three channels (red, green, blue), row 1 first and within a row column 1 first.
// A lit pixel gets the lit colour, a dark one black. Every builder resizes packet to the
// datagram's length and overwrites all of it, so one buffer can be reused frame after frame.

inline constexpr int LedPixelCount = LedFrame::Columns * LedFrame::Rows;
inline constexpr int LedChannelCount = LedPixelCount * 3;

// The 432 channel bytes of a frame at out.
void FillRgbChannels(const LedFrame &frame, QRgb lit, char *out);

// DDP: a 10-byte header (flags with version 1 and push, sequence 1..15, data type RGB of
// 8 bits, output device 1, data offset 0, data length) and the channels.
inline constexpr quint16 DdpDefaultPort = 4048;
void BuildDdpPacket(const LedFrame &frame, QRgb lit, quint8 sequence, QByteArray &packet);

// E1.31 data packet: root layer, framing layer and DMP layer with start code 0 and the
// channels from DMX address 1.
inline constexpr quint16 E131DefaultPort = 5568;
// The options bit that tells receivers the source stops sending this universe.
inline constexpr quint8 E131StreamTerminated = 0x40;
struct E131Header
{
    QUuid Cid;
    QString SourceName; // sent as UTF-8, cut to at most 63 bytes between two characters
    quint8 Priority = 100;
    quint16 Universe = 1;
    quint8 Sequence = 0;
    quint8 Options = 0;
};
void BuildE131Packet(const LedFrame &frame, QRgb lit, const E131Header &header, QByteArray &packet);
// The multicast group of a universe: 239.255.<high byte>.<low byte>.
QHostAddress E131MulticastGroup(quint16 universe);

// Art-Net ArtDmx: "Art-Net", op code 0x5000, protocol version 14, sequence, physical port 0,
// the 15-bit port address (net, sub-net, universe) and the channels.
inline constexpr quint16 ArtNetDefaultPort = 6454;
struct ArtDmxHeader
{
    quint8 Sequence = 0; // 0 = receivers do not reorder
    quint8 Net = 0; // 0..127
    quint8 SubNet = 0; // 0..15
    quint8 Universe = 0; // 0..15
};
void BuildArtDmxPacket(const LedFrame &frame, QRgb lit, const ArtDmxHeader &header,
                       QByteArray &packet);

// Realtime UDP in the DRGB form: protocol byte 2, the seconds the receiver keeps showing the
// picture after the last packet, then the channels.
inline constexpr quint16 DrgbDefaultPort = 21324;
void BuildDrgbPacket(const LedFrame &frame, QRgb lit, quint8 timeoutSeconds, QByteArray &packet);
