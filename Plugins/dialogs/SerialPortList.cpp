#include "SerialPortList.h"

#include <QComboBox>
#include <QMessageBox>
#include <QSerialPortInfo>

void FillSerialPortList(QComboBox *list, const QString &current)
{
    list->clear();
    for (const char *name :
         { "COM1:", "COM2:", "COM3:", "COM4:", "COM5:", "COM6:", "COM8:", "COM9:" })
        list->addItem(QLatin1String(name));
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        if (list->findText(port.systemLocation()) < 0)
            list->addItem(port.systemLocation());
    if (current.startsWith(QLatin1Char('/')) && list->findText(current) < 0)
        list->addItem(current);
    list->setCurrentIndex(list->findText(current));
}

void ShowPortChangeNotice(QWidget *parent)
{
    QMessageBox::information(parent, QStringLiteral("COM-Port ändern"),
                             QStringLiteral("Damit diese Änderung übernommen werden kann ist ein "
                                            "Neustart des Plugins (und somit des QPZ) nötig."));
}
