/*
 * Reads and writes the web remote's four settings in the player's section of the store. Load
 * starts from the struct's defaults and replaces each one only with a usable stored value. Save
 * writes all four back as text.
 */
#include "web/WebSettings.h"

#include "config/SettingsStore.h"
#include "log/UserMessages.h"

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
    settings.Enabled = store.GetSwitch(PlayerSettingsSection, EnabledKey, settings.Enabled);
    settings.Port = store.GetPort(PlayerSettingsSection, PortKey, settings.Port);
    // Blanks are trimmed, so an address made only of blanks keeps 127.0.0.1.
    const QString address = store.GetSetting(PlayerSettingsSection, AddressKey).trimmed();
    if (!address.isEmpty())
        settings.Address = address;
    bool isNumber = false;
    const int maxUpload
        = store.GetSetting(PlayerSettingsSection, MaxUploadKey).trimmed().toInt(&isNumber);
    // A size outside 1 to MostMaxUploadMiB, such as 0 or 600, keeps the default of 32, and so does
    // text that is no number.
    if (isNumber && maxUpload >= 1 && maxUpload <= MostMaxUploadMiB)
        settings.MaxUploadMiB = maxUpload;
    return settings;
}

void WebSettings::Save() const
{
    SettingsStore store(AppTitle);
    store.SaveSwitch(PlayerSettingsSection, EnabledKey, Enabled);
    store.SaveSetting(PlayerSettingsSection, PortKey, QString::number(Port));
    store.SaveSetting(PlayerSettingsSection, AddressKey, Address);
    store.SaveSetting(PlayerSettingsSection, MaxUploadKey, QString::number(MaxUploadMiB));
}
