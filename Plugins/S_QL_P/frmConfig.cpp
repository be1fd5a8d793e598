#include "frmConfig.h"

#include "S_QL_P.h"

#include "api/NumericText.h"
#include "portio/PortNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Parallel {

frmConfig::frmConfig(QWidget *parent)
    : PluginConfigDialog(QStringLiteral("Standard_QL_Parallel"), parent),
      m_port(new QLineEdit(this))
{
    m_port->setObjectName(QStringLiteral("txtPort"));
    m_port->setAlignment(Qt::AlignCenter);
    m_port->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    m_port->setToolTip(QStringLiteral("E/A-Adresse (&&H378) oder ppdev-Gerät (/dev/parport0)"));

    auto *label = new QLabel(QStringLiteral("QuarnoLEDs-&Port:"), this);
    label->setBuddy(m_port);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_port, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    AddButtons(layout);
}

void frmConfig::SetClass(S_QL_P *plugin)
{
    m_plugin = plugin;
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
    if (m_plugin)
        m_plugin->SetPortText(m_port->text());
}

} // namespace Parallel
