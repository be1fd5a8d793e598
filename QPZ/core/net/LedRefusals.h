#pragma once

#include <QString>
#include <QtGlobal>

// Why the LED input refused a datagram of one of its protocols: addressed to another universe
// (an E1.31 universe, an Art-Net port address, a DDP device), shorter than its header or than
// the data it announces, a start code other than 0 (E1.31's per-address priority, a text
// packet), or a header the input does not take (another version, a query, an unknown data
// type). Datagrams that are no frame data at all (polls, synchronisation, other nodes' replies)
// are not refusals.
enum class LedRefusal { WrongUniverse, TooShort, BadStartCode, BadHeader };
inline constexpr int LedRefusalKinds = 4;

// Counts a refused datagram. With "-debug" the first of each reason in a minute is logged, with
// detail ("E1.31 from 10.0.0.5"); nowMs is any steady clock's milliseconds.
void RecordLedRefusal(LedRefusal reason, const QString &detail, qint64 nowMs);
quint64 LedRefusals(LedRefusal reason);

// The counts for "stats": "LED input refused: 3 wrong universe, 0 too short, 1 bad start code,
// 2 bad header".
QString LedRefusalReport();

// Forgets the counts and when each reason was last logged.
void ResetLedRefusals();
