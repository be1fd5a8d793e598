#pragma once

#include "gui/config/ConfigPage.h"
#include "schedule/SchedulePlan.h"

class QComboBox;
class QTableWidget;

// The tab "Zeitplan": the weekly rules in a table (days as toggle buttons, times as time
// fields, a playlist of the program folder or "dunkel"), the special days (one row per rule,
// rows with the same dates form one range) and a preview of what runs now and next. The plan
// lives in the settings store's section [Zeitplan]; "Übernehmen" writes it and the player
// follows it at once.
class SchedulePage : public ConfigPage
{
    Q_OBJECT

public:
    explicit SchedulePage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &config) override;
    void Save(ConfigRecord &config) const override;

private:
    void AddRuleRow(const ScheduleRule &rule);
    void AddSpecialRow(const QDate &from, const QDate &to, const ScheduleRule &rule);
    QComboBox *WhatBox(const ScheduleRule &rule);
    // The plan as the controls show it, with the texts of the rules that cannot run.
    SchedulePlan PlanFromControls(QStringList *problems) const;
    void ShowPreview();

    QCheckBox *m_chkEnabled;
    QComboBox *m_cboOutside;
    QTableWidget *m_tblRules;
    QTableWidget *m_tblSpecial;
    QLabel *m_lblPreview;
    QStringList m_playlists;
};
