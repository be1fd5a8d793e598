/*
 * Builds the network tab with three groups: the gallery cache and address, telnet access, and the
 * Tafelwerk server. Most values go to and from the configuration record in Load and Save. The
 * gallery address instead goes through GalleryUrlSetting and SaveGalleryUrlSetting, and is written
 * only when it differs from what GalleryUrlSetting returns. The download button runs
 * frmDownloadAll at once, outside Load and Save. The Tafelwerk port is plain text, checked on
 * leaving by CheckPortOnLeave and turned back into a number with LenientInt.
 */
#include "gui/config/NetworkPage.h"

#include "gui/config/LeaveCheck.h"
#include "gui/frmDownloadAll.h"
#include "net/GalleryWeb.h"
#include "util/TextNumbers.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NetworkPage::NetworkPage(QWidget *parent) : ConfigPage(parent)
{
    auto *cache = new QGroupBox(QStringLiteral("Zwischenspeicherung"), this);
    auto *downloadAll = new QPushButton(QStringLiteral("Alle Filme in den Cache laden"), cache);
    downloadAll->setObjectName(QStringLiteral("cmdDownloadAll"));
    // A new download dialog, parented to the window, is created on each click and lives only as
    // long as Run.
    connect(downloadAll, &QPushButton::clicked, this, [this] {
        frmDownloadAll download(window());
        download.Run();
    });
    m_chkOffline
        = MakeCheckBox(QStringLiteral("chkOffline"), QStringLiteral("Offline-Betrieb"), cache);
    auto *cacheRow = new QHBoxLayout;
    cacheRow->addWidget(downloadAll);
    cacheRow->addSpacing(12);
    cacheRow->addWidget(m_chkOffline);
    cacheRow->addStretch(1);
    m_txtGalleryUrl = MakeLineEdit(QStringLiteral("txtGalleryUrl"), cache);
    auto *galleryLabel = new QLabel(QStringLiteral("Gallerie-Adresse:"), cache);
    galleryLabel->setBuddy(m_txtGalleryUrl);
    auto *galleryRow = new QHBoxLayout;
    galleryRow->addWidget(galleryLabel);
    galleryRow->addWidget(m_txtGalleryUrl, 1);
    auto *cacheLayout = new QVBoxLayout(cache);
    cacheLayout->addLayout(galleryRow);
    cacheLayout->addLayout(cacheRow);
    cacheLayout->addWidget(Explanation(
        QStringLiteral("Im Offline-Betrieb werden nur noch die zwischen- gespeicherten Filme "
                       "angezeigt, auch die Gallerie wird nicht erneut heruntergeladen."),
        cache));

    auto *remote = new QGroupBox(QStringLiteral("Telnet-Zugriff"), this);
    m_chkTelnetActive = MakeCheckBox(QStringLiteral("chkTelnetActive"),
                                     QStringLiteral("Telnet-Zugriff ermöglichen"), remote);
    m_chkTelnetPW = MakeCheckBox(QStringLiteral("chkTelnetPW"),
                                 QStringLiteral("Passwort für Verbindung notwendig:"), remote);
    m_txtTelnetPW = MakeLineEdit(QStringLiteral("txtTelnetPW"), remote);
    // The password is masked on screen, and Save stores it exactly as typed, untrimmed.
    m_txtTelnetPW->setEchoMode(QLineEdit::Password);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_chkTelnetPW);
    passwordRow->addWidget(m_txtTelnetPW, 1);
    auto *remoteLayout = new QVBoxLayout(remote);
    remoteLayout->addWidget(m_chkTelnetActive);
    // It listens on every address: nobody should open it without knowing.
    remoteLayout->addWidget(Explanation(QStringLiteral("Achtung: ohne Passwort im ganzen Netz "
                                                       "erreichbar, jeder Rechner im Netz kann "
                                                       "den Player dann steuern."),
                                        remote));
    remoteLayout->addLayout(passwordRow);
    remoteLayout->addWidget(Explanation(QStringLiteral("Wenn der Telnet-Zugriff aktiviert ist "
                                                       "wartet der QPZ auf Port 1930 auf "
                                                       "eingehende Verbindungen."),
                                        remote));

    auto *server = new QGroupBox(QStringLiteral("Tafelwerk-Einstellungen"), this);
    m_txtTafelwerkHost = MakeLineEdit(QStringLiteral("txtTafelwerkHost"), server);
    m_txtTafelwerkPort = MakeLineEdit(QStringLiteral("txtTafelwerkPort"), server);
    // The field is as wide as ten '0' digits, room enough for a five-digit port.
    m_txtTafelwerkPort->setMaximumWidth(m_txtTafelwerkPort->fontMetrics().horizontalAdvance(u'0')
                                        * 10);
    // The check runs only when the focus leaves the field, so Save still reads whatever text the
    // field holds at that time.
    CheckPortOnLeave(m_txtTafelwerkPort);
    m_chkAltConnect = MakeCheckBox(QStringLiteral("chkAltConnect"),
                                   QStringLiteral("Verbindung beibehalten"), server);
    auto *serverForm = new QFormLayout;
    serverForm->addRow(QStringLiteral("Tafelwerk-Host:"), m_txtTafelwerkHost);
    serverForm->addRow(QStringLiteral("Tafelwerk-Port:"), m_txtTafelwerkPort);
    serverForm->addRow(QString(), m_chkAltConnect);
    auto *serverLayout = new QVBoxLayout(server);
    serverLayout->addLayout(serverForm);
    serverLayout->addWidget(Explanation(
        QStringLiteral("Diese Einstellungen werden erst beim nächsten Start aktiv."), server));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cache);
    layout->addWidget(remote);
    layout->addWidget(server);
    layout->addStretch(1);
}

void NetworkPage::Load(const ConfigRecord &config)
{
    m_chkOffline->setChecked(config.OfflineMode);
    // The gallery address is read from the settings store rather than from the record passed in.
    m_txtGalleryUrl->setText(GalleryUrlSetting());
    m_chkTelnetActive->setChecked(config.RemoteEnabled);
    m_chkTelnetPW->setChecked(config.RemotePasswordRequired);
    m_txtTelnetPW->setText(config.RemotePassword);
    m_txtTafelwerkHost->setText(config.ServerHost);
    // The number is shown as text because the port check and LenientInt both work on the field's
    // text.
    m_txtTafelwerkPort->setText(QString::number(config.ServerPort));
    m_chkAltConnect->setChecked(config.KeepConnection);
}

void NetworkPage::Save(ConfigRecord &config) const
{
    config.OfflineMode = m_chkOffline->isChecked();
    config.RemoteEnabled = m_chkTelnetActive->isChecked();
    config.RemotePasswordRequired = m_chkTelnetPW->isChecked();
    config.RemotePassword = m_txtTelnetPW->text();
    config.ServerHost = m_txtTafelwerkHost->text();
    // LenientInt converts the field's text to the port number stored in the record.
    config.ServerPort = LenientInt(m_txtTafelwerkPort->text());
    config.KeepConnection = m_chkAltConnect->isChecked();
    // Kept only once changed: the built-in address must not become the user's choice.
    const QString galleryUrl = m_txtGalleryUrl->text().trimmed();
    // The text is trimmed before the comparison, so added spaces alone count as no change.
    if (galleryUrl != GalleryUrlSetting())
        SaveGalleryUrlSetting(galleryUrl);
}
