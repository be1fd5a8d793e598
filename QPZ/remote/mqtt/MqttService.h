#pragma once

#include "mqtt/LedPicture.h"
#include "mqtt/MosquittoLink.h"
#include "mqtt/MqttCommands.h"
#include "mqtt/MqttDiscovery.h"
#include "mqtt/MqttSettings.h"
#include "schedule/ScheduleAccess.h"

#include <QObject>
#include <QSet>
#include <QTimer>

class PlayerState;

// The player in the home automation: it announces itself (availability, and the entities
// through discovery, again whenever the home automation comes online), keeps its state and
// its display's picture retained on the broker, and turns the commands that arrive into the
// remote control's commands. It only reads the player's state and listens to it.
class MqttService : public QObject
{
    Q_OBJECT

public:
    struct Player
    {
        PlayerState *State = nullptr;
        RemoteActions Remote;
        std::function<bool(const NotifyPlayer::Notice &notice)> ShowNotice;
        // The folders whose playlists the playlist select offers by name
        // (PlayerPlaylistFolders).
        QStringList PlaylistFolders;
        // The machine's id, from which the device's id is made (DeviceId).
        QByteArray MachineId;
        QString Version;
        // The schedule's state in the state message, and its switch.
        ScheduleAccess Schedule = {};
    };

    explicit MqttService(Player player, QObject *parent = nullptr);
    // Says goodbye ("offline") if connected.
    ~MqttService() override;

    // Connects as settings say, or disconnects when they switch it off; settings equal to the
    // running ones leave the connection alone.
    void Apply(const MqttSettings &settings);
    MqttStatus Status() const { return m_link.Status(); }
    // The device the entities belong to; its id is also the client's name at the broker.
    const MqttDevice &Device() const { return m_device; }

private:
    void Stop();
    void Announce();
    void PublishDiscovery();
    void PublishState();
    void PublishPicture(const QByteArray &png);
    void FollowPlaylists();
    void FollowNotices(bool showing);
    void Received(const QString &topic, const QByteArray &payload, bool retained);
    void Command(const QString &entity, const QByteArray &payload);
    // A press of a button whose last press the player is still carrying out adds nothing.
    bool PressIsRepeat(const QString &entity, const QByteArray &payload);
    void PressCarriedOut();

    Player m_player;
    MqttSettings m_settings;
    MqttDevice m_device;
    MqttTopics m_topics;
    MosquittoLink m_link;
    LedPictureFeed m_pictures;
    QStringList m_playlists;
    QString m_noticeText;
    QByteArray m_sentState;
    // Several parts of the state often change together: one message for all of them.
    QTimer m_stateDue;
    // The buttons pressed whose press the player has not carried out yet: it has if the entry
    // changes, playback stops, or a while has passed.
    QSet<QString> m_pressesUnderway;
    QTimer m_pressesDue;
};
