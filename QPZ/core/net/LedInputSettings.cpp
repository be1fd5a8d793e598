/*
 * Reads and writes the LED input settings in the settings store opened under AppTitle, one key of
 * LedInputKeys per field in the player's section. On load, each number is checked against its
 * range and each switch is read with a fallback. Every fallback comes from a default-constructed
 * LedInputSettings, so the struct's initialisers are the defaults. Saving writes numbers and
 * switches alike as decimal text.
 */
#include "net/LedInputSettings.h"

#include "api/NumericText.h"
#include "config/SettingsStore.h"
#include "log/UserMessages.h"
#include "util/TextNumbers.h"

namespace {

// The stored number when it is one and lies in min..max, else fallback.
int Number(const SettingsStore &store, const char *key, int min, int max, int fallback)
{
    // Text that is not numeric falls back at once.
    const QString text = store.GetSetting(PlayerSettingsSection, QLatin1String(key));
    if (!IsNumericText(text))
        return fallback;
    // The range is checked on the value read as a number, before LenientInt converts it. So
    // "70000" stored for a port yields the default 4048, not some other port.
    const double value = LenientNumber(text);
    return value >= min && value <= max ? LenientInt(text) : fallback;
}

bool Switch(const SettingsStore &store, const char *key, bool fallback = false)
{
    return store.GetSwitch(PlayerSettingsSection, QLatin1String(key), fallback);
}

void Put(SettingsStore &store, const char *key, int value)
{
    // A bool passed here becomes the int 1 or 0, so switches are stored as "1" or "0".
    store.SaveSetting(PlayerSettingsSection, QLatin1String(key), QString::number(value));
}

} // namespace

LedInputSettings LoadLedInputSettings()
{
    const SettingsStore store(AppTitle);
    const LedInputSettings defaults;
    LedInputSettings s;
    // Each protocol falls back to off, while E131Multicast falls back to its default, on.
    s.Ddp = Switch(store, LedInputKeys::Ddp);
    s.E131 = Switch(store, LedInputKeys::E131);
    s.ArtNet = Switch(store, LedInputKeys::ArtNet);
    s.DdpPort = quint16(Number(store, LedInputKeys::DdpPort, 1, 65535, defaults.DdpPort));
    s.DdpStartChannel = Number(store, LedInputKeys::DdpStartChannel, 1, MaxDdpStartChannel,
                               defaults.DdpStartChannel);
    s.E131Port = quint16(Number(store, LedInputKeys::E131Port, 1, 65535, defaults.E131Port));
    s.ArtNetPort = quint16(Number(store, LedInputKeys::ArtNetPort, 1, 65535, defaults.ArtNetPort));
    s.Threshold = Number(store, LedInputKeys::Threshold, 0, 255, defaults.Threshold);
    // 1..63999 is the range of E1.31 data universes. A stored 0 or 64000 reads as universe 1.
    s.E131Universe
        = quint16(Number(store, LedInputKeys::E131Universe, 1, 63999, defaults.E131Universe));
    s.E131Multicast = Switch(store, LedInputKeys::E131Multicast, defaults.E131Multicast);
    // A blank or all-space stored name reverts to AutomaticNetworkInterface, so a bare empty value
    // never reaches the network code.
    s.Interface = store
                      .GetSetting(PlayerSettingsSection, QLatin1String(LedInputKeys::Interface),
                                  defaults.Interface)
                      .trimmed();
    if (s.Interface.isEmpty())
        s.Interface = defaults.Interface;
    s.ArtNetUniverse
        = quint16(Number(store, LedInputKeys::ArtNetUniverse, 0, 32767, defaults.ArtNetUniverse));
    // The limit is one day, 86,400,000 ms. 0 lies in range and is kept.
    s.TakeoverTimeoutMs = Number(store, LedInputKeys::TakeoverTimeoutMs, 0, 24 * 3600 * 1000,
                                 defaults.TakeoverTimeoutMs);
    return s;
}

void SaveLedInputSettings(const LedInputSettings &s)
{
    SettingsStore store(AppTitle);
    Put(store, LedInputKeys::Ddp, s.Ddp);
    Put(store, LedInputKeys::E131, s.E131);
    Put(store, LedInputKeys::ArtNet, s.ArtNet);
    Put(store, LedInputKeys::DdpPort, s.DdpPort);
    Put(store, LedInputKeys::DdpStartChannel, s.DdpStartChannel);
    Put(store, LedInputKeys::E131Port, s.E131Port);
    Put(store, LedInputKeys::ArtNetPort, s.ArtNetPort);
    Put(store, LedInputKeys::Threshold, s.Threshold);
    Put(store, LedInputKeys::E131Universe, s.E131Universe);
    Put(store, LedInputKeys::E131Multicast, s.E131Multicast);
    // The interface is stored as text, untrimmed; loading trims it.
    store.SaveSetting(PlayerSettingsSection, QLatin1String(LedInputKeys::Interface), s.Interface);
    Put(store, LedInputKeys::ArtNetUniverse, s.ArtNetUniverse);
    Put(store, LedInputKeys::TakeoverTimeoutMs, s.TakeoverTimeoutMs);
}
