#pragma once

#include <QString>

class QComboBox;
class QWidget;
class SystemPorts;

// Fills a serial-port list with the system's ports and the classic names after them (see
// SerialPortChoices) and selects current; nothing is selected when current is not offered.
void FillSerialPortList(QComboBox *list, const SystemPorts &ports, const QString &current);

// Tells the user that a new port is used only after the next start.
void ShowPortChangeNotice(QWidget *parent);
