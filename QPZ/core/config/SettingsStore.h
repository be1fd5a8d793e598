#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <QtGlobal>

// The player's per-user settings store, which the plug-ins it hosts use as well: text values
// addressed by application name, section and key. Each application name is one INI file in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), named after the application,
// so the player and every plug-in created with the same application title share one file.
// The section of the player's own keys.
inline const QString PlayerSettingsSection = QStringLiteral("QPZ");

class SettingsStore
{
public:
    explicit SettingsStore(const QString &AppName);

    // The stored text, or Default when the key is absent.
    QString GetSetting(const QString &Section, const QString &Key,
                       const QString &Default = {}) const;
    void SaveSetting(const QString &Section, const QString &Key, const QString &Value);

    // An on/off setting, stored as "1" or "0". Read are numbers by their value (0 is off) and
    // the words true/false, on/off and yes/no in any case, as a hand-edited file may hold them;
    // anything else, or no value, gives Default.
    bool GetSwitch(const QString &Section, const QString &Key, bool Default) const;
    void SaveSwitch(const QString &Section, const QString &Key, bool On);

    // Every key of a section, keys of its subsections as "Sub/Key".
    QStringList SettingKeys(const QString &Section) const;
    // Replaces the whole section with Values (key, text), written in one go: the file is
    // replaced at once, so a power cut leaves the old or the new section, never a mix.
    void ReplaceSection(const QString &Section, const QList<std::pair<QString, QString>> &Values);

    // A port number from 1 to 65535; anything else, or no value, gives Default.
    quint16 GetPort(const QString &Section, const QString &Key, quint16 Default) const;

private:
    QString m_appName;
};
