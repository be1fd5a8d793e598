/*
 * Keeps one counter and one last-log time per LedRefusal reason in file-level arrays indexed by
 * the enum's value, shared by every protocol and cleared only by ResetLedRefusals.
 */
#include "net/LedRefusals.h"

#include "log/DebugLog.h"

#include <array>
#include <optional>

namespace {

constexpr qint64 LogPeriodMs = 60 * 1000;

// Listed in the enum's order; a new reason needs a name here and a larger LedRefusalKinds.
const std::array<const char *, LedRefusalKinds> ReasonNames
    = { "wrong universe", "too short", "bad start code", "bad header" };

std::array<quint64, LedRefusalKinds> counts {};
std::array<std::optional<qint64>, LedRefusalKinds> lastLoggedMs;

} // namespace

void RecordLedRefusal(LedRefusal reason, const QString &detail, qint64 nowMs)
{
    const auto index = size_t(reason);
    ++counts[index];
    // Counting always happens. In debug mode a reason is logged once 60 s have passed since its
    // last log: with a log at 0 ms, a refusal at 30 000 ms is not logged and one at 61 000 ms is.
    if (!DebugMode || (lastLoggedMs[index] && nowMs - *lastLoggedMs[index] < LogPeriodMs))
        return;
    lastLoggedMs[index] = nowMs;
    DebugLog(QStringLiteral("LED input refused a packet (%1): %2")
                 .arg(QLatin1String(ReasonNames[index]), detail));
}

quint64 LedRefusals(LedRefusal reason)
{
    return counts[size_t(reason)];
}

QString LedRefusalReport()
{
    QStringList parts;
    for (size_t i = 0; i < counts.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(counts[i]).arg(QLatin1String(ReasonNames[i]));
    return QStringLiteral("LED input refused: ") + parts.join(QStringLiteral(", "));
}

void ResetLedRefusals()
{
    counts = {};
    lastLoggedMs = {};
}
