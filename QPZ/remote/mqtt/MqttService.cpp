#include "mqtt/MqttService.h"

#include "log/DebugLog.h"
#include "mqtt/MqttState.h"
#include "playback/PlayerState.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray Online = QByteArrayLiteral("online");
const QByteArray Offline = QByteArrayLiteral("offline");

} // namespace

MqttService::MqttService(Player player, QObject *parent)
    : QObject(parent), m_player(std::move(player))
{
    m_stateDue.setSingleShot(true);
    m_stateDue.setInterval(0);
    connect(&m_stateDue, &QTimer::timeout, this, &MqttService::PublishState);
    connect(m_player.State, &PlayerState::Changed, &m_stateDue, qOverload<>(&QTimer::start));
    connect(m_player.State, &PlayerState::PlaylistChanged, this, &MqttService::FollowPlaylists);
    connect(&m_link, &MosquittoLink::Connected, this, &MqttService::Announce);
    connect(&m_link, &MosquittoLink::MessageReceived, this, &MqttService::Command);
    connect(&m_link, &MosquittoLink::StatusChanged, &MqttLinkStatus(), &MqttStatusBoard::Report);
    connect(&m_pictures, &LedPictureFeed::Picture, this, &MqttService::PublishPicture);
}

MqttService::~MqttService()
{
    Stop();
}

void MqttService::Apply(const MqttSettings &settings)
{
    if (settings == m_settings && (m_link.Status() != MqttStatus::Off || !settings.Enabled))
        return;
    const bool removeEntities = m_link.IsConnected() && m_settings.Discovery
        && (!settings.Discovery || settings.DiscoveryPrefix != m_settings.DiscoveryPrefix);
    if (removeEntities) {
        for (const DiscoveryMessage &message :
             RemovalMessages(m_settings.DiscoveryPrefix, m_player.Device))
            m_link.Publish(message.Topic, message.Payload, true);
    }
    Stop();
    m_settings = settings;
    if (!settings.Enabled || settings.Host.isEmpty())
        return;
    m_topics.Base = settings.EffectiveTopic();
    DebugLog(QStringLiteral("MQTT: connecting to %1:%2 as %3")
                 .arg(settings.Host)
                 .arg(settings.EffectivePort())
                 .arg(m_topics.Base));
    m_link.Open(settings, m_player.Device.Id, m_topics.Availability(), Offline);
}

void MqttService::Stop()
{
    m_pictures.Listen(false);
    m_link.Close(m_topics.Availability(), Offline);
}

void MqttService::Announce()
{
    DebugLog(QStringLiteral("MQTT: connected to %1").arg(m_settings.Host));
    // The state first: the entities find it when they appear.
    m_sentState.clear();
    PublishState();
    m_playlists = ProgramPlaylists();
    PublishDiscovery();
    m_link.Publish(m_topics.Picture(), m_pictures.Current(), true);
    m_link.Subscribe(m_topics.AllCommands());
    m_link.Publish(m_topics.Availability(), Online, true);
    m_pictures.Listen(true);
}

void MqttService::PublishDiscovery()
{
    if (!m_settings.Discovery)
        return;
    for (const DiscoveryMessage &message :
         DiscoveryMessages(m_settings.DiscoveryPrefix, m_topics, m_player.Device, m_playlists))
        m_link.Publish(message.Topic, message.Payload, true);
}

void MqttService::PublishState()
{
    const QByteArray state = MqttStateMessage(
        *m_player.State, m_player.Schedule.StateJson ? m_player.Schedule.StateJson() : QJsonObject());
    if (state == m_sentState || !m_link.IsConnected())
        return;
    m_sentState = state;
    m_link.Publish(m_topics.State(), state, true);
}

void MqttService::PublishPicture(const QByteArray &png)
{
    m_link.Publish(m_topics.Picture(), png, true);
}

void MqttService::FollowPlaylists()
{
    // A playlist saved under a new name is a new option of the select.
    const QStringList playlists = ProgramPlaylists();
    if (playlists == m_playlists || !m_link.IsConnected())
        return;
    m_playlists = playlists;
    PublishDiscovery();
}

QStringList MqttService::ProgramPlaylists() const
{
    QStringList names;
    const QFileInfoList files = QDir(m_player.PlaylistFolder)
                                    .entryInfoList({ QStringLiteral("*.qpp") }, QDir::Files,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files)
        names.append(file.completeBaseName());
    return names;
}

void MqttService::Command(const QString &topic, const QByteArray &payload, bool retained)
{
    const QString entity = m_topics.CommandEntity(topic);
    if (entity.isEmpty())
        return;
    // A retained command was given before this connection (and would come again with every
    // reconnection): it is not a request now.
    if (retained) {
        DebugLog(QStringLiteral("MQTT: retained command on %1 ignored").arg(topic));
        return;
    }
    const MqttCommandOutcome outcome = RunMqttCommand(
        entity, payload,
        { m_player.Remote, m_player.ShowNotice, m_player.PlaylistFolder, m_playlists,
          m_player.Schedule.Switch });
    // The schedule's part of the state may change without the player's.
    m_stateDue.start();
    if (outcome.Follow == MqttCommandOutcome::Then::Refused)
        DebugLog(QStringLiteral("MQTT: command refused on %1: %2")
                     .arg(topic, QString::fromUtf8(payload.left(100))));
    if (outcome.Follow == MqttCommandOutcome::Then::SwitchPlaying) {
        // Starting returns only when playback ends: from the event loop, not from here.
        QTimer::singleShot(0, this,
                           [this, play = outcome.Play] { SwitchPlaying(play, m_player.Remote); });
    }
}
