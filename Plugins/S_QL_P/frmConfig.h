#pragma once

#include "dialogs/PluginConfigDialog.h"

class QComboBox;
class QLineEdit;
class S_QL_P;

namespace Parallel {

// "Konfiguration" of the printer-port output: the port's address or ppdev device, typed or
// chosen from the system's printer ports and the classic addresses.
class frmConfig : public PluginConfigDialog
{
    Q_OBJECT

public:
    explicit frmConfig(const QString &pluginName, QWidget *parent = nullptr);

    // Binds the dialog to a plug-in object and shows its port.
    void SetClass(S_QL_P *plugin);

private:
    QString CheckValues() const override;
    void TakeValues() override;

    S_QL_P *m_plugin = nullptr;
    QComboBox *m_portList;
    // The list's text box, which holds the port taken.
    QLineEdit *m_port;
};

} // namespace Parallel
