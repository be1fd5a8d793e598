#pragma once

#include "settings/PluginSettings.h"

#include "display/LedFrame.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QRgb>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

// What the LED network outputs share: the contract members, the settings "Host", "Port",
// "LitColour", "RepeatInterval" and "Interface" (plus the protocol's own), the "Konfiguration"
// dialog, and one datagram per frame sent to the destination. "Interface" names the network
// interface multicast datagrams leave by ("automatisch": the system's choice). Receivers take a
// source that falls silent for a few seconds as lost, so while no new frame comes the last one is
// sent again every "RepeatInterval" milliseconds. Like the UDP output, sending errors are swallowed
// and a frame that cannot be sent is lost. A protocol derives from it and builds the datagram.
class LedNetOutput : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QString PluginName() const;
    Q_INVOKABLE bool OutputToDevice(const LedFrame &OutputData);
    Q_INVOKABLE bool Configure();
    Q_INVOKABLE bool Init(const QString &CallingAppTitle, const QString &MyFilename);
    Q_INVOKABLE bool Term();
    // Stops repeating the held frame and ends the stream; the next frame starts it again.
    Q_INVOKABLE bool Standby();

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
    // The datagrams that tell receivers the stream ends, sent on Term and Standby when a frame
    // has been sent, built from that last frame; none by default.
    virtual QList<QByteArray> StreamEndPackets(const LedFrame &lastFrame, QRgb lit)
    {
        Q_UNUSED(lastFrame);
        Q_UNUSED(lit);
        return {};
    }

    const PluginSettings &Settings() const { return m_settings; }
    // The plug-in's file name as given to Init: it names the slot and the settings section.
    const QString &FileName() const { return m_myFilename; }

private:
    void ApplySettings();
    // Sends multicast datagrams by the chosen interface from now on.
    void FollowInterface();
    // Builds the datagram of the held frame anew (so sequence numbers count on) and sends it.
    void SendHeldFrame();
    // Sends the held frame and repeats it from now on.
    void SendAndHold();
    void RepeatDue();
    // Ends a stream that has begun: no more repeats, and the protocol's end packets.
    void EndStream();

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
    LedFrame m_heldFrame; // the frame sent last, repeated while no new one comes
    bool m_holding = false; // m_heldFrame has been sent since Init
    int m_repeatMs = 1000;
    QElapsedTimer m_sinceSend;
    // Single-shot and armed only while a frame is held: a frame resets nothing on the timer,
    // which on expiry sends or waits for the rest of the interval, so the path of a frame
    // stays one clock read.
    QTimer m_repeatTimer;
};
