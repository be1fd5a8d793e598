#include "PluginSettings.h"

#include "api/NumericText.h"
#include "api/PluginSettingsSection.h"
#include "config/SettingsStore.h"
#include "util/TextNumbers.h"

#include <algorithm>

PluginSettings::PluginSettings(QList<PluginSetting> table) : m_table(std::move(table))
{
    for (const PluginSetting &setting : m_table)
        m_values << setting.Default;
}

qsizetype PluginSettings::IndexOf(const QString &key) const
{
    const auto found = std::find_if(m_table.begin(), m_table.end(),
                                    [&](const PluginSetting &s) { return s.Key == key; });
    Q_ASSERT(found != m_table.end());
    return found - m_table.begin();
}

QString PluginSettings::Text(const QString &key) const
{
    return m_values[IndexOf(key)];
}

int PluginSettings::Number(const QString &key) const
{
    const PluginSetting &setting = m_table[IndexOf(key)];
    const QString text = Text(key);
    // A hand-edited value outside the range falls back to the default rather than reaching a
    // packet field that cannot hold it.
    if (!Check(setting, text).isEmpty())
        return LenientInt(setting.Default);
    return LenientInt(text);
}

bool PluginSettings::IsOn(const QString &key) const
{
    return LenientInt(Text(key)) != 0;
}

QColor PluginSettings::Colour(const QString &key) const
{
    const QColor colour = QColor::fromString(Text(key).trimmed());
    return colour.isValid() ? colour : QColor::fromString(m_table[IndexOf(key)].Default);
}

void PluginSettings::Set(const QString &key, const QString &value)
{
    m_values[IndexOf(key)] = value;
}

QString PluginSettings::Check(const PluginSetting &setting, const QString &value)
{
    switch (setting.Type) {
    case PluginSetting::Number: {
        const double number = LenientNumber(value);
        if (!IsNumericText(value) || number < setting.Min || number > setting.Max)
            return setting.Warning;
        return {};
    }
    case PluginSetting::Colour:
        return QColor::fromString(value.trimmed()).isValid() ? QString() : setting.Warning;
    case PluginSetting::Text:
    case PluginSetting::Switch:
    case PluginSetting::Folder:
    case PluginSetting::NetworkInterface:
        return {};
    }
    return {};
}

void PluginSettings::Load(const QString &appTitle, const QString &fileName)
{
    const SettingsStore store(appTitle);
    const QString section = PluginSettingsSection(fileName);
    for (qsizetype i = 0; i < m_table.size(); ++i)
        m_values[i] = store.GetSetting(section, m_table[i].Key, m_table[i].Default);
}

void PluginSettings::Save(const QString &appTitle, const QString &fileName) const
{
    SettingsStore store(appTitle);
    const QString section = PluginSettingsSection(fileName);
    for (qsizetype i = 0; i < m_table.size(); ++i) {
        // Numbers are written back in decimal whatever form they were typed in.
        const bool number = m_table[i].Type == PluginSetting::Number;
        store.SaveSetting(section, m_table[i].Key,
                          number ? QString::number(Number(m_table[i].Key)) : m_values[i]);
    }
}
