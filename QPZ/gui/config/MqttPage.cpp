/*
 * Builds the MQTT tab from a broker group, a topics group and a status label, and moves
 * MqttSettings between those controls and the settings store. Load reads MqttSettings::Load into
 * m_loaded and fills the controls, ignoring the configuration record. Save builds settings with
 * FromControls and stores them only when they differ from m_loaded. The status label follows
 * MqttLinkStatus through its Changed signal from construction on, independently of Load and Save.
 * The CA file and discovery prefix fields are enabled only while their check boxes are ticked.
 */
#include "gui/config/MqttPage.h"

#include "mqtt/MqttStatus.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

MqttPage::MqttPage(QWidget *parent) : ConfigPage(parent)
{
    auto *broker = new QGroupBox(QStringLiteral("MQTT-Broker"), this);
    m_chkEnabled = MakeCheckBox(QStringLiteral("chkMqttEnabled"),
                                QStringLiteral("Mit einem MQTT-Broker verbinden"), broker);
    m_txtHost = MakeLineEdit(QStringLiteral("txtMqttHost"), broker);
    m_txtPort = new QSpinBox(broker);
    m_txtPort->setObjectName(QStringLiteral("txtMqttPort"));
    // The range starts at 0, so that value is the minimum Qt replaces with the special text.
    m_txtPort->setRange(0, 65535);
    // 0 stands for the transport's usual port.
    m_txtPort->setSpecialValueText(QStringLiteral("Standard (1883, mit TLS 8883)"));
    m_txtUser = MakeLineEdit(QStringLiteral("txtMqttUser"), broker);
    m_txtPassword = MakeLineEdit(QStringLiteral("txtMqttPassword"), broker);
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_chkTls
        = MakeCheckBox(QStringLiteral("chkMqttTls"), QStringLiteral("Verschlüsselt (TLS)"), broker);
    m_txtCaFile = MakeLineEdit(QStringLiteral("txtMqttCaFile"), broker);
    m_txtCaFile->setPlaceholderText(QStringLiteral("die Zertifikate des Systems"));
    // toggled also fires on setChecked, so the field follows the box both on clicks and during
    // Load.
    connect(m_chkTls, &QCheckBox::toggled, m_txtCaFile, &QWidget::setEnabled);
    auto *brokerForm = new QFormLayout;
    brokerForm->addRow(QStringLiteral("&Server:"), m_txtHost);
    brokerForm->addRow(QStringLiteral("P&ort:"), m_txtPort);
    brokerForm->addRow(QStringLiteral("&Benutzer:"), m_txtUser);
    brokerForm->addRow(QStringLiteral("Pass&wort:"), m_txtPassword);
    brokerForm->addRow(QString(), m_chkTls);
    brokerForm->addRow(QStringLiteral("&CA-Datei:"), m_txtCaFile);
    auto *brokerLayout = new QVBoxLayout(broker);
    brokerLayout->addWidget(m_chkEnabled);
    brokerLayout->addLayout(brokerForm);

    auto *topics = new QGroupBox(QStringLiteral("Topics und Hausautomation"), this);
    m_txtTopic = MakeLineEdit(QStringLiteral("txtMqttTopic"), topics);
    // The placeholder shows what EffectiveTopic gives for default-constructed settings, as a hint
    // while the field is empty.
    m_txtTopic->setPlaceholderText(MqttSettings {}.EffectiveTopic());
    m_chkDiscovery
        = MakeCheckBox(QStringLiteral("chkMqttDiscovery"),
                       QStringLiteral("Bei Home Assistant anmelden (Discovery)"), topics);
    m_txtDiscoveryPrefix = MakeLineEdit(QStringLiteral("txtMqttDiscoveryPrefix"), topics);
    connect(m_chkDiscovery, &QCheckBox::toggled, m_txtDiscoveryPrefix, &QWidget::setEnabled);
    m_txtPictureInterval = new QSpinBox(topics);
    m_txtPictureInterval->setObjectName(QStringLiteral("txtMqttPictureInterval"));
    // The upper bound comes from MqttSettings, so the page and the settings agree on the largest
    // interval.
    m_txtPictureInterval->setRange(0, MqttSettings::MaxPictureInterval);
    m_txtPictureInterval->setSuffix(QStringLiteral(" s"));
    // 0 sends no picture at all.
    m_txtPictureInterval->setSpecialValueText(QStringLiteral("nie"));
    auto *topicsForm = new QFormLayout;
    topicsForm->addRow(QStringLiteral("Basis-&Topic:"), m_txtTopic);
    topicsForm->addRow(QString(), m_chkDiscovery);
    topicsForm->addRow(QStringLiteral("&Discovery-Präfix:"), m_txtDiscoveryPrefix);
    topicsForm->addRow(QStringLiteral("Bild der Anzeige &höchstens alle:"), m_txtPictureInterval);
    auto *topicsLayout = new QVBoxLayout(topics);
    topicsLayout->addLayout(topicsForm);
    topicsLayout->addWidget(Explanation(
        QStringLiteral("Befehle kommen auf <Basis-Topic>/<Element>/set an, der Zustand steht "
                       "in <Basis-Topic>/state, das Bild der Anzeige in <Basis-Topic>/image. "
                       "Home Assistant speichert jedes Bild: seltener schont seine Datenbank."),
        topics));

    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblMqttStatus"));
    // The connection is made before the first ShowStatus, so no change is missed, and Qt drops it
    // when this page, its receiver, is destroyed.
    connect(&MqttLinkStatus(), &MqttStatusBoard::Changed, this, &MqttPage::ShowStatus);
    ShowStatus();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(broker);
    layout->addWidget(topics);
    layout->addWidget(m_lblStatus);
    layout->addStretch(1);
}

