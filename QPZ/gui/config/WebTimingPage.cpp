/*
 * Builds the tab for the web remote and frame pacing, both kept in the settings store. Load copies
 * the stored values into the controls and keeps them in m_loadedWeb and m_loadedRealtime. Save
 * compares the controls with those copies and writes each part only when it differs, so Load must
 * run before Save. FromControls also falls back to the loaded address when the address field is
 * blank.
 */
#include "gui/config/WebTimingPage.h"

#include "net/RealtimeTimingSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

WebTimingPage::WebTimingPage(QWidget *parent) : ConfigPage(parent)
{
    auto *web = new QGroupBox(QStringLiteral("Web-Fernsteuerung"), this);
    m_chkWebEnabled = MakeCheckBox(QStringLiteral("chkWebEnabled"),
                                   QStringLiteral("Web-Fernsteuerung ermöglichen"), web);
    m_txtWebPort = new QSpinBox(web);
    m_txtWebPort->setObjectName(QStringLiteral("txtWebPort"));
    // This range keeps the value inside quint16, the type FromControls casts it to.
    m_txtWebPort->setRange(1, 65535);
    m_cboWebAddress = new QComboBox(web);
    m_cboWebAddress->setObjectName(QStringLiteral("cboWebAddress"));
    m_cboWebAddress->setEditable(true);
    // The field is editable, so any address can be typed besides these two presets.
    m_cboWebAddress->addItems({ QStringLiteral("127.0.0.1"), QStringLiteral("0.0.0.0") });
    m_cboWebAddress->setMinimumContentsLength(15);
    m_txtWebMaxUpload = new QSpinBox(web);
    m_txtWebMaxUpload->setObjectName(QStringLiteral("txtWebMaxUpload"));
    // The upper bound comes from WebSettings::MostMaxUploadMiB.
    m_txtWebMaxUpload->setRange(1, WebSettings::MostMaxUploadMiB);
    m_txtWebMaxUpload->setSuffix(QStringLiteral(" MiB"));
    // Follow the check box: the other fields matter only while the remote is on.
    for (QWidget *field :
         { static_cast<QWidget *>(m_txtWebPort), static_cast<QWidget *>(m_cboWebAddress),
           static_cast<QWidget *>(m_txtWebMaxUpload) })
        connect(m_chkWebEnabled, &QCheckBox::toggled, field, &QWidget::setEnabled);
    auto *webForm = new QFormLayout;
    // Fields keep their size hint instead of stretching across the group.
    webForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    webForm->addRow(QStringLiteral("&Port:"), m_txtWebPort);
    webForm->addRow(QStringLiteral("&Adresse:"), m_cboWebAddress);
    webForm->addRow(QStringLiteral("&Hochgeladene Filme bis:"), m_txtWebMaxUpload);
    auto *webLayout = new QVBoxLayout(web);
    webLayout->addWidget(m_chkWebEnabled);
    webLayout->addLayout(webForm);
    webLayout->addWidget(Explanation(
        QStringLiteral("Unter 127.0.0.1 ist die Web-Fernsteuerung nur von diesem Rechner aus "
                       "erreichbar. Auf jeder anderen Adresse (0.0.0.0: alle Netzwerke) "
                       "verlangt sie das Passwort des Telnet-Zugriffs (Reiter \"Netzwerk\"); "
                       "ist keines gesetzt, startet sie dort nicht. Hochgeladene Bilder und "
                       "Videos werden zu Filmen im Movie-Verzeichnis."),
        web));

    auto *timing = new QGroupBox(QStringLiteral("Bildtaktung"), this);
    m_chkRealtimeTiming
        = MakeCheckBox(QStringLiteral("chkRealtimeTiming"),
                       QStringLiteral("Echtzeit-Priorität für die Bildtaktung"), timing);
    auto *timingLayout = new QVBoxLayout(timing);
    timingLayout->addWidget(m_chkRealtimeTiming);
    timingLayout->addWidget(Explanation(
        QStringLiteral("Mit Echtzeit-Priorität hält der QPZ den Bildtakt auch dann, wenn der "
                       "Rechner stark ausgelastet ist. Diese Einstellung wird erst beim "
                       "nächsten Start aktiv."),
        timing));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(web);
    layout->addWidget(timing);
    layout->addStretch(1);
}

void WebTimingPage::Load(const ConfigRecord &)
{
    m_loadedWeb = WebSettings::Load();
    m_chkWebEnabled->setChecked(m_loadedWeb.Enabled);
    m_txtWebPort->setValue(m_loadedWeb.Port);
    m_cboWebAddress->setCurrentText(m_loadedWeb.Address);
    m_txtWebMaxUpload->setValue(m_loadedWeb.MaxUploadMiB);
    // setChecked emits toggled only when the state changes. Setting the enabled state directly
    // keeps the fields in step even when the check box already had the loaded value.
    m_txtWebPort->setEnabled(m_loadedWeb.Enabled);
    m_cboWebAddress->setEnabled(m_loadedWeb.Enabled);
    m_txtWebMaxUpload->setEnabled(m_loadedWeb.Enabled);
    m_loadedRealtime = LoadRealtimeTiming();
    m_chkRealtimeTiming->setChecked(m_loadedRealtime);
}

void WebTimingPage::Save(ConfigRecord &) const
{
    const WebSettings web = FromControls();
    // Unchanged web settings are not written again.
    if (web != m_loadedWeb)
        web.Save();
    // Only a changed priority choice is written. It takes effect at the next start.
    if (m_chkRealtimeTiming->isChecked() != m_loadedRealtime)
        SaveRealtimeTiming(m_chkRealtimeTiming->isChecked());
}

WebSettings WebTimingPage::FromControls() const
{
    WebSettings s;
    s.Enabled = m_chkWebEnabled->isChecked();
    s.Port = quint16(m_txtWebPort->value());
    // An emptied address field keeps the one loaded rather than storing nothing.
    const QString address = m_cboWebAddress->currentText().trimmed();
    // An address of "  " trims to empty, so the loaded address is kept.
    s.Address = address.isEmpty() ? m_loadedWeb.Address : address;
    s.MaxUploadMiB = m_txtWebMaxUpload->value();
    return s;
}
