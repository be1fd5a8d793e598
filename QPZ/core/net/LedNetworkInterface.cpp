/*
 * Lists the interface names a dialog may offer and resolves a stored name to a QNetworkInterface
 * by name. "automatisch" and an empty name both stand for an invalid interface, which leaves the
 * choice to the system.
 */
#include "net/LedNetworkInterface.h"

#include <algorithm>

namespace {

bool CarriesIpv4(const QNetworkInterface &interface)
{
    const QList<QNetworkAddressEntry> entries = interface.addressEntries();
    return std::ranges::any_of(entries, [](const QNetworkAddressEntry &entry) {
        return entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
    });
}

} // namespace

QStringList NetworkInterfaceChoices(const QString &current)
{
    QStringList choices { AutomaticNetworkInterface };
    // Only interfaces that are up and hold an IPv4 address are listed, since the E1.31 groups they
    // serve are IPv4 groups.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
        if (interface.flags().testFlag(QNetworkInterface::IsUp) && CarriesIpv4(interface))
            choices << interface.name();
    const QString kept = current.trimmed();
    // The kept name is appended last, unless it is already listed.
    if (!kept.isEmpty() && !choices.contains(kept))
        choices << kept;
    return choices;
}

QNetworkInterface ChosenNetworkInterface(const QString &setting)
{
    const QString name = setting.trimmed();
    // interfaceFromName also returns an invalid interface for an unknown name, so every unusable
    // setting ends in the system's choice.
    if (name.isEmpty() || name == AutomaticNetworkInterface)
        return {};
    return QNetworkInterface::interfaceFromName(name);
}
