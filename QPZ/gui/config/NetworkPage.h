#pragma once

#include "gui/config/ConfigPage.h"

#include <functional>

// Shows the bulk download of the gallery's movies over owner and returns when it is done. The
// gallery plugs it in at start-up; until then the button "Alle Filme in den Cache laden" is
// disabled.
std::function<void(QWidget *owner)> &DownloadAllHandler();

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
