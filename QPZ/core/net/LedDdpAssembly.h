#pragma once

#include "net/LedPacketDecoding.h"

#include <array>

// Gathers the player's 432 channels from DDP data packets. The player is one prop among the
// sender's channels: its window starts at the start channel (1 = the sender's first), and
// packets may carry any part of the sender's frame at any offset, so a large frame arrives
// split over several packets. Parts outside the window are skipped.
//
// A sender marks the last packet of a frame with the push flag; once any packet has carried
// it, the window is shown only on push. A sender that never pushes has the window shown with
// each packet that reaches into it.
class DdpFrameAssembler
{
public:
    // Moves the window; what was gathered before is dropped.
    void SetStartChannel(int startChannel);
    // Forgets what was gathered and whether push is used.
    void Reset();

    // Takes a packet; true when the window is to be shown now (its channels in Channels()).
    bool Take(const DdpData &packet);
    const char *Channels() const { return m_channels.data(); }

private:
    std::array<char, LedInputChannels> m_channels {};
    quint64 m_windowStart = 0; // 0-based offset of the start channel
    bool m_pushUsed = false;
    bool m_windowTouched = false; // data for the window arrived since it was last shown
};
