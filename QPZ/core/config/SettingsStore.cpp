#include "config/SettingsStore.h"

#include <QSettings>
#include <QStringList>

namespace {

QString KeyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

SettingsStore::SettingsStore(const QString &AppName) : m_appName(AppName) { }

QString SettingsStore::GetSetting(const QString &Section, const QString &Key,
                                  const QString &Default) const
{
    // QSettings keeps one parsed copy of the file per process and rereads it when it changes,
    // so a short-lived QSettings per call is cheap.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_appName);
    const QVariant value = settings.value(KeyPath(Section, Key));
    if (!value.isValid())
        return Default;
    // An unquoted comma in a hand-edited file makes QSettings read a list; the text is meant.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void SettingsStore::SaveSetting(const QString &Section, const QString &Key, const QString &Value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_appName);
    settings.setValue(KeyPath(Section, Key), Value);
}

QStringList SettingsStore::SettingKeys(const QString &Section) const
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_appName);
    settings.beginGroup(Section);
    return settings.allKeys();
}

void SettingsStore::ReplaceSection(const QString &Section,
                                   const QList<std::pair<QString, QString>> &Values)
{
    // QSettings writes the file through QSaveFile when it syncs, here once, on destruction.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_appName);
    settings.remove(Section);
    for (const auto &[key, value] : Values)
        settings.setValue(KeyPath(Section, key), value);
}

bool SettingsStore::GetSwitch(const QString &Section, const QString &Key, bool Default) const
{
    const QString text = GetSetting(Section, Key).trimmed().toLower();
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber)
        return number != 0;
    if (text == u"true" || text == u"on" || text == u"yes")
        return true;
    if (text == u"false" || text == u"off" || text == u"no")
        return false;
    return Default;
}

void SettingsStore::SaveSwitch(const QString &Section, const QString &Key, bool On)
{
    SaveSetting(Section, Key, On ? QStringLiteral("1") : QStringLiteral("0"));
}

quint16 SettingsStore::GetPort(const QString &Section, const QString &Key, quint16 Default) const
{
    bool isNumber = false;
    const uint port = GetSetting(Section, Key).trimmed().toUInt(&isNumber);
    return isNumber && port >= 1 && port <= 65535 ? quint16(port) : Default;
}
