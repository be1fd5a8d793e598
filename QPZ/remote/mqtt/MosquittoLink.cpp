#include "mqtt/MosquittoLink.h"

#include "log/DebugLog.h"

#include <QDeadlineTimer>
#include <QHostInfo>
#include <QSocketNotifier>

#include <mosquitto.h>

#include <cerrno>
#include <poll.h>

namespace {

constexpr int KeepAliveSeconds = 30;
constexpr int FirstRetryMs = 1000;
constexpr int LastRetryMs = 30000;
constexpr int GoodbyeWaitMs = 1000;
// A bound on one wake-up's reading, so that a flood of messages cannot hold up the rest of
// the event loop; the socket wakes the loop again for what is left.
constexpr int MostPacketsPerRead = 1000;

void InitLibrary()
{
    static const int once = mosquitto_lib_init();
    Q_UNUSED(once);
}

QByteArray Utf8(const QString &text)
{
    return text.toUtf8();
}

bool HasDataWaiting(int socket)
{
    pollfd watch { socket, POLLIN, 0 };
    return poll(&watch, 1, 0) > 0 && (watch.revents & POLLIN);
}

} // namespace

MosquittoLink::MosquittoLink(QObject *parent) : QObject(parent)
{
    InitLibrary();
    m_keepAlive.setInterval(1000);
    connect(&m_keepAlive, &QTimer::timeout, this, &MosquittoLink::KeepAlive);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &MosquittoLink::Connect);
}

MosquittoLink::~MosquittoLink()
{
    Unwatch();
    AbortLookup();
    if (m_client)
        mosquitto_destroy(m_client);
}

void MosquittoLink::AbortLookup()
{
    if (m_lookup >= 0)
        QHostInfo::abortHostLookup(m_lookup);
    m_lookup = -1;
}

void MosquittoLink::Open(const MqttSettings &settings, const QString &clientId,
                         const QString &willTopic, const QByteArray &willPayload)
{
    Unwatch();
    // A lookup for the connection before would connect this one a second time.
    AbortLookup();
    m_retry.stop();
    if (m_client)
        mosquitto_destroy(m_client);
    m_client = mosquitto_new(Utf8(clientId).constData(), true, this);
    m_host = settings.Host;
    m_port = settings.EffectivePort();
    m_tls = settings.Tls;
    m_caFile = settings.CaFile;
    m_retryDelayMs = FirstRetryMs;
    SetStatus(MqttStatus::Connecting);
    if (!m_client)
        return;
    Configure(settings, willTopic, willPayload);
    Connect();
}

void MosquittoLink::Configure(const MqttSettings &settings, const QString &willTopic,
                              const QByteArray &willPayload)
{
    mosquitto_int_option(m_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m_client, &MosquittoLink::OnConnect);
    mosquitto_message_callback_set(m_client, &MosquittoLink::OnMessage);
    mosquitto_publish_callback_set(m_client, &MosquittoLink::OnPublish);
    if (!settings.User.isEmpty())
        mosquitto_username_pw_set(m_client, Utf8(settings.User).constData(),
                                  Utf8(settings.Password).constData());
    mosquitto_will_set(m_client, Utf8(willTopic).constData(), int(willPayload.size()),
                       willPayload.constData(), 1, true);
}

bool MosquittoLink::SetUpTls()
{
    if (!m_tls)
        return true;
    // Without a file of its own the system's certificate authorities vouch for the broker. The
    // file is read at every try, so that one put in place later is found.
    const int result = m_caFile.isEmpty()
        ? mosquitto_int_option(m_client, MOSQ_OPT_TLS_USE_OS_CERTS, 1)
        : mosquitto_tls_set(m_client, Utf8(m_caFile).constData(), nullptr, nullptr, nullptr,
                            nullptr);
    if (result == MOSQ_ERR_SUCCESS)
        return true;
    DebugLog(QStringLiteral("MQTT: TLS setup failed (CA file \"%1\"): %2")
                 .arg(m_caFile, QString::fromUtf8(mosquitto_strerror(result))));
    return false;
}

