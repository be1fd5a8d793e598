/*
 * Fills a port combo box with the entries from SerialPortChoices and shows the notice that a new
 * port needs a restart.
 */
#include "SerialPortList.h"

#include "portio/SystemPorts.h"

#include <QComboBox>
#include <QMessageBox>

void FillSerialPortList(QComboBox *list, const SystemPorts &ports, const QString &current)
{
    list->clear();
    list->addItems(SerialPortChoices(ports.SerialPorts(), current));
    // findText returns -1 when current is not among the items, and index -1 leaves the box with no
    // selection.
    list->setCurrentIndex(list->findText(current));
}

void ShowPortChangeNotice(QWidget *parent)
{
    QMessageBox::information(parent, QStringLiteral("COM-Port ändern"),
                             QStringLiteral("Damit diese Änderung übernommen werden kann ist ein "
                                            "Neustart des Plugins (und somit des QPZ) nötig."));
}
