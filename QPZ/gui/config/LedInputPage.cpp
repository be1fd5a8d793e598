/*
 * Builds the LED input tab from two group boxes of spin boxes, check boxes and a combo box, and
 * moves LedInputSettings between those controls and the settings store. Load ignores the
 * configuration record, reads the settings with LoadLedInputSettings, keeps them in m_loaded and
 * fills the controls. Save rebuilds a LedInputSettings with FromControls and calls
 * SaveLedInputSettings only when the result differs from m_loaded. Load therefore has to run
 * before Save for that comparison to mean anything.
 */
#include "gui/config/LedInputPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Returns a spin box owned by parent, with objectName set to name, that Qt clamps to the inclusive
// range minimum to maximum.
QSpinBox *MakeSpinBox(const QString &name, int minimum, int maximum, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    return box;
}

} // namespace

LedInputPage::LedInputPage(QWidget *parent) : ConfigPage(parent)
{
    auto *protocols = new QGroupBox(QStringLiteral("LED-Protokolle am UDP-Eingang"), this);
    m_chkDdp = MakeCheckBox(QStringLiteral("chkLedInputDDP"), QStringLiteral("&DDP"), protocols);
    m_chkE131 = MakeCheckBox(QStringLiteral("chkLedInputE131"), QStringLiteral("&E1.31 (sACN)"),
                             protocols);
    m_chkArtNet
        = MakeCheckBox(QStringLiteral("chkLedInputArtNet"), QStringLiteral("&Art-Net"), protocols);
    // Ports run from 1 to 65535, so the quint16 casts in FromControls never wrap and port 0 cannot
    // be chosen.
    m_txtDdpPort = MakeSpinBox(QStringLiteral("txtLedInputDDPPort"), 1, 65535, protocols);
    m_txtE131Port = MakeSpinBox(QStringLiteral("txtLedInputE131Port"), 1, 65535, protocols);
    m_txtArtNetPort = MakeSpinBox(QStringLiteral("txtLedInputArtNetPort"), 1, 65535, protocols);
    m_txtDdpStartChannel = MakeSpinBox(QStringLiteral("txtLedInputDdpStartChannel"), 1,
                                       MaxDdpStartChannel, protocols);
    m_txtDdpStartChannel->setPrefix(QStringLiteral("Kanal "));
    // E1.31 universes start at 1, while Art-Net starts at 0; 32767 is the largest 15-bit value,
    // matching the whole port address described in the explanation text.
    m_txtE131Universe = MakeSpinBox(QStringLiteral("txtLedInputE131Universe"), 1, 63999, protocols);
    m_txtArtNetUniverse
        = MakeSpinBox(QStringLiteral("txtLedInputArtNetUniverse"), 0, 32767, protocols);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Port"), protocols), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Universum / Start"), protocols), 0, 2);
    // One row per protocol: the check box goes in column 0, the port in column 1, and the universe
    // or start channel in column 2, under the header labels of row 0.
    const struct
    {
        QCheckBox *on;
        QSpinBox *port;
        QSpinBox *universe; // for DDP its start channel
    } rows[] = { { m_chkDdp, m_txtDdpPort, m_txtDdpStartChannel },
                 { m_chkE131, m_txtE131Port, m_txtE131Universe },
                 { m_chkArtNet, m_txtArtNetPort, m_txtArtNetUniverse } };
    // Rows count from 1, so DDP is row 1, E1.31 row 2 and Art-Net row 3.
    int row = 1;
    for (const auto &r : rows) {
        grid->addWidget(r.on, row, 0);
        grid->addWidget(r.port, row, 1);
        if (r.universe)
            grid->addWidget(r.universe, row, 2);
        ++row;
    }
    m_chkE131Multicast = MakeCheckBox(QStringLiteral("chkLedInputE131Multicast"),
                                      QStringLiteral("&Multicast"), protocols);
    // Row 2 is the E1.31 row, so the multicast box sits beside the E1.31 universe in column 3.
    grid->addWidget(m_chkE131Multicast, 2, 3);
    // Column 4 takes the spare width, so columns 0 to 3 keep their natural size instead of
    // spreading out.
    grid->setColumnStretch(4, 1);
    m_cmbInterface = new QComboBox(protocols);
    m_cmbInterface->setObjectName(QStringLiteral("cmbLedInputInterface"));
    auto *interfaceForm = new QFormLayout;
    // The combo box keeps its size hint rather than stretching across the group.
    interfaceForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    interfaceForm->addRow(QStringLiteral("&Netzwerkschnittstelle:"), m_cmbInterface);
    auto *protocolLayout = new QVBoxLayout(protocols);
    protocolLayout->addWidget(Explanation(
        QStringLiteral("Im Eingabemodus \"UDP-Port\" nimmt der QPZ neben QL-Paketen auch Bilder "
                       "dieser Protokolle an: 144 RGB-Pixel, Zeile für Zeile. DDP beginnt "
                       "beim Startkanal (1 = erster Kanal des Senders). Das Art-Net-Universum "
                       "ist die ganze Port-Adresse (Net, Sub-Net, Universum); mit Multicast "
                       "empfängt E1.31 auch die Gruppe seines Universums, und zwar über die "
                       "gewählte Netzwerkschnittstelle (\"automatisch\": die der "
                       "Standardroute)."),
        protocols));
    protocolLayout->addLayout(grid);
    protocolLayout->addLayout(interfaceForm);

    auto *display = new QGroupBox(QStringLiteral("Anzeige"), this);
    m_txtThreshold = MakeSpinBox(QStringLiteral("txtLedInputThreshold"), 0, 255, display);
    m_txtTakeoverTimeout = new QDoubleSpinBox(display);
    m_txtTakeoverTimeout->setObjectName(QStringLiteral("txtLedInputTakeoverTimeout"));
    m_txtTakeoverTimeout->setRange(0, 3600);
    m_txtTakeoverTimeout->setDecimals(1);
    m_txtTakeoverTimeout->setSuffix(QStringLiteral(" s"));
    // Qt shows the special text in place of the minimum value, so 0 reads as "nie".
    m_txtTakeoverTimeout->setSpecialValueText(QStringLiteral("nie"));
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("&Schwelle:"), m_txtThreshold);
    form->addRow(QStringLiteral("&Zurück zur Playlist ohne Bilder nach:"), m_txtTakeoverTimeout);
    auto *displayLayout = new QVBoxLayout(display);
    displayLayout->addLayout(form);
    displayLayout->addWidget(Explanation(
        QStringLiteral("Ein Pixel leuchtet, wenn einer seiner drei Kanäle über der Schwelle "
                       "liegt. Kommen so lange keine Bilder an, zeigt der QPZ wieder die "
                       "Playlist, bis das nächste Bild eintrifft; bei \"nie\" behält der "
                       "Eingang die Anzeige. Beendet der letzte E1.31-Sender seinen Stream, "
                       "kommt die Playlist sofort zurück."),
        display));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(protocols);
    layout->addWidget(display);
    layout->addStretch(1);
}

