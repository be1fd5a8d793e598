#pragma once

#include "settings/PluginSettings.h"

#include "display/LedFrame.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QRgb>
#include <QString>
#include <QUdpSocket>

// What the LED network outputs share: the contract members, the settings "Host", "Port" and
// "LitColour" (plus the protocol's own), the "Konfiguration" dialog, and one datagram per frame
// sent to the destination. Like the UDP output, sending errors are swallowed and a frame that
// cannot be sent is lost. A protocol derives from it and builds the datagram.
class LedNetOutput : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QString PluginName() const;
    Q_INVOKABLE bool OutputToDevice(const LedFrame &OutputData);
    Q_INVOKABLE bool Configure();
    Q_INVOKABLE bool Init(const QString &CallingAppTitle, const QString &MyFilename);
    Q_INVOKABLE bool Term();

protected:
    // protocol names the warning boxes; protocolSettings follow the common ones in the dialog.
    LedNetOutput(const QString &pluginName, const QString &protocol, quint16 defaultPort,
                 const QList<PluginSetting> &protocolSettings);

    // The datagram of a frame, built into packet (reused between frames).
    virtual void BuildPacket(const LedFrame &frame, QRgb lit, QByteArray &packet) = 0;
    // The address to send to when it is not the "Host" setting (E1.31 multicast), else null.
    virtual QHostAddress FixedDestination() const { return {}; }
    // Called after the settings were loaded or changed, to take their values.
    virtual void SettingsChanged() { }

    const PluginSettings &Settings() const { return m_settings; }

private:
    void ApplySettings();

    QString m_pluginName;
    QString m_protocol;
    PluginSettings m_settings;
    QString m_callingAppTitle;
    QString m_myFilename;
    bool m_ready = false; // Init has run; frames are sent from now on
    QUdpSocket m_socket;
    QHostAddress m_destination;
    quint16 m_port = 0;
    QRgb m_lit = 0;
    int m_lookupId = -1;
    QByteArray m_packet;
};
