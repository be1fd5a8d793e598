#include "net/LedDdpAssembly.h"

#include <algorithm>
#include <cstring>

void DdpFrameAssembler::SetStartChannel(int startChannel)
{
    m_windowStart = quint64(std::max(startChannel, 1) - 1);
    Reset();
}

void DdpFrameAssembler::Reset()
{
    m_channels.fill(0);
    m_pushUsed = false;
    m_windowTouched = false;
}

bool DdpFrameAssembler::Take(const DdpData &packet)
{
    const quint64 begin = packet.Offset;
    const quint64 end = begin + quint64(packet.Data.size());
    const quint64 from = std::max(begin, m_windowStart);
    const quint64 to = std::min(end, m_windowStart + LedInputChannels);
    if (from < to) {
        std::memcpy(m_channels.data() + (from - m_windowStart), packet.Data.data() + (from - begin),
                    size_t(to - from));
        m_windowTouched = true;
    }
    m_pushUsed = m_pushUsed || packet.Push;
    if (!m_windowTouched || (m_pushUsed && !packet.Push))
        return false;
    m_windowTouched = false;
    return true;
}
