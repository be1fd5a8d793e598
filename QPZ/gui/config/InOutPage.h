#pragma once

#include "gui/config/ConfigPage.h"

class QComboBox;
class QListWidget;

// The tab "Ein- && Ausgabe": which output plug-ins receive frames (several at once), their
// own settings, the output switch, and where frames come from (the player itself or the UDP
// input, with its port).
class InOutPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit InOutPage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &config) override;
    void Save(ConfigRecord &config) const override;

private:
    void ShowInputPanel();

    QListWidget *m_lstOutputPlugins;
    QCheckBox *m_chkOutputEnable;
    QComboBox *m_cmbInput;
    QWidget *m_picControlsUDPIn;
    QWidget *m_picControlsIntern;
    QLineEdit *m_txtUDPInPort;
};
