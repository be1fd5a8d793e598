/*
 * Builds the input and output tab: a checkable list of output plug-ins with an output switch and a
 * button for the selected plug-in's own settings, and an input box whose combo chooses between two
 * panels stacked in one grid cell. Load fills the list from PluginNames and PluginActive, the
 * combo from InputModeNames and the port field from UDPInPort; Save writes check states, mode text
 * and port back. ShowInputPanel ties the visible panel to the combo text and runs after
 * construction and after every load.
 */
#include "gui/config/InOutPage.h"

#include "api/PluginSlots.h"
#include "gui/config/LeaveCheck.h"
#include "util/TextNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

InOutPage::InOutPage(QWidget *parent) : ConfigPage(parent)
{
    auto *outputs = new QGroupBox(QStringLiteral("Ausgabeplugins"), this);
    m_lstOutputPlugins = new QListWidget(outputs);
    m_lstOutputPlugins->setObjectName(QStringLiteral("lstOutputPlugins"));
    m_lstOutputPlugins->setMinimumHeight(m_lstOutputPlugins->fontMetrics().height() * 6);
    auto *configure
        = new QPushButton(QStringLiteral("Einstellungen des gewählten Plugins"), outputs);
    configure->setObjectName(QStringLiteral("cmdConfigOutputPlugin"));
    // currentRow is -1 when no row is current, and ConfigurePlugin receives that value as it is.
    connect(configure, &QPushButton::clicked, this,
            [this] { ConfigurePlugin(m_lstOutputPlugins->currentRow()); });
    m_chkOutputEnable
        = MakeCheckBox(QStringLiteral("chkOutputEnable"), QStringLiteral("Ausgabe aktiv"), outputs);
    auto *outputRow = new QHBoxLayout;
    outputRow->addWidget(m_chkOutputEnable);
    outputRow->addStretch(1);
    outputRow->addWidget(configure);
    auto *outputLayout = new QVBoxLayout(outputs);
    outputLayout->addWidget(m_lstOutputPlugins, 1);
    outputLayout->addLayout(outputRow);
    outputLayout->addWidget(Explanation(
        QStringLiteral("Wählen Sie hier das zu Ihrem QuarnoLeds passende Augabe-Plugin. Es "
                       "können auch mehrere gleichzeitig aktiv sein."),
        outputs));

    auto *input = new QGroupBox(QStringLiteral("Eingabe von"), this);
    m_cmbInput = new QComboBox(input);
    m_cmbInput->setObjectName(QStringLiteral("cmbInput"));
    // currentTextChanged also covers changes from code such as Load's setCurrentText, and
    // activated also fires when the user picks the entry that is already current.
    connect(m_cmbInput, &QComboBox::currentTextChanged, this, &InOutPage::ShowInputPanel);
    connect(m_cmbInput, &QComboBox::activated, this, &InOutPage::ShowInputPanel);

    m_picControlsUDPIn = new QWidget(input);
    m_picControlsUDPIn->setObjectName(QStringLiteral("picControlsUDPIn"));
    m_txtUDPInPort = MakeLineEdit(QStringLiteral("txtUDPInPort"), m_picControlsUDPIn);
    // The port field is only as wide as ten digits.
    m_txtUDPInPort->setMaximumWidth(m_txtUDPInPort->fontMetrics().horizontalAdvance(u'0') * 10);
    CheckPortOnLeave(m_txtUDPInPort);
    auto *portRow = new QFormLayout;
    portRow->addRow(QStringLiteral("UDP-Port:"), m_txtUDPInPort);
    auto *udpLayout = new QVBoxLayout(m_picControlsUDPIn);
    udpLayout->setContentsMargins(0, 0, 0, 0);
    udpLayout->addWidget(Explanation(QStringLiteral("Geben Sie hier den Port ein, an dem der QPZ "
                                                    "auf eingehende QL-Pakete wartet."),
                                     m_picControlsUDPIn));
    udpLayout->addLayout(portRow);

    m_picControlsIntern = new QWidget(input);
    m_picControlsIntern->setObjectName(QStringLiteral("picControlsIntern"));
    auto *internLayout = new QVBoxLayout(m_picControlsIntern);
    internLayout->setContentsMargins(0, 0, 0, 0);
    auto *none
        = new QLabel(QStringLiteral("[ Keine weiteren Einstellungen nötig ]"), m_picControlsIntern);
    none->setAlignment(Qt::AlignCenter);
    internLayout->addWidget(none);

    // Both panels share one place, sized for the larger; the input mode decides which shows.
    for (QWidget *panel : { m_picControlsUDPIn, m_picControlsIntern }) {
        QSizePolicy policy = panel->sizePolicy();
        // A hidden panel keeps its size in the layout, so switching modes neither moves nor
        // resizes the box.
        policy.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(policy);
    }
    auto *panels = new QGridLayout;
    // Both panels occupy cell 0, 0; only the one ShowInputPanel leaves visible is seen.
    panels->addWidget(m_picControlsUDPIn, 0, 0);
    panels->addWidget(m_picControlsIntern, 0, 0);
    auto *inputLayout = new QVBoxLayout(input);
    inputLayout->addWidget(m_cmbInput);
    inputLayout->addLayout(panels);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(outputs, 1);
    layout->addWidget(input);
    // Sets a visible panel before the first Load fills the combo.
    ShowInputPanel();
}

void InOutPage::Load(const ConfigRecord &config)
{
    m_chkOutputEnable->setChecked(config.OutputEnabled);
    // The list is cleared first, so loading twice does not duplicate the entries.
    m_lstOutputPlugins->clear();
    for (qsizetype slot = 0; slot < config.PluginNames.size(); ++slot) {
        auto *item = new QListWidgetItem(config.PluginNames[slot], m_lstOutputPlugins);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Flags missing at the end of PluginActive count as inactive: three names with two flags
        // leave the third entry unchecked.
        const bool active = slot < config.PluginActive.size() && config.PluginActive[slot];
        item->setCheckState(active ? Qt::Checked : Qt::Unchecked);
    }
    m_cmbInput->clear();
    m_cmbInput->addItems(InputModeNames);
    // After addItems the first entry is current; a stored mode that matches no entry leaves it
    // there, so an unknown mode shows as the first one.
    m_cmbInput->setCurrentText(config.InputMode);
    ShowInputPanel();
    m_txtUDPInPort->setText(QString::number(config.UDPInPort));
}

void InOutPage::Save(ConfigRecord &config) const
{
    config.OutputEnabled = m_chkOutputEnable->isChecked();
    const int count = m_lstOutputPlugins->count();
    // PluginActive only ever grows: with five stored flags and three list entries, the first three
    // are overwritten and the last two keep their old values.
    if (config.PluginActive.size() < count)
        config.PluginActive.resize(count);
    for (int slot = 0; slot < count; ++slot)
        config.PluginActive[slot] = m_lstOutputPlugins->item(slot)->checkState() == Qt::Checked;
    config.InputMode = m_cmbInput->currentText();
    config.UDPInPort = LenientInt(m_txtUDPInPort->text());
}

void InOutPage::ShowInputPanel()
{
    // Only the text of InputModeNames[1] shows the UDP panel; any other text shows the internal
    // panel.
    const bool udp = m_cmbInput->currentText() == InputModeNames[1];
    m_picControlsUDPIn->setVisible(udp);
    m_picControlsIntern->setVisible(!udp);
}
