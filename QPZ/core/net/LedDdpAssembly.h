#pragma once

#include "net/LedPacketDecoding.h"

#include <array>
#include <vector>

// Gathers the player's 432 channels from DDP data packets. The player is one prop among the
// sender's channels: its window starts at the start channel (1 = the sender's first), and
// packets may carry any part of the sender's frame at any offset, so a large frame arrives
// split over several packets. Parts outside the window are skipped. An RGBW sender's window
// holds four channels a pixel; its white is mixed into the three colours, so a pixel lights
// when its white channel is above the threshold too.
//
// A sender marks the last packet of a frame with the push flag; once one of its packets has
// carried it, that sender's window is shown only on push, until it has sent no push for
// PushExpiryMs. A sender that never pushes has the window shown with each packet that reaches
// into it, whatever other senders do.
class DdpFrameAssembler
{
public:
    static constexpr qint64 PushExpiryMs = 2000;
    // Senders beyond this push the one heard pushing longest ago out of the table, so a flood
    // of made-up senders cannot grow it.
    static constexpr int MaxPushSenders = 16;
    // A sender: its IPv4 address and port, as SenderKey makes it.
    using Sender = quint64;
    static Sender SenderKey(quint32 ipv4, quint16 port) { return Sender(ipv4) << 16 | port; }

    // Moves the window; what was gathered before is dropped.
    void SetStartChannel(int startChannel);
    // Forgets what was gathered and which senders push.
    void Reset();

    // Takes a packet of sender received at nowMs; true when the window is to be shown now (its
    // channels in Channels()).
    bool Take(const DdpData &packet, Sender sender, qint64 nowMs);
    const char *Channels() const { return m_channels.data(); }

private:
    static constexpr int MaxChannelsPerPixel = 4;
    static constexpr int PixelCount = LedInputChannels / 3;

    // Fills m_channels from the window.
    void MixWindow();

    std::array<char, PixelCount * MaxChannelsPerPixel> m_window {}; // as the sender sends it
    int m_channelsPerPixel = 3;
    std::array<char, LedInputChannels> m_channels {}; // RGB
    quint64 m_windowStart = 0; // 0-based offset of the start channel
    struct PushingSender
    {
        Sender Key;
        qint64 LastPushMs;
    };
    std::vector<PushingSender> m_pushing; // senders heard pushing within PushExpiryMs
    bool m_windowTouched = false; // data for the window arrived since it was last shown
};
