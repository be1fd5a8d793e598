#pragma once

#include <QString>

class QSerialPort;

// Applies line settings written as "speed,parity,data bits,stop bits" ("9600,N,8,1"; parity
// N, E, O, S or M) to a port. Parts that are missing or not understood keep 9600 8N1.
void ApplyLineSettings(QSerialPort &port, const QString &settings);