void MosquittoLink::Connect()
{
    // Looked up here, without blocking the event loop, so that a wrong name is reported as
    // such; the client's own lookup then finds the answer at hand.
    m_lookup = QHostInfo::lookupHost(m_host, this, &MosquittoLink::HostLookedUp);
}

void MosquittoLink::HostLookedUp(const QHostInfo &info)
{
    m_lookup = -1;
    m_refusal = 0;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        DebugLog(QStringLiteral("MQTT: host %1 not found").arg(m_host));
        Broken(MqttStatus::HostNotFound);
        return;
    }
    if (!SetUpTls()) {
        Broken(MqttStatus::TlsError);
        return;
    }
    const int result
        = mosquitto_connect_async(m_client, Utf8(m_host).constData(), m_port, KeepAliveSeconds);
    const int error = errno;
    if (result != MOSQ_ERR_SUCCESS)
        DebugLog(QStringLiteral("MQTT: connecting to %1:%2 failed: %3")
                     .arg(m_host)
                     .arg(m_port)
                     .arg(QString::fromUtf8(
                         result == MOSQ_ERR_ERRNO ? strerror(error) : mosquitto_strerror(result))));
    if (result == MOSQ_ERR_EAI)
        Broken(MqttStatus::HostNotFound);
    else if (result == MOSQ_ERR_TLS)
        Broken(MqttStatus::TlsError);
    else if (result != MOSQ_ERR_SUCCESS)
        Broken(MqttStatus::Refused);
    else
        WatchSocket();
}

void MosquittoLink::WatchSocket()
{
    Unwatch();
    const int socket = mosquitto_socket(m_client);
    if (socket < 0) {
        Broken(MqttStatus::Refused);
        return;
    }
    m_reader = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(m_reader.get(), &QSocketNotifier::activated, this, &MosquittoLink::ReadSocket);
    m_writer = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    connect(m_writer.get(), &QSocketNotifier::activated, this, &MosquittoLink::WriteSocket);
    m_keepAlive.start();
    FollowWriteInterest();
}

void MosquittoLink::Unwatch()
{
    m_reader.reset();
    m_writer.reset();
    m_keepAlive.stop();
}

void MosquittoLink::ReadSocket()
{
    // The client reads one packet a call: read on while the socket holds more, or a burst of
    // messages would be taken one per turn of the event loop, behind everything else.
    for (int packets = 0; packets < MostPacketsPerRead; ++packets) {
        const int result = mosquitto_loop_read(m_client, 1);
        const int socket = mosquitto_socket(m_client);
        if (result != MOSQ_ERR_SUCCESS || socket < 0 || !HasDataWaiting(socket)) {
            Check(result);
            return;
        }
    }
    FollowWriteInterest();
}

void MosquittoLink::WriteSocket()
{
    Check(mosquitto_loop_write(m_client, 1));
}

void MosquittoLink::KeepAlive()
{
    Check(mosquitto_loop_misc(m_client));
}

void MosquittoLink::FollowWriteInterest()
{
    if (m_writer)
        m_writer->setEnabled(mosquitto_want_write(m_client));
}

void MosquittoLink::Check(int result)
{
    const int error = errno;
    if (result == MOSQ_ERR_SUCCESS) {
        FollowWriteInterest();
        return;
    }
    // MQTT 3.1.1: 4 is a wrong user name or password, 5 a user without permission, which is
    // what a broker answers a wrong password, too.
    const bool credentials = m_refusal == 4 || m_refusal == 5;
    QString reason = QString::fromUtf8(m_refusal != 0 ? mosquitto_connack_string(m_refusal)
                                           : result == MOSQ_ERR_ERRNO ? strerror(error)
                                                                      : mosquitto_strerror(result));
    if (credentials)
        reason = QStringLiteral("wrong user name or password (%1)").arg(reason);
    DebugLog(
        QStringLiteral("MQTT: connection to %1:%2 ended: %3").arg(m_host).arg(m_port).arg(reason));
    if (credentials)
        result = MOSQ_ERR_AUTH;
    else if (m_refusal != 0)
        result = MOSQ_ERR_CONN_REFUSED;
    switch (result) {
    case MOSQ_ERR_AUTH:
        Broken(MqttStatus::WrongCredentials);
        return;
    case MOSQ_ERR_TLS:
        Broken(MqttStatus::TlsError);
        return;
    case MOSQ_ERR_CONN_REFUSED:
        Broken(MqttStatus::Refused);
        return;
    default:
        const bool refused = result == MOSQ_ERR_ERRNO && error == ECONNREFUSED;
        Broken(m_status == MqttStatus::Connected || !refused ? MqttStatus::Lost
                                                             : MqttStatus::Refused);
    }
}

