#pragma once

#include "gui/config/ConfigPage.h"
#include "mqtt/MqttSettings.h"

class QLabel;
class QSpinBox;

// The tab "MQTT": the broker, the credentials, the topics and the home automation's discovery,
// and how the connection stands right now. The settings live in the settings store and are
// written only when changed; "Übernehmen" connects anew through ApplyConfig.
class MqttPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit MqttPage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &config) override;
    void Save(ConfigRecord &config) const override;

private:
    MqttSettings FromControls() const;
    void ShowStatus();

    MqttSettings m_loaded;
    QCheckBox *m_chkEnabled;
    QLineEdit *m_txtHost;
    QSpinBox *m_txtPort;
    QLineEdit *m_txtUser;
    QLineEdit *m_txtPassword;
    QCheckBox *m_chkTls;
    QLineEdit *m_txtCaFile;
    QLineEdit *m_txtTopic;
    QCheckBox *m_chkDiscovery;
    QLineEdit *m_txtDiscoveryPrefix;
    QSpinBox *m_txtPictureInterval;
    QLabel *m_lblStatus;
};
