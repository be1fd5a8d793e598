/*
 * Builds the retained config messages that announce the player to the home automation as one
 * device with a fixed table of entities, and the empty messages that remove them. Each config
 * joins the fields of its component (command and state topics, templates that read the JSON state
 * message, select options) with shared fields: name, unique_id, availability, device block and
 * origin block. The device's id comes from DeviceId, which hashes the id that ReadMachineId finds.
 * CommandEntity reverses MqttTopics::Command for incoming topics. Announcing and removing both
 * walk the same Entities table, so removal reaches every config topic discovery can use.
 */
#include "mqtt/MqttDiscovery.h"

#include "config/ConfigRecord.h"
#include "log/UserMessages.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

namespace {

// Where the home automation's users find help with the player: the package's homepage.
const QString SupportUrl = QStringLiteral("https://quarnoleds.de/qpz/");

// One row of the entity table. Component selects KindFields's branch and is the component level of
// the config topic; Entity is the name used in topics; Name is the name shown to users.
struct EntityKind
{
    QString Component;
    QString Entity;
    QString Name;
};

// Every entity, in the order the home automation lists them.
const QList<EntityKind> Entities = {
    { QStringLiteral("switch"), MqttEntity::Show, QStringLiteral("Wiedergabe") },
    { QStringLiteral("switch"), MqttEntity::Output, QStringLiteral("Ausgabe") },
    { QStringLiteral("switch"), MqttEntity::Repeat, QStringLiteral("Wiederholen") },
    { QStringLiteral("switch"), MqttEntity::Shuffle, QStringLiteral("Zufällige Reihenfolge") },
    { QStringLiteral("button"), MqttEntity::NextEntry, QStringLiteral("Nächster Eintrag") },
    { QStringLiteral("button"), MqttEntity::NextMovie, QStringLiteral("Nächster Film") },
    { QStringLiteral("select"), MqttEntity::Playlist, QStringLiteral("Playlist") },
    { QStringLiteral("select"), MqttEntity::InputMode, QStringLiteral("Eingabe von") },
    { QStringLiteral("text"), MqttEntity::Notice, QStringLiteral("Hinweis") },
    { QStringLiteral("sensor"), MqttEntity::Entry, QStringLiteral("Aktueller Eintrag") },
    { QStringLiteral("image"), MqttEntity::Picture, QStringLiteral("Anzeige") },
    { QStringLiteral("switch"), MqttEntity::Schedule, QStringLiteral("Zeitplan") },
    { QStringLiteral("sensor"), MqttEntity::ScheduleRule, QStringLiteral("Aktive Regel") },
};

// The state message's field that each switch shows.
QString SwitchField(const QString &entity)
{
    // The schedule switch reads schedule_enabled and the show switch reads playing. Every other
    // switch reads the field named like its entity, so "repeat" reads value_json.repeat.
    if (entity == MqttEntity::Schedule)
        return QStringLiteral("schedule_enabled");
    return entity == MqttEntity::Show ? QStringLiteral("playing") : entity;
}

QString ConfigTopic(const QString &prefix, const MqttDevice &device, const EntityKind &kind)
{
    // For example, prefix "ha" and the repeat switch give "ha/switch/<device id>/repeat/config".
    return QStringLiteral("%1/%2/%3/%4/config").arg(prefix, kind.Component, device.Id, kind.Entity);
}

QJsonObject DeviceBlock(const MqttDevice &device)
{
    // identifiers holds only the device id, so every entity announced with the same id is grouped
    // under one device.
    return { { QStringLiteral("identifiers"), QJsonArray { device.Id } },
             { QStringLiteral("name"), AppTitle },
             { QStringLiteral("sw_version"), device.Version } };
}

// Who announced the entities: the home automation logs it with every config it takes.
QJsonObject OriginBlock(const MqttDevice &device)
{
    return { { QStringLiteral("name"), AppTitle },
             { QStringLiteral("sw_version"), device.Version },
             { QStringLiteral("support_url"), SupportUrl } };
}

QJsonObject KindFields(const EntityKind &kind, const MqttTopics &topics,
                       const QStringList &playlists)
{
    const QString state = topics.State();
    const QString command = topics.Command(kind.Entity);
    // The template turns the field's truth value into ON or OFF, the same words that
    // RunMqttCommand's switches accept.
    if (kind.Component == u"switch")
        return { { QStringLiteral("command_topic"), command },
                 { QStringLiteral("state_topic"), state },
                 { QStringLiteral("value_template"),
                   QStringLiteral("{{ 'ON' if value_json.%1 else 'OFF' }}")
                       .arg(SwitchField(kind.Entity)) },
                 { QStringLiteral("payload_on"), QStringLiteral("ON") },
                 { QStringLiteral("payload_off"), QStringLiteral("OFF") } };
    if (kind.Component == u"button")
        return { { QStringLiteral("command_topic"), command },
                 { QStringLiteral("payload_press"), QStringLiteral("PRESS") } };
    // The playlist select offers the list the caller passes in, and the input-mode select offers
    // InputModeNames. RunMqttCommand checks incoming payloads against these same lists.
    if (kind.Component == u"select")
        return { { QStringLiteral("command_topic"), command },
                 { QStringLiteral("state_topic"), state },
                 { QStringLiteral("value_template"),
                   QStringLiteral("{{ value_json.%1 }}").arg(kind.Entity) },
                 { QStringLiteral("options"),
                   QJsonArray::fromStringList(
                       kind.Entity == MqttEntity::Playlist ? playlists : InputModeNames) } };
    // The notice shown now, so that a refused one does not look set; empty while none shows.
    if (kind.Component == u"text")
        return { { QStringLiteral("command_topic"), command },
                 { QStringLiteral("state_topic"), state },
                 { QStringLiteral("value_template"),
                   QStringLiteral("{{ value_json.notice_text }}") },
                 { QStringLiteral("min"), 0 },
                 { QStringLiteral("max"), MqttNoticeMaxLength },
                 { QStringLiteral("mode"), QStringLiteral("text") } };
    // Sensors only report, so they get a state topic and no command topic.
    if (kind.Component == u"sensor")
        return { { QStringLiteral("state_topic"), state },
                 { QStringLiteral("value_template"),
                   QStringLiteral("{{ value_json.%1 }}").arg(kind.Entity) } };
    // The only component left in the table is the image. It reads raw PNG bytes from the picture
    // topic instead of the state message.
    return { { QStringLiteral("image_topic"), topics.Picture() },
             { QStringLiteral("content_type"), QStringLiteral("image/png") } };
}

} // namespace