void MosquittoLink::Broken(MqttStatus reason)
{
    Unwatch();
    // The client closes its socket on errors; after a failed lookup there is none.
    mosquitto_disconnect(m_client);
    SetStatus(reason);
    m_retry.start(m_retryDelayMs);
    m_retryDelayMs = std::min(m_retryDelayMs * 2, LastRetryMs);
}

void MosquittoLink::Close(const QString &topic, const QByteArray &payload)
{
    if (!m_client)
        return;
    m_retry.stop();
    AbortLookup();
    if (IsConnected()) {
        // At QoS 1: the broker handles a connection's messages in order, so its answer to
        // the goodbye means that everything before it has arrived, too. Leaving earlier, a
        // new connection under the same name could make the broker drop the rest of this one.
        int goodbye = 0;
        m_acknowledged = -1;
        mosquitto_publish(m_client, &goodbye, Utf8(topic).constData(), int(payload.size()),
                          payload.constData(), 1, true);
        const QDeadlineTimer deadline(GoodbyeWaitMs);
        while (m_acknowledged != goodbye && mosquitto_socket(m_client) >= 0
               && !deadline.hasExpired())
            mosquitto_loop(m_client, 50, 1);
        mosquitto_disconnect(m_client);
        // The client closes its socket once the disconnection is sent.
        while (mosquitto_socket(m_client) >= 0 && !deadline.hasExpired())
            mosquitto_loop(m_client, 50, 1);
    }
    Unwatch();
    mosquitto_destroy(m_client);
    m_client = nullptr;
    SetStatus(MqttStatus::Off);
}

void MosquittoLink::Publish(const QString &topic, const QByteArray &payload, bool retain)
{
    if (!IsConnected())
        return;
    Check(mosquitto_publish(m_client, nullptr, Utf8(topic).constData(), int(payload.size()),
                            payload.constData(), 0, retain));
}

void MosquittoLink::Subscribe(const QString &pattern)
{
    if (IsConnected())
        Check(mosquitto_subscribe(m_client, nullptr, Utf8(pattern).constData(), 0));
}

void MosquittoLink::OnConnect(mosquitto *, void *self, int result)
{
    auto *link = static_cast<MosquittoLink *>(self);
    if (result != 0) {
        // The read that brought the refusal ends the connection; this says why.
        link->m_refusal = result;
        return;
    }
    link->m_retryDelayMs = FirstRetryMs;
    link->SetStatus(MqttStatus::Connected);
    // After the client's read has returned: the listeners publish at once.
    QMetaObject::invokeMethod(link, &MosquittoLink::Connected, Qt::QueuedConnection);
}

void MosquittoLink::OnPublish(mosquitto *, void *self, int messageId)
{
    static_cast<MosquittoLink *>(self)->m_acknowledged = messageId;
}

void MosquittoLink::OnMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *link = static_cast<MosquittoLink *>(self);
    const QString topic = QString::fromUtf8(message->topic);
    const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
    const bool retained = message->retain;
    // After the client's read has returned: a command may run the player's loops.
    QMetaObject::invokeMethod(
        link,
        [link, topic, payload, retained] { emit link->MessageReceived(topic, payload, retained); },
        Qt::QueuedConnection);
}

void MosquittoLink::SetStatus(MqttStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit StatusChanged(status);
}
