#pragma once

#include "dialogs/PluginConfigDialog.h"

class QComboBox;
class QLineEdit;
class clsS_QL_S;

namespace Serial {

// "Konfiguration" of the serial-port output: the serial port and the UART's address.
class frmConfig : public PluginConfigDialog
{
    Q_OBJECT

public:
    explicit frmConfig(const QString &pluginName, QWidget *parent = nullptr);

    // Binds the dialog to a plug-in object and shows its port.
    void SetClass(clsS_QL_S *plugin);

private:
    QString CheckValues() const override;
    void TakeValues() override;

    clsS_QL_S *m_plugin = nullptr;
    QComboBox *m_portList;
    QLineEdit *m_port;
};

} // namespace Serial
