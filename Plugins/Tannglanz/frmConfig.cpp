/*
 * Builds a one-row dialog with a labelled combo box of serial ports, fills it from a bound plug-in
 * object and writes the chosen port back to that object's PortNr.
 */
#include "frmConfig.h"

#include "clsS_QL_S.h"

#include "dialogs/SerialPortList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Tannglanz {

frmConfig::frmConfig(const QString &pluginName, QWidget *parent)
    : PluginConfigDialog(pluginName, QStringLiteral("Tannglanz"), parent),
      m_portList(new QComboBox(this))
{
    m_portList->setObjectName(QStringLiteral("cmbPort"));
    m_portList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *label = new QLabel(QStringLiteral("&Serieller Port:"), this);
    label->setBuddy(m_portList);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_portList, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    AddButtons(layout);
}

void frmConfig::SetClass(clsS_QL_S *plugin)
{
    m_plugin = plugin;
    FillSerialPortList(m_portList, plugin->Ports(), plugin->PortNr);
}

void frmConfig::TakeValues()
{
    // Only a real change is written and announced, so confirming without touching the port shows
    // no notice; with no bound plug-in nothing happens.
    if (m_plugin && m_plugin->PortNr != m_portList->currentText()) {
        m_plugin->PortNr = m_portList->currentText();
        ShowPortChangeNotice(this);
    }
}

} // namespace Tannglanz
