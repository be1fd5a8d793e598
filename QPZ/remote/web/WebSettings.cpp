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
    bool isNumber = false;
    const uint port = store.GetSetting(PlayerSettingsSection, PortKey).trimmed().toUInt(&isNumber);
    if (isNumber && port >= 1 && port <= 65535)
        settings.Port = quint16(port);
    const QString address = store.GetSetting(PlayerSettingsSection, AddressKey).trimmed();
    if (!address.isEmpty())
        settings.Address = address;
    const int maxUpload
        = store.GetSetting(PlayerSettingsSection, MaxUploadKey).trimmed().toInt(&isNumber);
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
