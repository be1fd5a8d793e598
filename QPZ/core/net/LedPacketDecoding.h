#pragma once

#include "display/LedFrame.h"

#include <QByteArrayView>
#include <QtGlobal>

// Frames from the common LED network protocols: one datagram carries the whole picture as 144
// pixels of three channels (432 bytes), row 1 first and within a row column 1 first, as the
// LED network outputs send it. A pixel is lit when any of its channels is above the threshold.
//
// Each decoder checks the datagram against the protocol's layout and writes frame only when it
// is valid; anything else (a query, a foreign universe, a partial update) returns false and
// leaves frame as it was. The decoders touch no socket, so they can be tested on bytes alone.

inline constexpr int LedInputChannels = LedFrame::Columns * LedFrame::Rows * 3;
inline constexpr int DefaultLitThreshold = 127;

// DDP: version 1 without query, reply or storage flags, data type RGB 8 bits (or undefined),
// the default output device, data offset 0 and at least 432 data bytes, all present.
bool DecodeDdpFrame(QByteArrayView datagram, int threshold, LedFrame &frame);

// E1.31 data packet for the universe: every layer's flags, length and vector, the DMP
// address layout (0xA1, first address 0, increment 1), start code 0 and at least 432 slots.
// Preview data and the stream-terminated notice are not shown.
bool DecodeE131Frame(QByteArrayView datagram, quint16 universe, int threshold, LedFrame &frame);

// ArtDmx for the 15-bit port address (net, sub-net, universe): "Art-Net", op code 0x5000,
// protocol version 14 or later, an even length of 2..512 that the datagram holds, at least 432.
bool DecodeArtDmxFrame(QByteArrayView datagram, quint16 portAddress, int threshold,
                       LedFrame &frame);

// The picture in 432 channel bytes.
void FrameFromChannels(const char *channels, int threshold, LedFrame &frame);
