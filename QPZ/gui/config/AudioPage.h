#pragma once

#include "gui/config/ConfigPage.h"

// The tab "WinAmp": how the spectrum analyzer and the VU meter get their sound, and the
// analyzer's reaction speed, sampling rate and bass stretch.
class AudioPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit AudioPage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &config) override;
    void Save(ConfigRecord &config) const override;

private:
    QSlider *m_sldReakt;
    QSlider *m_sldSampl;
    QSlider *m_sldDehn;
};
