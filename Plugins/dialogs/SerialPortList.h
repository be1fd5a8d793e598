#pragma once

#include <QString>

class QComboBox;
class QWidget;

// The serial ports the dialogs offer: "COM1:" to "COM9:" without "COM7:", then the serial
// ports the system has, by device path. A device path that is the current port but not listed
// (a pseudo-terminal, an unplugged adapter) is added, so confirming the dialog keeps it.
void FillSerialPortList(QComboBox *list, const QString &current);

// Tells the user that a new port is used only after the next start.
void ShowPortChangeNotice(QWidget *parent);
