/*
 * Reads and saves the RealtimeTiming switch through a fresh SettingsStore on each call; a missing
 * key loads as true.
 */
#include "timing/RealtimeTimingSetting.h"

#include "config/SettingsStore.h"
#include "log/UserMessages.h"

namespace {

const QString RealtimeTimingKey = QStringLiteral("RealtimeTiming");

} // namespace

bool LoadRealtimeTiming()
{
    return SettingsStore(AppTitle).GetSwitch(PlayerSettingsSection, RealtimeTimingKey, true);
}

void SaveRealtimeTiming(bool wanted)
{
    SettingsStore(AppTitle).SaveSwitch(PlayerSettingsSection, RealtimeTimingKey, wanted);
}
