#pragma once

#include "dialogs/PluginConfigDialog.h"

class QComboBox;
class clsS_QL_S;

namespace Tannglanz {

// "Konfiguration" of the fairy-lights output: the serial port of the light controller.
class frmConfig : public PluginConfigDialog
{
    Q_OBJECT

public:
    explicit frmConfig(const QString &pluginName, QWidget *parent = nullptr);

    // Binds the dialog to a plug-in object and selects its port.
    void SetClass(clsS_QL_S *plugin);

private:
    QString CheckValues() const override { return {}; }
    void TakeValues() override;

    clsS_QL_S *m_plugin = nullptr;
    QComboBox *m_portList;
};

} // namespace Tannglanz
