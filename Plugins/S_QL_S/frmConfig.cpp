/*
 * Edits the serial output's two settings: the port, chosen from the system's serial ports, and the
 * UART address as a number. SetClass fills both fields from the plug-in, and CheckValues checks
 * only the address. TakeValues writes both back.
 */
#include "frmConfig.h"

#include "clsS_QL_S.h"

#include "api/NumericText.h"
#include "dialogs/SerialPortList.h"
#include "portio/PortNames.h"
#include "util/TextNumbers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Serial {

frmConfig::frmConfig(const QString &pluginName, QWidget *parent)
    : PluginConfigDialog(pluginName, QStringLiteral("Standard_QL_Seriell"), parent),
      m_portList(new QComboBox(this)), m_port(new QLineEdit(this))
{
    m_portList->setObjectName(QStringLiteral("cmbPort"));
    // The list grows to fit its longest port name.
    m_portList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_port->setObjectName(QStringLiteral("txtPort"));
    m_port->setAlignment(Qt::AlignCenter);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Serieller Port:"), m_portList);
    form->addRow(QStringLiteral("&Adresse des Ports:"), m_port);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
}

void frmConfig::SetClass(clsS_QL_S *plugin)
{
    m_plugin = plugin;
    FillSerialPortList(m_portList, plugin->Ports(), plugin->PortNr);
    m_port->setText(PortAddressText(plugin->Port));
}

QString frmConfig::CheckValues() const
{
    return IsNumericText(m_port->text()) ? QString()
                                         : QStringLiteral("Eingegebener Port ist ungültig!");
}

void frmConfig::TakeValues()
{
    if (!m_plugin)
        return;
    // Port is taken on every accept, since CheckValues has already made sure the text is numeric.
    m_plugin->Port = LenientInt(m_port->text());
    // The plug-in fixes its line device at Init, so only an actual change of port brings the
    // notice.
    if (m_plugin->PortNr != m_portList->currentText()) {
        m_plugin->PortNr = m_portList->currentText();
        ShowPortChangeNotice(this);
    }
}

} // namespace Serial
