#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// One value of a plug-in that the user sets in its "Konfiguration" and that is kept in the
// settings store under the plug-in's section.
struct PluginSetting
{
    enum Kind {
        Text, // taken as typed
        Number, // a whole number in Min..Max
        Switch, // "1" or "0", a check box
        Colour, // "#RRGGBB", a text box with a colour picker
        Folder, // a folder path, a text box with a folder picker
        NetworkInterface // "automatisch" or an interface's name, a list of the machine's
    };

    QString Key; // key in the settings store
    QString Label; // label in the dialog, with its "&" mnemonic
    QString ObjectName; // name of the dialog's control
    Kind Type = Text;
    QString Default;
    int Min = 0;
    int Max = 0;
    QString Warning; // shown when the typed value cannot be taken
};

// The values of a table of settings, read in Init and written back in Term.
class PluginSettings
{
public:
    explicit PluginSettings(QList<PluginSetting> table);

    const QList<PluginSetting> &Table() const { return m_table; }

    // The text of a setting (its default until loaded or set).
    QString Text(const QString &key) const;
    int Number(const QString &key) const;
    bool IsOn(const QString &key) const;
    QColor Colour(const QString &key) const;
    void Set(const QString &key, const QString &value);
    // Every setting's text, in the table's order.
    const QStringList &Values() const { return m_values; }

    // The warning for a value typed for setting, or an empty text when it can be taken.
    static QString Check(const PluginSetting &setting, const QString &value);

    void Load(const QString &appTitle, const QString &fileName);
    void Save(const QString &appTitle, const QString &fileName) const;

private:
    qsizetype IndexOf(const QString &key) const;

    QList<PluginSetting> m_table;
    QStringList m_values;
};
