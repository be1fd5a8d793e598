#include "mqtt/MqttService.h"

#include "log/DebugLog.h"
#include "mqtt/MqttState.h"
#include "playback/PlayerState.h"
#include "playlists/PlaylistNames.h"

namespace {

const QByteArray Online = QByteArrayLiteral("online");
const QByteArray Offline = QByteArrayLiteral("offline");
const QByteArray Press = QByteArrayLiteral("PRESS");

// How long a press counts as underway when the player shows no sign of carrying it out (a
// playlist of one entry starts it anew unchanged).
constexpr int PressUnderwayMs = 2000;

} // namespace

MqttService::MqttService(Player player, QObject *parent)
    : QObject(parent), m_player(std::move(player))
{
    m_stateDue.setSingleShot(true);
    m_stateDue.setInterval(0);
    connect(&m_stateDue, &QTimer::timeout, this, &MqttService::PublishState);
    m_pressesDue.setSingleShot(true);
    m_pressesDue.setInterval(PressUnderwayMs);
    connect(&m_pressesDue, &QTimer::timeout, this, &MqttService::PressCarriedOut);
    PlayerState *state = m_player.State;
    connect(state, &PlayerState::Changed, &m_stateDue, qOverload<>(&QTimer::start));
    connect(state, &PlayerState::PlaylistChanged, this, &MqttService::FollowPlaylists);
    connect(state, &PlayerState::NoticeShowingChanged, this, &MqttService::FollowNotices);
    connect(state, &PlayerState::CurrentEntryChanged, this, &MqttService::PressCarriedOut);
    connect(state, &PlayerState::PlayingChanged, this, &MqttService::PressCarriedOut);
    connect(&m_link, &MosquittoLink::Connected, this, &MqttService::Announce);
    connect(&m_link, &MosquittoLink::MessageReceived, this, &MqttService::Received);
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
    const MqttDevice device { DeviceId(m_player.MachineId, settings.Topic), m_player.Version };
    // Only a change the user makes while the link stays on takes the entities away; leaving
    // (the link switched off, the player ending) keeps them, shown as unavailable.
    const bool removeEntities = m_link.IsConnected() && m_settings.Discovery && settings.Enabled
        && (!settings.Discovery || settings.DiscoveryPrefix != m_settings.DiscoveryPrefix
            || device.Id != m_device.Id);
    if (removeEntities) {
        for (const DiscoveryMessage &message :
             RemovalMessages(m_settings.DiscoveryPrefix, m_device))
            m_link.Publish(message.Topic, message.Payload, true);
    }
    Stop();
    m_settings = settings;
    m_device = device;
    m_pictures.SetInterval(settings.PictureInterval * 1000);
    if (!settings.Enabled || settings.Host.isEmpty())
        return;
    m_topics.Base = settings.EffectiveTopic();
    DebugLog(QStringLiteral("MQTT: connecting to %1:%2 as %3 (%4)")
                 .arg(settings.Host)
                 .arg(settings.EffectivePort())
                 .arg(m_topics.Base, m_device.Id));
    m_link.Open(settings, m_device.Id, m_topics.Availability(), Offline);
}

void MqttService::Stop()
{
    m_pictures.Listen(false);
    PressCarriedOut();
    m_link.Close(m_topics.Availability(), Offline);
}

void MqttService::Announce()
{
    DebugLog(QStringLiteral("MQTT: connected to %1").arg(m_settings.Host));
    // The state first: the entities find it when they appear.
    m_sentState.clear();
    m_playlists = LoadablePlaylistNames(m_player.PlaylistFolders);
    PublishState();
    PublishDiscovery();
    // An empty retained message takes a picture of earlier away.
    m_link.Publish(m_topics.Picture(), m_pictures.Sending() ? m_pictures.Current() : QByteArray(),
                   true);
    m_link.Subscribe(m_topics.AllCommands());
    if (m_settings.Discovery)
        m_link.Subscribe(MqttTopics::HomeAutomationStatus(m_settings.DiscoveryPrefix));
    m_link.Publish(m_topics.Availability(), Online, true);
    m_pictures.Listen(m_pictures.Sending());
}

