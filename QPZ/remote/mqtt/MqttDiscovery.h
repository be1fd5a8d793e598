#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// What the home automation is told about the player: one device with its entities, each
// announced by a retained config message under the discovery prefix.

// The topics of one player under its base topic.
struct MqttTopics
{
    QString Base;

    QString Availability() const { return Base + QStringLiteral("/availability"); }
    QString State() const { return Base + QStringLiteral("/state"); }
    QString Picture() const { return Base + QStringLiteral("/image"); }
    // Where the commands of an entity arrive.
    QString Command(const QString &entity) const
    {
        return Base + u'/' + entity + QStringLiteral("/set");
    }
    QString AllCommands() const { return Base + QStringLiteral("/+/set"); }
    // The home automation's own availability ("online" when it starts, its birth message).
    static QString HomeAutomationStatus(const QString &prefix)
    {
        return prefix + QStringLiteral("/status");
    }
    // The entity of a command topic; empty for any other topic.
    QString CommandEntity(const QString &topic) const;
};

// The entities' names in topics.
namespace MqttEntity {
inline const QString Show = QStringLiteral("show");
inline const QString Output = QStringLiteral("output");
inline const QString Repeat = QStringLiteral("repeat");
inline const QString Shuffle = QStringLiteral("shuffle");
inline const QString NextEntry = QStringLiteral("next");
inline const QString NextMovie = QStringLiteral("next_movie");
inline const QString Playlist = QStringLiteral("playlist");
inline const QString InputMode = QStringLiteral("input_mode");
inline const QString Notice = QStringLiteral("notice");
inline const QString Entry = QStringLiteral("entry");
inline const QString Picture = QStringLiteral("picture");
inline const QString Schedule = QStringLiteral("schedule");
inline const QString ScheduleRule = QStringLiteral("schedule_rule");
} // namespace MqttEntity

// The device the entities belong to.
struct MqttDevice
{
    QString Id; // stable per machine and base topic, see DeviceId
    QString Version;
};

// The longest state the home automation keeps, in characters (code points); the notice text
// entity takes no more either.
constexpr int MqttStateMaxLength = 255;
constexpr int MqttNoticeMaxLength = MqttStateMaxLength;

// A stable name of this player on this machine, derived from the machine id (hashed with the
// program's name, so the id itself is not published) and the base topic as set: two players
// on one machine differ by their base topics. A player without a base topic of its own keeps
// the name taken from the machine id alone, under which existing installations know it.
QString DeviceId(const QByteArray &machineId, const QString &topicSetting);
// /etc/machine-id (or D-Bus's copy of it); the host name where neither can be read.
QByteArray ReadMachineId();

struct DiscoveryMessage
{
    QString Topic;
    QByteArray Payload; // empty: the entity is removed
};

// What the entities offer besides the fixed parts.
struct DiscoveryOptions
{
    QStringList Playlists; // the options of the playlist select
    bool Picture = true; // whether the picture entity is there
};

// The config messages of every entity.
QList<DiscoveryMessage> DiscoveryMessages(const QString &prefix, const MqttTopics &topics,
                                          const MqttDevice &device,
                                          const DiscoveryOptions &options);
// The empty config messages that remove every entity again.
QList<DiscoveryMessage> RemovalMessages(const QString &prefix, const MqttDevice &device);