QString MqttTopics::CommandEntity(const QString &topic) const
{
    // With Base "qpz/box", the topic "qpz/box/repeat/set" gives "repeat".
    const QString start = Base + u'/';
    const QString end = QStringLiteral("/set");
    if (!topic.startsWith(start) || !topic.endsWith(end))
        return {};
    const QString entity = topic.mid(start.size(), topic.size() - start.size() - end.size());
    // A middle part with more than one level, such as "qpz/box/a/b/set", is not a command and
    // gives an empty result.
    return entity.contains(u'/') ? QString() : entity;
}

QString DeviceId(const QByteArray &machineId, const QString &topicSetting)
{
    // The machine id is trimmed before hashing. The topic is appended only when it is set, so an
    // empty setting hashes the same bytes as the title and machine id alone.
    QByteArray source = AppTitle.toUtf8() + ':' + machineId.trimmed();
    if (!topicSetting.isEmpty())
        source += ':' + topicSetting.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(source, QCryptographicHash::Sha256);
    // toHex gives lowercase digits, and left(16) keeps the first 8 bytes of the SHA-256 digest, so
    // the id is "qpz_" followed by 16 hex digits.
    return QStringLiteral("qpz_") + QString::fromLatin1(hash.toHex().left(16));
}

QByteArray ReadMachineId()
{
    // The paths are tried in order. The first file that opens and holds a non-empty trimmed id
    // wins.
    for (const char *path : { "/etc/machine-id", "/var/lib/dbus/machine-id" }) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray id = file.readAll().trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    // With the host name as the source, renaming the host changes the device id.
    return QSysInfo::machineHostName().toUtf8();
}

QList<DiscoveryMessage> DiscoveryMessages(const QString &prefix, const MqttTopics &topics,
                                          const MqttDevice &device, const DiscoveryOptions &options)
{
    QList<DiscoveryMessage> messages;
    for (const EntityKind &kind : Entities) {
        // With the picture off, an empty payload is still published to its config topic, so an
        // image entity announced earlier is removed instead of lingering.
        if (kind.Entity == MqttEntity::Picture && !options.Picture) {
            messages.append({ ConfigTopic(prefix, device, kind), {} });
            continue;
        }
        QJsonObject config = KindFields(kind, topics, options.Playlists);
        // unique_id is the device id joined to the entity, such as "<id>_repeat", and
        // default_entity_id puts the component in front: "switch.<id>_repeat".
        const QString id = device.Id + u'_' + kind.Entity;
        config.insert(QStringLiteral("name"), kind.Name);
        config.insert(QStringLiteral("unique_id"), id);
        config.insert(QStringLiteral("default_entity_id"), kind.Component + u'.' + id);
        // Every entity shares one availability topic, so all of them go unavailable together when
        // "offline" is published there.
        config.insert(QStringLiteral("availability_topic"), topics.Availability());
        config.insert(QStringLiteral("payload_available"), QStringLiteral("online"));
        config.insert(QStringLiteral("payload_not_available"), QStringLiteral("offline"));
        config.insert(QStringLiteral("device"), DeviceBlock(device));
        config.insert(QStringLiteral("origin"), OriginBlock(device));
        messages.append({ ConfigTopic(prefix, device, kind),
                          QJsonDocument(config).toJson(QJsonDocument::Compact) });
    }
    return messages;
}

QList<DiscoveryMessage> RemovalMessages(const QString &prefix, const MqttDevice &device)
{
    QList<DiscoveryMessage> messages;
    // Every row gets an empty message, including the picture, even when it was never announced.
    for (const EntityKind &kind : Entities)
        messages.append({ ConfigTopic(prefix, device, kind), {} });
    return messages;
}
