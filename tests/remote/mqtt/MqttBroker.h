#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A private MQTT broker (Debian's mosquitto) on a free loopback port, with its own config in a
// temporary folder. It keeps its port across a restart and nothing across it (no persistence),
// so what is there after a restart was published again.
class MqttBroker
{
public:
    struct Options
    {
        // Set: only this user with this password may connect.
        QString User;
        QString Password;
    };

    explicit MqttBroker(const Options &options = {});
    ~MqttBroker();

    bool Start(QString *error);
    void Stop();
    quint16 Port() const { return m_port; }

private:
    Options m_options;
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
};

// An outside client that watches topics through mosquitto_sub.
class MqttWatcher
{
public:
    struct Message
    {
        QString Topic;
        QByteArray Payload;
        bool Retained = false;
    };

    MqttWatcher(quint16 port, const QString &pattern = QStringLiteral("#"));
    ~MqttWatcher();

    // Starts watching and returns once the subscription stands.
    bool Start();
    QList<Message> Messages();
    // The last message on topic so far.
    std::optional<Message> Last(const QString &topic);
    void Clear();

private:
    void ReadLines();

    quint16 m_port;
    QString m_pattern;
    QProcess m_process;
    QByteArray m_pending;
    QList<Message> m_messages;
};

// Publishes one message as an outside client (mosquitto_pub); true once the broker has it.
bool PublishMqtt(quint16 port, const QString &topic, const QByteArray &payload,
                 bool retain = false);
// Publishes payload count times on one connection, as fast as the client can.
bool PublishMqttBurst(quint16 port, const QString &topic, const QByteArray &payload, int count);
