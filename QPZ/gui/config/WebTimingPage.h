#pragma once

#include "gui/config/ConfigPage.h"
#include "web/WebSettings.h"

class QComboBox;
class QSpinBox;

// The tab "Web & Takt": where the web remote listens, how large a movie it takes, and whether the
// frame pacing asks for real-time priority. Both live in the settings store, not in the
// configuration record, and are written only when changed. "Übernehmen" restarts the web remote
// through ApplyConfig; the priority is taken at the next start.
class WebTimingPage : public ConfigPage
{
    Q_OBJECT

public:
    explicit WebTimingPage(QWidget *parent = nullptr);
    void Load(const ConfigRecord &config) override;
    void Save(ConfigRecord &config) const override;

private:
    WebSettings FromControls() const;

    WebSettings m_loadedWeb;
    bool m_loadedRealtime = true;
    QCheckBox *m_chkWebEnabled;
    QSpinBox *m_txtWebPort;
    QComboBox *m_cboWebAddress;
    QSpinBox *m_txtWebMaxUpload;
    QCheckBox *m_chkRealtimeTiming;
};
