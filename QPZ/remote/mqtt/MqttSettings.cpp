/*
 * Loads and saves the MQTT settings in the player's section of the settings store, under keys
 * beginning "MQTT/". Load starts from MqttSettings's defaults and overwrites a field only when the
 * stored value is present and valid, so a missing or bad entry keeps the default. Save writes
 * every field back. EffectiveTopic supplies a base topic built from the host name when none is
 * set.
 */
#include "mqtt/MqttSettings.h"

#include "config/SettingsStore.h"
#include "log/UserMessages.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace {

const QString EnabledKey = QStringLiteral("MQTT/Enabled");
const QString HostKey = QStringLiteral("MQTT/Host");
const QString PortKey = QStringLiteral("MQTT/Port");
const QString UserKey = QStringLiteral("MQTT/User");
const QString PasswordKey = QStringLiteral("MQTT/Password");
const QString TlsKey = QStringLiteral("MQTT/TLS");
const QString CaFileKey = QStringLiteral("MQTT/CAFile");
const QString TopicKey = QStringLiteral("MQTT/Topic");
const QString DiscoveryKey = QStringLiteral("MQTT/Discovery");
const QString DiscoveryPrefixKey = QStringLiteral("MQTT/DiscoveryPrefix");
const QString PictureIntervalKey = QStringLiteral("MQTT/PictureInterval");

void LoadSwitch(const SettingsStore &store, const QString &key, bool &value)
{
    // The current value is passed as the fallback, so an absent key leaves the default in place.
    value = store.GetSwitch(PlayerSettingsSection, key, value);
}

void LoadText(const SettingsStore &store, const QString &key, QString &value)
{
    // Stored text that is empty or only whitespace keeps the default, so saving an empty value
    // does not clear a field whose default is non-empty.
    const QString text = store.GetSetting(PlayerSettingsSection, key).trimmed();
    if (!text.isEmpty())
        value = text;
}

// The host name as one topic level: no separators, wildcards or other odd characters.
QString TopicLevel(QString name)
{
    // Each disallowed character is replaced on its own, so "my.host" becomes "my_host" and
    // non-ASCII letters become "_" too.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("player") : name;
}

} // namespace

QString MqttSettings::EffectiveTopic() const
{
    // For example, the host name "kiosk 1" gives the base topic "qpz/kiosk_1".
    return Topic.isEmpty() ? QStringLiteral("qpz/") + TopicLevel(QSysInfo::machineHostName())
                           : Topic;
}

MqttSettings MqttSettings::Load()
{
    const SettingsStore store(AppTitle);
    MqttSettings settings;
    LoadSwitch(store, EnabledKey, settings.Enabled);
    LoadText(store, HostKey, settings.Host);
    bool isNumber = false;
    // toUInt fails on negative or non-numeric text. A value above 65535 is ignored too, keeping
    // the default port.
    const uint port = store.GetSetting(PlayerSettingsSection, PortKey).trimmed().toUInt(&isNumber);
    if (isNumber && port <= 65535)
        settings.Port = quint16(port);
    LoadText(store, UserKey, settings.User);
    // Spaces may belong to a password.
    settings.Password = store.GetSetting(PlayerSettingsSection, PasswordKey);
    LoadSwitch(store, TlsKey, settings.Tls);
    LoadText(store, CaFileKey, settings.CaFile);
    LoadText(store, TopicKey, settings.Topic);
    // A base topic ends without "/", and wildcards cannot be published to.
    while (settings.Topic.endsWith(u'/'))
        settings.Topic.chop(1);
    // A cleared topic makes EffectiveTopic fall back to the host-name topic. Trailing slashes are
    // stripped first: "a/b//" becomes "a/b".
    if (settings.Topic.contains(u'#') || settings.Topic.contains(u'+'))
        settings.Topic.clear();
    LoadSwitch(store, DiscoveryKey, settings.Discovery);
    LoadText(store, DiscoveryPrefixKey, settings.DiscoveryPrefix);
    const int interval
        = store.GetSetting(PlayerSettingsSection, PictureIntervalKey).trimmed().toInt(&isNumber);
    // Values outside 0 to MaxPictureInterval keep the default. The service multiplies this value
    // by 1000 to get milliseconds.
    if (isNumber && interval >= 0 && interval <= MaxPictureInterval)
        settings.PictureInterval = interval;
    return settings;
}

void MqttSettings::Save() const
{
    SettingsStore store(AppTitle);
    store.SaveSwitch(PlayerSettingsSection, EnabledKey, Enabled);
    store.SaveSetting(PlayerSettingsSection, HostKey, Host);
    // A port of 0 is saved as empty text, and Load then leaves the port at its default.
    store.SaveSetting(PlayerSettingsSection, PortKey, Port ? QString::number(Port) : QString());
    store.SaveSetting(PlayerSettingsSection, UserKey, User);
    store.SaveSetting(PlayerSettingsSection, PasswordKey, Password);
    store.SaveSwitch(PlayerSettingsSection, TlsKey, Tls);
    store.SaveSetting(PlayerSettingsSection, CaFileKey, CaFile);
    store.SaveSetting(PlayerSettingsSection, TopicKey, Topic);
    store.SaveSwitch(PlayerSettingsSection, DiscoveryKey, Discovery);
    store.SaveSetting(PlayerSettingsSection, DiscoveryPrefixKey, DiscoveryPrefix);
    store.SaveSetting(PlayerSettingsSection, PictureIntervalKey, QString::number(PictureInterval));
}
