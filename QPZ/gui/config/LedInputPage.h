#pragma once

#include "gui/config/ConfigPage.h"
#include "net/LedInputSettings.h"

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// The tab "LED-Eingang": which LED protocols the UDP input takes besides its own packets, on
// which ports, universes and DDP start channel, the network interface of E1.31's multicast
// groups (the machine's interfaces listed), the threshold of a lit pixel, and the time-out after
// which the playlist gets the display back. These live in the settings store, not in the
// configuration record; they are written only when changed.
class LedInputPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit LedInputPage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &config) override;
    void Save(ConfigRecord &config) const override;

private:
    LedInputSettings FromControls() const;

    LedInputSettings m_loaded;
    QCheckBox *m_chkDdp;
    QCheckBox *m_chkE131;
    QCheckBox *m_chkArtNet;
    QCheckBox *m_chkE131Multicast;
    QComboBox *m_cmbInterface;
    QSpinBox *m_txtDdpPort;
    QSpinBox *m_txtDdpStartChannel;
    QSpinBox *m_txtE131Port;
    QSpinBox *m_txtArtNetPort;
    QSpinBox *m_txtE131Universe;
    QSpinBox *m_txtArtNetUniverse;
    QSpinBox *m_txtThreshold;
    QDoubleSpinBox *m_txtTakeoverTimeout;
};
