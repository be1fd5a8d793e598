/*
 * Maps each link status to the German text the settings tab shows, and keeps one process-wide
 * board that passes on status changes.
 */
#include "mqtt/MqttStatus.h"

QString MqttStatusText(MqttStatus status)
{
    switch (status) {
    case MqttStatus::Off:
        return QStringLiteral("Ausgeschaltet");
    case MqttStatus::Connecting:
        return QStringLiteral("Verbindung wird aufgebaut …");
    case MqttStatus::Connected:
        return QStringLiteral("Verbunden");
    case MqttStatus::HostNotFound:
        return QStringLiteral("Rechner nicht gefunden");
    case MqttStatus::Refused:
        return QStringLiteral("Verbindung abgelehnt");
    case MqttStatus::WrongCredentials:
        return QStringLiteral("Benutzername oder Passwort falsch");
    case MqttStatus::TlsError:
        return QStringLiteral("TLS-Fehler");
    case MqttStatus::Lost:
        return QStringLiteral("Verbindung verloren, neuer Versuch folgt");
    }
    // Reached only for a value outside the enumerators, which then gets an empty text.
    return {};
}

void MqttStatusBoard::Report(MqttStatus status)
{
    // Reporting the current status again emits nothing, so listeners are told only of changes.
    if (status == m_status)
        return;
    m_status = status;
    emit Changed(status);
}

MqttStatusBoard &MqttLinkStatus()
{
    // A function-local static: it is built on the first call, and every caller gets the same
    // board.
    static MqttStatusBoard board;
    return board;
}
