#pragma once

#include "mqtt/MqttSettings.h"
#include "mqtt/MqttStatus.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

struct mosquitto;
struct mosquitto_message;
class QHostInfo;
class QSocketNotifier;

// One connection to an MQTT broker through libmosquitto, driven by the Qt event loop: the
// client's socket is watched for reading and (while it has something to send) writing, and a
// timer runs its keep-alive; no thread of its own. A broken connection is made again after a
// pause that doubles up to half a minute, whatever broke it (a CA file missing, too). Messages
// arrive at QoS 0 and are handed on once.
class MosquittoLink : public QObject
{
    Q_OBJECT

public:
    explicit MosquittoLink(QObject *parent = nullptr);
    ~MosquittoLink() override;

    // Connects to the broker of settings as clientId, and keeps doing so. The broker publishes
    // the will (retained) when the connection ends without a goodbye.
    void Open(const MqttSettings &settings, const QString &clientId, const QString &willTopic,
              const QByteArray &willPayload);
    // Publishes a last message (retained), leaves the broker and waits a moment for both to be
    // sent, as at shutdown. Does nothing when not open.
    void Close(const QString &topic, const QByteArray &payload);

    bool IsConnected() const { return m_status == MqttStatus::Connected; }
    MqttStatus Status() const { return m_status; }
    // Queued while not connected are dropped: the caller publishes its state again on
    // Connected.
    void Publish(const QString &topic, const QByteArray &payload, bool retain);
    void Subscribe(const QString &pattern);

signals:
    void Connected();
    // retained: the broker kept it from before this connection (not a new message).
    void MessageReceived(const QString &topic, const QByteArray &payload, bool retained);
    void StatusChanged(MqttStatus status);

private:
    static void OnConnect(mosquitto *, void *self, int result);
    static void OnPublish(mosquitto *, void *self, int messageId);
    static void OnMessage(mosquitto *, void *self, const mosquitto_message *message);

    void Configure(const MqttSettings &settings, const QString &willTopic,
                   const QByteArray &willPayload);
    // False when TLS is wanted and cannot be set up (a CA file that cannot be read).
    bool SetUpTls();
    void Connect();
    void HostLookedUp(const QHostInfo &info);
    void AbortLookup();
    void WatchSocket();
    void ReadSocket();
    void WriteSocket();
    void KeepAlive();
    // After every call that may queue packets: watch for writing while there are some.
    void FollowWriteInterest();
    // The result of a loop call: an error ends the connection and schedules the next try.
    void Check(int result);
    void Broken(MqttStatus reason);
    void Unwatch();
    void SetStatus(MqttStatus status);

    mosquitto *m_client = nullptr;
    QString m_host;
    quint16 m_port = 0;
    bool m_tls = false;
    QString m_caFile;
    std::unique_ptr<QSocketNotifier> m_reader;
    std::unique_ptr<QSocketNotifier> m_writer;
    QTimer m_keepAlive;
    QTimer m_retry;
    int m_retryDelayMs = 0;
    int m_lookup = -1;
    int m_acknowledged = -1; // the message id the broker confirmed last
    int m_refusal = 0; // the broker's reason for turning the last connection away
    MqttStatus m_status = MqttStatus::Off;
};
