#pragma once

#include "display/LedFrame.h"
#include "net/LedRefusals.h"

#include <QByteArrayView>
#include <QUuid>
#include <QtGlobal>

#include <optional>

// The datagrams of the common LED network protocols as the UDP input reads them. The picture is
// 144 pixels of three channels (432 bytes), row 1 first and within a row column 1 first, as the
// LED network outputs send it. A pixel is lit when any of its channels is above the threshold.
//
// Each decoder checks the datagram against the protocol's layout; anything that does not fit
// (a foreign universe, a packet cut short) is refused, and why is told through the optional
// why; a datagram that is no frame data at all (a query, a poll) is refused without a reason.
// The decoders touch no socket, so they can be tested on bytes alone; the views they return
// point into the datagram.

inline constexpr int LedInputChannels = LedFrame::Columns * LedFrame::Rows * 3;
inline constexpr int DefaultLitThreshold = 127;

// DDP data: version 1 without query, reply or storage flags, a data type whose channels are
// 8-bit RGB (undefined 0x00, RGB 8 bits 0x0B, or 0x01 as common sequencers write it) or 8-bit
// RGBW (0x1B), output device 1 (the default) or 255 (all), and all the data the header
// announces.
struct DdpData
{
    quint32 Offset = 0; // of the first data byte among the sender's channels, from 0
    QByteArrayView Data;
    bool Push = false; // the sender's frame is complete: show it
    int ChannelsPerPixel = 3; // 4 for RGBW
};
std::optional<DdpData> DecodeDdpData(QByteArrayView datagram,
                                     std::optional<LedRefusal> *why = nullptr);

// E1.31: a data packet (every layer's flags, length and vector, the DMP address layout 0xA1,
// first address 0, increment 1, start code 0, up to 512 slots), or a universe synchronisation
// packet. A data packet that ends its stream needs no slots. Fewer than 432 slots leave the
// pixels they do not reach dark (FrameFromSlots).
struct E131Packet
{
    enum class Kind { Data, Sync };
    Kind Type = Kind::Data;
    QUuid Cid; // the source
    quint8 Sequence = 0;
    quint16 SyncAddress = 0; // of a data packet, 0 when the source does not synchronise
    // Data packets only.
    quint8 Priority = 0;
    bool Preview = false;
    bool StreamTerminated = false;
    quint16 Universe = 0;
    QByteArrayView Channels; // the slots after the start code, empty when the stream ends
};
std::optional<E131Packet> DecodeE131Packet(QByteArrayView datagram,
                                           std::optional<LedRefusal> *why = nullptr);

// ArtDmx for the 15-bit port address (net, sub-net, universe): "Art-Net", op code 0x5000,
// protocol version 14 or later, an even length of 2..512 that the datagram holds, at least 432.
bool DecodeArtDmxFrame(QByteArrayView datagram, quint16 portAddress, int threshold, LedFrame &frame,
                       std::optional<LedRefusal> *why = nullptr);

// ArtPoll (op code 0x2000, protocol version 14 or later) that asks a node of the port
// address: every poll, or a targeted one whose port-address range holds it.
bool IsArtPollFor(QByteArrayView datagram, quint16 portAddress);

// The picture in 432 channel bytes.
void FrameFromChannels(const char *channels, int threshold, LedFrame &frame);
// The picture in up to 432 channel bytes; pixels beyond them are dark.
void FrameFromSlots(QByteArrayView channels, int threshold, LedFrame &frame);
