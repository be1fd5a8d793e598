#pragma once

#include <QNetworkInterface>
#include <QString>
#include <QStringList>

// The setting "Netzwerkschnittstelle" of the LED input and outputs: the interface on which
// E1.31 joins its multicast groups and sends to them. On a machine with two networks (a
// wireless one and a cable to the LED controller) the system's choice, by the default route,
// is often the wrong one; "automatisch" keeps it.
inline const QString AutomaticNetworkInterface = QStringLiteral("automatisch");

// What a dialog offers: "automatisch", then the machine's interfaces that are up and hold an
// IPv4 address, by name; current is added when the machine lacks it now (an adapter
// unplugged), so that opening the dialog does not lose it.
QStringList NetworkInterfaceChoices(const QString &current);

// The interface a setting names; an invalid one for "automatisch", an empty text or a name
// the machine does not have now (the system's choice then applies).
QNetworkInterface ChosenNetworkInterface(const QString &setting);
