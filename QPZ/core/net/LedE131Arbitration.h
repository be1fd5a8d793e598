#pragma once

#include "net/LedPacketDecoding.h"

#include <QByteArray>
#include <QUuid>

#include <optional>
#include <vector>

// Chooses which source's frames of one E1.31 universe are shown, the way ANSI E1.31 asks a
// receiver to:
// - the source of the highest priority wins; among equals the one heard first keeps the
//   display, so that two sources never take turns;
// - a source that sends a stream-terminated packet, or has sent nothing for 2.5 s, is dropped
//   at once, and the next best source wins with its next packet;
// - a packet whose sequence number is 0 to 19 behind the source's last one came late and is
//   discarded (data and synchronisation packets count separately);
// - a data packet that names a synchronisation address is held until the source's
//   synchronisation packet for that address arrives; a source whose synchronisation packets
//   have stopped for 2.5 s has its frames shown at once again.
// Preview data is never shown. Fed with decoded packets and the time they arrived, it knows
// no socket or clock of its own.
class E131SourceArbiter
{
public:
    static constexpr qint64 SourceLossMs = 2500;
    // Sources beyond this are ignored until one is dropped, so a flood of made-up sources
    // cannot grow the table.
    static constexpr int MaxSources = 16;

    // Takes a data packet of the universe or any synchronisation packet, received at nowMs.
    // Returns the channels to show now (up to 512, valid until the next call), or an empty
    // view when nothing is to be shown.
    QByteArrayView Take(const E131Packet &packet, qint64 nowMs);
    void Reset() { m_sources.clear(); }
    int SourceCount() const { return int(m_sources.size()); }

private:
    struct Source
    {
        QUuid Cid;
        quint8 Priority = 0;
        quint8 Sequence = 0;
        std::optional<quint8> SyncSequence;
        qint64 LastDataMs = 0;
        // Since when the source synchronises: its first synchronised data or its last
        // synchronisation packet; empty while it sends unsynchronised data.
        std::optional<qint64> SyncSeenMs;
        bool Holding = false; // HeldChannels wait for the synchronisation of HeldSyncAddress
        quint16 HeldSyncAddress = 0;
        QByteArray HeldChannels;
    };

    QByteArrayView TakeData(const E131Packet &packet, qint64 nowMs);
    QByteArrayView TakeSync(const E131Packet &packet, qint64 nowMs);
    void DropSilent(qint64 nowMs);
    Source *Find(const QUuid &cid);
    const Source *Winner() const;

    std::vector<Source> m_sources; // in the order they were first heard
};
