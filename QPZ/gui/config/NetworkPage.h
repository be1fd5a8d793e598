#pragma once

#include "gui/config/ConfigPage.h"

// The tab "Netzwerk": the gallery's address and cache, the remote control and the display
// server. The gallery's address lives in the settings store, not in the configuration record.
class NetworkPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit NetworkPage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &config) override;
    void Save(ConfigRecord &config) const override;

private:
    QCheckBox *m_chkOffline;
    QLineEdit *m_txtGalleryUrl;
    QCheckBox *m_chkTelnetActive;
    QCheckBox *m_chkTelnetPW;
    QLineEdit *m_txtTelnetPW;
    QLineEdit *m_txtTafelwerkHost;
    QLineEdit *m_txtTafelwerkPort;
    QCheckBox *m_chkAltConnect;
};
