#pragma once

#include "gui/config/ConfigPage.h"

// The tab "Netzwerk": the gallery cache, the remote control and the display server.
class NetworkPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit NetworkPage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &config) override;
    void Save(ConfigRecord &config) const override;

private:
    QCheckBox *m_chkOffline;
    QCheckBox *m_chkTelnetActive;
    QCheckBox *m_chkTelnetPW;
    QLineEdit *m_txtTelnetPW;
    QLineEdit *m_txtTafelwerkHost;
    QLineEdit *m_txtTafelwerkPort;
    QCheckBox *m_chkAltConnect;
};