void MqttService::PublishDiscovery()
{
    if (!m_settings.Discovery)
        return;
    const DiscoveryOptions options { m_playlists, m_pictures.Sending() };
    for (const DiscoveryMessage &message :
         DiscoveryMessages(m_settings.DiscoveryPrefix, m_topics, m_device, options))
        m_link.Publish(message.Topic, message.Payload, true);
}

void MqttService::PublishState()
{
    if (!m_link.IsConnected())
        return;
    // The select's state is always one of its options: a playlist saved since is offered first.
    const QString playlist
        = LoadableNameOf(m_player.State->PlaylistPath(), m_player.PlaylistFolders);
    if (!playlist.isEmpty() && !m_playlists.contains(playlist)) {
        m_playlists = LoadablePlaylistNames(m_player.PlaylistFolders);
        PublishDiscovery();
    }
    const QByteArray state = MqttStateMessage(
        *m_player.State, playlist, m_noticeText,
        m_player.Schedule.StateJson ? m_player.Schedule.StateJson() : QJsonObject());
    if (state == m_sentState)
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
    const QStringList playlists = LoadablePlaylistNames(m_player.PlaylistFolders);
    if (playlists == m_playlists || !m_link.IsConnected())
        return;
    m_playlists = playlists;
    PublishDiscovery();
}

void MqttService::FollowNotices(bool showing)
{
    if (!showing)
        m_noticeText.clear();
}

void MqttService::Received(const QString &topic, const QByteArray &payload, bool retained)
{
    // The home automation has started anew and knows nothing of the player: it is told again.
    // A retained birth message is one from before this connection, which announced it all.
    if (m_settings.Discovery
        && topic == MqttTopics::HomeAutomationStatus(m_settings.DiscoveryPrefix)) {
        if (payload == Online && !retained && m_link.IsConnected())
            Announce();
        return;
    }
    const QString entity = m_topics.CommandEntity(topic);
    if (entity.isEmpty())
        return;
    // A retained command was given before this connection (and would come again with every
    // reconnection): it is not a request now.
    if (retained) {
        DebugLog(QStringLiteral("MQTT: retained command on %1 ignored").arg(topic));
        return;
    }
    if (PressIsRepeat(entity, payload))
        return;
    Command(entity, payload);
}

void MqttService::Command(const QString &entity, const QByteArray &payload)
{
    const MqttCommandOutcome outcome = RunMqttCommand(
        entity, payload,
        { m_player.Remote, m_player.ShowNotice, m_player.PlaylistFolders, m_playlists,
          m_player.Schedule.Switch });
    // The schedule's part of the state may change without the player's.
    m_stateDue.start();
    if (outcome.Follow == MqttCommandOutcome::Then::Refused)
        DebugLog(QStringLiteral("MQTT: command refused on %1: %2")
                     .arg(m_topics.Command(entity), QString::fromUtf8(payload.left(100))));
    if (!outcome.Notice.isEmpty()) {
        m_noticeText = outcome.Notice;
        m_stateDue.start();
    }
    if (outcome.Follow == MqttCommandOutcome::Then::SwitchPlaying) {
        // Starting returns only when playback ends: from the event loop, not from here.
        QTimer::singleShot(0, this,
                           [this, play = outcome.Play] { SwitchPlaying(play, m_player.Remote); });
    }
}

bool MqttService::PressIsRepeat(const QString &entity, const QByteArray &payload)
{
    if (payload != Press || (entity != MqttEntity::NextEntry && entity != MqttEntity::NextMovie))
        return false;
    if (m_pressesUnderway.contains(entity))
        return true;
    // Stopped, the player carries a press out at once (it has nothing to skip).
    const RemoteActions &actions = m_player.Remote;
    if (actions.IsPlaying && actions.IsPlaying()) {
        m_pressesUnderway.insert(entity);
        m_pressesDue.start();
    }
    return false;
}

void MqttService::PressCarriedOut()
{
    m_pressesUnderway.clear();
    m_pressesDue.stop();
}