void MqttPage::ShowStatus()
{
    // The text comes from MqttStatusText applied to the board's current status, so the label
    // mirrors the board directly.
    m_lblStatus->setText(QStringLiteral("Verbindung: ")
                         + MqttStatusText(MqttLinkStatus().Status()));
}

void MqttPage::Load(const ConfigRecord &)
{
    m_loaded = MqttSettings::Load();
    m_chkEnabled->setChecked(m_loaded.Enabled);
    m_txtHost->setText(m_loaded.Host);
    // A stored port of 0 shows the standard-port text.
    m_txtPort->setValue(m_loaded.Port);
    m_txtUser->setText(m_loaded.User);
    m_txtPassword->setText(m_loaded.Password);
    m_chkTls->setChecked(m_loaded.Tls);
    m_txtCaFile->setText(m_loaded.CaFile);
    // Set explicitly because setChecked emits no toggled signal when the state does not change,
    // which would leave the field's enabled state stale.
    m_txtCaFile->setEnabled(m_loaded.Tls);
    m_txtTopic->setText(m_loaded.Topic);
    m_chkDiscovery->setChecked(m_loaded.Discovery);
    m_txtDiscoveryPrefix->setText(m_loaded.DiscoveryPrefix);
    // Same reason as for the CA file: the prefix field must match the loaded discovery state even
    // without a toggle.
    m_txtDiscoveryPrefix->setEnabled(m_loaded.Discovery);
    m_txtPictureInterval->setValue(m_loaded.PictureInterval);
}

void MqttPage::Save(ConfigRecord &) const
{
    const MqttSettings settings = FromControls();
    // Comparing with m_loaded makes an untouched tab write nothing, which relies on Load having
    // run first.
    if (settings != m_loaded)
        settings.Save();
}

MqttSettings MqttPage::FromControls() const
{
    MqttSettings s;
    s.Enabled = m_chkEnabled->isChecked();
    // Host, user, CA file and topic are trimmed, while the password is kept exactly as typed,
    // spaces included.
    s.Host = m_txtHost->text().trimmed();
    s.Port = quint16(m_txtPort->value());
    s.User = m_txtUser->text().trimmed();
    s.Password = m_txtPassword->text();
    s.Tls = m_chkTls->isChecked();
    s.CaFile = m_txtCaFile->text().trimmed();
    s.Topic = m_txtTopic->text().trimmed();
    s.Discovery = m_chkDiscovery->isChecked();
    // An emptied prefix keeps the one loaded rather than storing nothing.
    const QString prefix = m_txtDiscoveryPrefix->text().trimmed();
    s.DiscoveryPrefix = prefix.isEmpty() ? m_loaded.DiscoveryPrefix : prefix;
    s.PictureInterval = m_txtPictureInterval->value();
    return s;
}
