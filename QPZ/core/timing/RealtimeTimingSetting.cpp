#include "timing/RealtimeTimingSetting.h"

#include "config/SettingsStore.h"
#include "log/UserMessages.h"

#include <QStringList>

namespace {

const QString RealtimeTimingKey = QStringLiteral("RealtimeTiming");

} // namespace

bool LoadRealtimeTiming()
{
    const QString setting
        = SettingsStore(AppTitle)
              .GetSetting(PlayerSettingsSection, RealtimeTimingKey, QStringLiteral("1"))
              .trimmed()
              .toLower();
    return !QStringList { "0", "false", "off", "no" }.contains(setting);
}

void SaveRealtimeTiming(bool wanted)
{
    SettingsStore(AppTitle).SaveSetting(PlayerSettingsSection, RealtimeTimingKey,
                                        wanted ? QStringLiteral("1") : QStringLiteral("0"));
}