// The configuration record is unused because these values come from the settings store.
void LedInputPage::Load(const ConfigRecord &)
{
    m_loaded = LoadLedInputSettings();
    m_chkDdp->setChecked(m_loaded.Ddp);
    m_chkE131->setChecked(m_loaded.E131);
    m_chkArtNet->setChecked(m_loaded.ArtNet);
    m_txtDdpPort->setValue(m_loaded.DdpPort);
    m_txtDdpStartChannel->setValue(m_loaded.DdpStartChannel);
    m_txtE131Port->setValue(m_loaded.E131Port);
    m_txtArtNetPort->setValue(m_loaded.ArtNetPort);
    m_txtE131Universe->setValue(m_loaded.E131Universe);
    m_chkE131Multicast->setChecked(m_loaded.E131Multicast);
    // Clearing first keeps repeated loads from duplicating entries. The stored interface name is
    // passed to NetworkInterfaceChoices, and setCurrentText then selects it if the list holds it.
    m_cmbInterface->clear();
    m_cmbInterface->addItems(NetworkInterfaceChoices(m_loaded.Interface));
    m_cmbInterface->setCurrentText(m_loaded.Interface);
    m_txtArtNetUniverse->setValue(m_loaded.ArtNetUniverse);
    m_txtThreshold->setValue(m_loaded.Threshold);
    // Milliseconds are shown as seconds with one decimal, so 2500 ms becomes 2.5 s.
    m_txtTakeoverTimeout->setValue(m_loaded.TakeoverTimeoutMs / 1000.0);
}

void LedInputPage::Save(ConfigRecord &) const
{
    const LedInputSettings settings = FromControls();
    // Unchanged settings are not written back, so confirming the dialog without edits leaves the
    // store untouched.
    if (settings != m_loaded)
        SaveLedInputSettings(settings);
}

LedInputSettings LedInputPage::FromControls() const
{
    LedInputSettings s;
    s.Ddp = m_chkDdp->isChecked();
    s.E131 = m_chkE131->isChecked();
    s.ArtNet = m_chkArtNet->isChecked();
    // These casts keep every value, because the port spin boxes stop at 65535 and the universe
    // boxes stay below that too.
    s.DdpPort = quint16(m_txtDdpPort->value());
    s.DdpStartChannel = m_txtDdpStartChannel->value();
    s.E131Port = quint16(m_txtE131Port->value());
    s.ArtNetPort = quint16(m_txtArtNetPort->value());
    s.E131Universe = quint16(m_txtE131Universe->value());
    s.E131Multicast = m_chkE131Multicast->isChecked();
    s.Interface = m_cmbInterface->currentText();
    s.ArtNetUniverse = quint16(m_txtArtNetUniverse->value());
    s.Threshold = m_txtThreshold->value();
    // Seconds go back to whole milliseconds with rounding: 2.5 s gives 2500, and 0 ("nie") gives
    // 0.
    s.TakeoverTimeoutMs = qRound(m_txtTakeoverTimeout->value() * 1000);
    return s;
}
