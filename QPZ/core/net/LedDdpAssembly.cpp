/*
 * Copies each DDP packet's overlap with the player's window into m_window, keeps the table of
 * pushing senders, and, when a packet is to be shown, converts the window to RGB in m_channels.
 * Take is the only path that fills the window. SetStartChannel and Reset clear both buffers, so
 * channels gathered under an old start are never mixed with new ones.
 */
#include "net/LedDdpAssembly.h"

#include <algorithm>
#include <cstring>

void DdpFrameAssembler::SetStartChannel(int startChannel)
{
    // Channel 1 is offset 0; a start channel of 0 or below clamps to offset 0 too.
    m_windowStart = quint64(std::max(startChannel, 1) - 1);
    Reset();
}

void DdpFrameAssembler::Reset()
{
    m_window.fill(0);
    m_channels.fill(0);
    m_pushing.clear();
    m_windowTouched = false;
}

bool DdpFrameAssembler::Take(const DdpData &packet, Sender sender, qint64 nowMs)
{
    if (packet.ChannelsPerPixel != m_channelsPerPixel) {
        // The sender changed its pixel layout: what was gathered in the old one is meaningless.
        m_channelsPerPixel = packet.ChannelsPerPixel;
        m_window.fill(0);
    }
    const quint64 begin = packet.Offset;
    const quint64 end = begin + quint64(packet.Data.size());
    // The overlap of the packet's byte range with the window, in sender offsets. Start channel 101
    // (window start 100) in RGB makes the window 100..532. A 200-byte packet at offset 400 then
    // copies its bytes 0..131 to window positions 300..431.
    const quint64 from = std::max(begin, m_windowStart);
    const quint64 to = std::min(end, m_windowStart + quint64(PixelCount * m_channelsPerPixel));
    if (from < to) {
        std::memcpy(m_window.data() + (from - m_windowStart), packet.Data.data() + (from - begin),
                    size_t(to - from));
        m_windowTouched = true;
    }
    // Expired entries go first, so a sender silent on push for over PushExpiryMs is treated as
    // non-pushing with this very packet.
    std::erase_if(m_pushing, [nowMs](const PushingSender &pushing) {
        return nowMs - pushing.LastPushMs > PushExpiryMs;
    });
    const auto known = std::ranges::find(m_pushing, sender, &PushingSender::Key);
    // A sender that pushes has its window shown on push only.
    const bool waitsForPush = known != m_pushing.end() && !packet.Push;
    if (packet.Push) {
        if (known != m_pushing.end())
            known->LastPushMs = nowMs;
        else if (m_pushing.size() < MaxPushSenders)
            m_pushing.push_back({ sender, nowMs });
        else
            *std::ranges::min_element(m_pushing, {}, &PushingSender::LastPushMs)
                = { sender, nowMs };
    }
    // The touched flag survives a withheld packet, so the push that ends a pushing sender's frame
    // shows everything gathered since.
    if (!m_windowTouched || waitsForPush)
        return false;
    m_windowTouched = false;
    MixWindow();
    return true;
}

void DdpFrameAssembler::MixWindow()
{
    // For RGBW each colour takes the larger of itself and white: (10, 200, 0, 150) becomes (150,
    // 200, 150).
    if (m_channelsPerPixel == 3) {
        std::memcpy(m_channels.data(), m_window.data(), m_channels.size());
        return;
    }
    for (int pixel = 0; pixel < PixelCount; ++pixel) {
        const char *rgbw = m_window.data() + pixel * m_channelsPerPixel;
        const auto white = quint8(rgbw[3]);
        for (int colour = 0; colour < 3; ++colour)
            m_channels[size_t(pixel * 3 + colour)] = char(std::max(quint8(rgbw[colour]), white));
    }
}
