#pragma once

#include <QObject>
#include <QString>

// How the link to the broker stands.
enum class MqttStatus {
    Off, // switched off in the settings
    Connecting,
    Connected,
    HostNotFound,
    Refused, // nothing listens there, or the broker turned the client away
    WrongCredentials,
    TlsError,
    Lost, // was connected; trying again
};

// The status as the settings tab shows it.
QString MqttStatusText(MqttStatus status);

// The status of the running link, for the settings tab: the link reports here, the tab reads
// and listens, and neither needs to know the other.
class MqttStatusBoard : public QObject
{
    Q_OBJECT

public:
    MqttStatus Status() const { return m_status; }
    void Report(MqttStatus status);

signals:
    void Changed(MqttStatus status);

private:
    MqttStatus m_status = MqttStatus::Off;
};

MqttStatusBoard &MqttLinkStatus();
