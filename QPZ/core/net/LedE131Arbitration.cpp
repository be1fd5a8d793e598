/*
 * Keeps one entry per source CID, in first-heard order, and decides per packet whether channels
 * are shown. Take first drops silent sources, then hands the packet to TakeData or TakeSync. Only
 * the Winner's packets yield channels. A synchronised data packet is copied into its source's
 * HeldChannels, and the matching synchronisation packet later returns that buffer.
 */
#include "net/LedE131Arbitration.h"

#include <algorithm>

namespace {

// Sequence numbers wrap; a packet 0 to 19 behind the last is late.
bool IsLate(quint8 sequence, quint8 last)
{
    // The difference is read as a signed byte. With last 250, sequence 245 gives -5 (late), and
    // sequence 3 gives +9 (new, after the wrap). An equal sequence gives 0 and counts as late too.
    const int behind = qint8(quint8(sequence - last));
    return behind <= 0 && behind > -20;
}

} // namespace

QByteArrayView E131SourceArbiter::Take(const E131Packet &packet, qint64 nowMs)
{
    DropSilent(nowMs);
    return packet.Type == E131Packet::Kind::Sync ? TakeSync(packet, nowMs)
                                                 : TakeData(packet, nowMs);
}

QByteArrayView E131SourceArbiter::TakeData(const E131Packet &packet, qint64 nowMs)
{
    if (packet.Preview)
        return {};
    Source *source = Find(packet.Cid);
    // Removing the source here lets the next packet of another source find the new winner.
    if (packet.StreamTerminated) {
        if (source)
            m_sources.erase(m_sources.begin() + (source - m_sources.data()));
        return {};
    }
    if (!source) {
        // A new source beyond MaxSources is not added, so it is ignored until an entry is dropped.
        if (SourceCount() >= MaxSources)
            return {};
        source = &m_sources.emplace_back();
        source->Cid = packet.Cid;
    } else if (IsLate(packet.Sequence, source->Sequence)) {
        return {};
    }
    source->Sequence = packet.Sequence;
    source->Priority = packet.Priority;
    source->LastDataMs = nowMs;
    // Unsynchronised data clears SyncSeenMs. The first synchronised packet starts it, and later
    // only TakeSync refreshes it.
    if (packet.SyncAddress == 0)
        source->SyncSeenMs.reset();
    else if (!source->SyncSeenMs)
        source->SyncSeenMs = nowMs;
    // A newer data packet supersedes anything held, so a later synchronisation packet cannot
    // release stale channels.
    source->Holding = false;
    // Winner is judged after this packet's priority is stored. Ties go to the entry earliest in
    // m_sources, because Winner replaces only on a strictly higher priority.
    if (source != Winner())
        return {};
    // Once the last synchronisation packet is over SourceLossMs old, this test fails and data is
    // shown at once.
    if (source->SyncSeenMs && nowMs - *source->SyncSeenMs <= SourceLossMs) {
        // Copied into the same buffer each time: no allocation per frame.
        source->HeldChannels.resize(packet.Channels.size());
        std::copy(packet.Channels.begin(), packet.Channels.end(), source->HeldChannels.begin());
        source->HeldSyncAddress = packet.SyncAddress;
        source->Holding = true;
        return {};
    }
    return packet.Channels;
}

QByteArrayView E131SourceArbiter::TakeSync(const E131Packet &packet, qint64 nowMs)
{
    Source *source = Find(packet.Cid);
    // A source's first synchronisation packet is always accepted. Packets from sources with no
    // data entry are ignored.
    if (!source || (source->SyncSequence && IsLate(packet.Sequence, *source->SyncSequence)))
        return {};
    source->SyncSequence = packet.Sequence;
    // A source sending unsynchronised data only has its synchronisation sequence tracked.
    if (!source->SyncSeenMs)
        return {};
    source->SyncSeenMs = nowMs;
    if (!source->Holding || source->HeldSyncAddress != packet.SyncAddress || source != Winner())
        return {};
    source->Holding = false;
    // The view points into HeldChannels and stays valid until a later call rewrites that buffer or
    // drops the source.
    return source->HeldChannels;
}

void E131SourceArbiter::DropSilent(qint64 nowMs)
{
    // Dropping before any winner is chosen keeps a silent higher-priority source from blocking the
    // others.
    std::erase_if(m_sources,
                  [nowMs](const Source &s) { return nowMs - s.LastDataMs > SourceLossMs; });
}

E131SourceArbiter::Source *E131SourceArbiter::Find(const QUuid &cid)
{
    const auto it = std::find_if(m_sources.begin(), m_sources.end(),
                                 [&cid](const Source &s) { return s.Cid == cid; });
    return it == m_sources.end() ? nullptr : &*it;
}

const E131SourceArbiter::Source *E131SourceArbiter::Winner() const
{
    const Source *winner = nullptr;
    for (const Source &s : m_sources)
        if (!winner || s.Priority > winner->Priority)
            winner = &s;
    return winner;
}
