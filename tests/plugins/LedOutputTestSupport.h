#pragma once

#include "PluginTestSupport.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUdpSocket>

#include <optional>

// Helpers for the tests of the LED network outputs.

using Settings = QList<QPair<QString, QString>>;

// The next datagram that arrives at socket within waitMs, or an empty array.
QByteArray NextDatagram(QUdpSocket &socket, int waitMs = 2000);

// Loads file alone from a fresh program folder (kept in folder), active, with its "Port" aimed
// at receiverPort and settings on top. The repeat of a held frame is pushed out to 10 s first,
// so a test that counts packets sees only those of its frames unless it sets "RepeatInterval".
void StartLedOutput(std::optional<PluginFolder> &folder, ScratchSettings &store,
                    const QString &file, quint16 receiverPort, const Settings &settings);
