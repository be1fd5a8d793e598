#pragma once

#include "PluginSettings.h"

#include "dialogs/PluginConfigDialog.h"

#include <QList>

class QWidget;

// The "Konfiguration" of a plug-in whose settings are a table: one labelled row per setting
// (a text box, or a check box for a switch, with a picker button for a colour or a folder).
// OK takes the values only when every one of them passes its check; the first one that does
// not is warned about and the dialog stays open.
class PluginSettingsDialog : public PluginConfigDialog
{
    Q_OBJECT

public:
    PluginSettingsDialog(const QString &pluginName, const QString &warningCaption,
                         PluginSettings &settings, QWidget *parent = nullptr);

private:
    QString CheckValues() const override;
    void TakeValues() override;

    QWidget *MakeEditor(const PluginSetting &setting);
    // The value shown by the control of setting i.
    QString ShownValue(qsizetype i) const;

    PluginSettings &m_settings;
    QList<QWidget *> m_editors;
};
