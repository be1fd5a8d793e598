/*
 * Loads and saves the web remote's four settings in the player's section of the settings store.
 * Load starts from the WebSettings defaults and replaces a value only when its stored text is
 * valid, so a missing or malformed entry keeps the default.
 */
#include "web/WebSettings.h"

#include "api/SettingsStore.h"
#include "log/UserMessages.h"
#include "net/GalleryWeb.h"

namespace {

const QString EnabledKey = QStringLiteral("Web/Enabled");
const QString PortKey = QStringLiteral("Web/Port");
const QString AddressKey = QStringLiteral("Web/Address");
const QString MaxUploadKey = QStringLiteral("Web/MaxUploadMiB");

} // namespace

WebSettings WebSettings::Load()
{
    const SettingsStore store(AppTitle);
    WebSettings settings;
    const QString enabled = store.GetSetting(PlayerSettingsSection, EnabledKey).trimmed();
    // Any non-empty value other than 0 or false, in any case, turns the service on, so "no" counts
    // as on.
    if (!enabled.isEmpty())
        settings.Enabled = enabled != u"0" && enabled.compare(u"false", Qt::CaseInsensitive) != 0;
    bool isNumber = false;
    const uint port = store.GetSetting(PlayerSettingsSection, PortKey).trimmed().toUInt(&isNumber);
    // Text that is not a number, 0, or any value above 65535 keeps the default port.
    if (isNumber && port >= 1 && port <= 65535)
        settings.Port = quint16(port);
    const QString address = store.GetSetting(PlayerSettingsSection, AddressKey).trimmed();
    if (!address.isEmpty())
        settings.Address = address;
    const int maxUpload
        = store.GetSetting(PlayerSettingsSection, MaxUploadKey).trimmed().toInt(&isNumber);
    // isNumber is reused here; toInt sets it again for this value.
    if (isNumber && maxUpload >= 1 && maxUpload <= MostMaxUploadMiB)
        settings.MaxUploadMiB = maxUpload;
    return settings;
}

void WebSettings::Save() const
{
    SettingsStore store(AppTitle);
    store.SaveSetting(PlayerSettingsSection, EnabledKey,
                      Enabled ? QStringLiteral("1") : QStringLiteral("0"));
    store.SaveSetting(PlayerSettingsSection, PortKey, QString::number(Port));
    store.SaveSetting(PlayerSettingsSection, AddressKey, Address);
    store.SaveSetting(PlayerSettingsSection, MaxUploadKey, QString::number(MaxUploadMiB));
}
