/*
 * Shows the printer-port output's port in an editable list. SetClass binds the plug-in, fills the
 * list with the port choices built from its system ports, and shows its current port text. On
 * accept, CheckValues admits a device path or a number, and TakeValues hands the text to
 * SetPortText.
 */
#include "frmConfig.h"

#include "S_QL_P.h"

#include "api/NumericText.h"
#include "portio/PortNames.h"
#include "portio/SystemPorts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Parallel {

frmConfig::frmConfig(const QString &pluginName, QWidget *parent)
    : PluginConfigDialog(pluginName, QStringLiteral("Standard_QL_Parallel"), parent),
      m_portList(new QComboBox(this))
{
    // A list to choose from that also takes any typed address or device.
    m_portList->setObjectName(QStringLiteral("cmbPort"));
    m_portList->setEditable(true);
    // NoInsert keeps typed text out of the item list, so it lives only in the line edit that
    // m_port holds.
    m_portList->setInsertPolicy(QComboBox::NoInsert);
    m_port = m_portList->lineEdit();
    m_port->setObjectName(QStringLiteral("txtPort"));
    m_port->setAlignment(Qt::AlignCenter);
    // Wide enough for fourteen digits.
    m_port->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    m_portList->setToolTip(QStringLiteral("E/A-Adresse (&H378) oder ppdev-Gerät (/dev/parport0)"));

    auto *label = new QLabel(QStringLiteral("QuarnoLEDs-&Port:"), this);
    label->setBuddy(m_portList);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_portList, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    AddButtons(layout);
}

void frmConfig::SetClass(S_QL_P *plugin)
{
    m_plugin = plugin;
    m_portList->clear();
    m_portList->addItems(ParallelPortChoices(plugin->Ports().ParallelPorts()));
    // Set after the items, because filling an empty editable list makes its first item current and
    // puts that item's text in the edit.
    m_port->setText(plugin->PortText());
}

QString frmConfig::CheckValues() const
{
    const QString text = m_port->text();
    if (IsDevicePath(text.trimmed()) || IsNumericText(text))
        return {};
    return QStringLiteral("Eingegebener Port ist ungültig!");
}

void frmConfig::TakeValues()
{
    // Without a bound plug-in the text is dropped.
    if (m_plugin)
        m_plugin->SetPortText(m_port->text());
}

} // namespace Parallel
