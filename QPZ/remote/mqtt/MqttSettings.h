#pragma once

#include <QString>
#include <QtGlobal>

// The broker and the topics of the home-automation link, kept in the player's own section of
// the settings store ("MQTT/Enabled", "MQTT/Host", ...).
struct MqttSettings
{
    static constexpr quint16 PlainPort = 1883;
    static constexpr quint16 TlsPort = 8883;

    bool Enabled = false;
    QString Host;
    // 0: the usual port for the transport (1883, with TLS 8883).
    quint16 Port = 0;
    QString User;
    QString Password;
    bool Tls = false;
    // Empty: the system's certificate authorities.
    QString CaFile;
    // Empty: "qpz/<host name>".
    QString Topic;
    bool Discovery = true;
    QString DiscoveryPrefix = QStringLiteral("homeassistant");
    // Seconds between two pictures of the display at the most; 0: no picture at all. Every
    // picture is kept by the home automation's recorder, so rarely is the default.
    static constexpr int DefaultPictureInterval = 10;
    static constexpr int MaxPictureInterval = 3600;
    int PictureInterval = DefaultPictureInterval;

    quint16 EffectivePort() const { return Port ? Port : (Tls ? TlsPort : PlainPort); }
    QString EffectiveTopic() const;

    // Missing or unreadable values keep their defaults.
    static MqttSettings Load();
    void Save() const;

    bool operator==(const MqttSettings &) const = default;
};
