#pragma once

#include "mqtt/LedPicture.h"
#include "mqtt/MosquittoLink.h"
#include "mqtt/MqttCommands.h"
#include "mqtt/MqttDiscovery.h"
#include "mqtt/MqttSettings.h"
#include "schedule/ScheduleAccess.h"

#include <QObject>
#include <QTimer>

class PlayerState;

// The player in the home automation: it announces itself (availability, and the entities
// through discovery), keeps its state and its display's picture retained on the broker, and
// turns the commands that arrive into the remote control's commands. It only reads the
// player's state and listens to it.
class MqttService : public QObject
{
    Q_OBJECT

public:
    struct Player
    {
        PlayerState *State = nullptr;
        RemoteActions Remote;
        std::function<bool(const NotifyPlayer::Notice &notice)> ShowNotice;
        // The folder whose playlists the playlist select offers (the program folder).
        QString PlaylistFolder;
        MqttDevice Device;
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

private:
    void Stop();
    void Announce();
    void PublishDiscovery();
    void PublishState();
    void PublishPicture(const QByteArray &png);
    void FollowPlaylists();
    void Command(const QString &topic, const QByteArray &payload, bool retained);
    QStringList ProgramPlaylists() const;

    Player m_player;
    MqttSettings m_settings;
    MqttTopics m_topics;
    MosquittoLink m_link;
    LedPictureFeed m_pictures;
    QStringList m_playlists;
    QByteArray m_sentState;
    // Several parts of the state often change together: one message for all of them.
    QTimer m_stateDue;
};
