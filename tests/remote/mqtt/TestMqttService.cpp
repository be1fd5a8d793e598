// The home-automation link against a real broker, with a player made of its state alone: the
// commands' actions change the state as the engine would.
#include "MqttBroker.h"

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "log/DebugLog.h"
#include "mqtt/MqttService.h"
#include "mqtt/MqttState.h"
#include "playback/NotifyPlayer.h"
#include "playback/PlayerState.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

constexpr int WaitMs = 15000;
const QString Base = QStringLiteral("test/qpz");
const QString Prefix = QStringLiteral("ha");
const QByteArray MachineId = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
const QString Version = QStringLiteral("9.8.7");

// A function, not a constant: the id hashes the program's name, another file's constant.
QString DeviceIdOfBase()
{
    return DeviceId(MachineId, Base);
}

QString ConfigTopic(const QString &component, const QString &entity)
{
    return QStringLiteral("ha/%1/%2/%3/config").arg(component, DeviceIdOfBase(), entity);
}

// A text of count emoji: two UTF-16 units each.
QString Emoji(int count)
{
    return QString::fromUtf8("\xf0\x9f\x98\x80").repeated(count);
}

// The debug log's lines while a test runs.
class LogLines : public DebugLogSink
{
public:
    LogLines()
    {
        DebugMode = true;
        SetDebugLogSink(this);
    }
    ~LogLines() override
    {
        SetDebugLogSink(nullptr);
        DebugMode = false;
    }
    void AppendLine(const QString &line) override { Lines.append(line); }
    qsizetype Count(const QString &part) const
    {
        return std::count_if(Lines.begin(), Lines.end(),
                             [&part](const QString &line) { return line.contains(part); });
    }

    QStringList Lines;
};

QJsonObject Json(const QByteArray &payload)
{
    return QJsonDocument::fromJson(payload).object();
}

// What the commands reached.
struct FakeEngine
{
    static constexpr int NextEntryMs = 50;

    PlayerState State;
    QStringList Notices;
    int NextEntries = 0;
    int NextMovies = 0;
    QStringList LoadedPlaylists;
    bool ScheduleOn = false;

    // A schedule whose one rule is active while it is switched on.
    ScheduleAccess Schedule()
    {
        ScheduleAccess schedule;
        schedule.StateJson = [this] {
            return QJsonObject { { "enabled", ScheduleOn },
                                 { "active", ScheduleOn ? QJsonValue(QJsonObject { { "name", "Regel 1" } })
                                                        : QJsonValue() } };
        };
        schedule.Switch = [this](bool on) { ScheduleOn = on; };
        return schedule;
    }

    RemoteActions Actions()
    {
        RemoteActions actions;
        actions.IsPlaying = [this] { return State.Playing(); };
        actions.TogglePlay = [this] { State.SetPlaying(!State.Playing()); };
        // While it plays, the runner takes a moment to reach the next entry.
        actions.NextEntry = [this] {
            ++NextEntries;
            if (State.Playing())
                QTimer::singleShot(NextEntryMs, &State, [this] {
                    const PlayerState::Entry entry = State.CurrentEntry();
                    State.SetCurrentEntry({ entry.Row + 1, entry.Position + 1, entry.Name });
                });
        };
        actions.NextMovie = [this] { ++NextMovies; };
        actions.SetRepeat = [this](bool on) { State.SetRepeat(on); };
        actions.SetShuffle = [this](bool on) { State.SetShuffle(on); };
        actions.LoadPlaylist = [this](const QString &path) {
            LoadedPlaylists.append(path);
            State.SetPlaylistPath(path);
        };
        return actions;
    }
};

} // namespace

class TestMqttService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MqttBroker> m_broker;
    std::unique_ptr<FakeEngine> m_engine;
    std::unique_ptr<MqttService> m_service;
    std::unique_ptr<MqttWatcher> m_watcher;
    QTemporaryDir m_folder;

    // The player's playlist folders: the program's, the demo's and the user's.
    QStringList PlaylistFolders() const
    {
        return { m_folder.filePath("program"), m_folder.filePath("demo"),
                 m_folder.filePath("user") };
    }

    MqttSettings Settings() const
    {
        MqttSettings settings;
        settings.Enabled = true;
        settings.Host = QStringLiteral("127.0.0.1");
        settings.Port = m_broker->Port();
        settings.Topic = Base;
        settings.DiscoveryPrefix = Prefix;
        return settings;
    }

    std::unique_ptr<MqttService> MakeService(const MqttSettings &settings)
    {
        MqttService::Player player;
        player.State = &m_engine->State;
        player.Remote = m_engine->Actions();
        player.ShowNotice = [this](const NotifyPlayer::Notice &notice) {
            m_engine->Notices.append(notice.Text);
            return true;
        };
        player.PlaylistFolders = PlaylistFolders();
        player.MachineId = MachineId;
        player.Version = Version;
        player.Schedule = m_engine->Schedule();
        auto service = std::make_unique<MqttService>(player);
        service->Apply(settings);
        return service;
    }

    void StartService(const MqttSettings &settings) { m_service = MakeService(settings); }
    void StartService() { StartService(Settings()); }

    std::optional<MqttWatcher::Message> Last(const QString &topic)
    {
        return m_watcher->Last(topic);
    }

    bool Online()
    {
        const auto availability = Last(Base + "/availability");
        return availability && availability->Payload == "online";
    }

    QJsonObject RetainedState()
    {
        return Json(Last(Base + "/state").value_or(MqttWatcher::Message {}).Payload);
    }

private slots:
    void init()
    {
        Config.InputMode = InputModeNames[0];
        // "show" of the user's folder is hidden by the program folder's; "Upper.QPP" cannot be
        // loaded by a name.
        for (const char *name :
             { "program/show.qpp", "program/second.qpp", "demo/demo.qpp", "user/mine.qpp",
               "user/show.qpp", "user/Upper.QPP", "elsewhere/party.qpp" }) {
            QVERIFY(QDir(m_folder.path()).mkpath(QFileInfo(name).path()));
            QFile file(m_folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        m_broker = std::make_unique<MqttBroker>();
        QString error;
        QVERIFY2(m_broker->Start(&error), qPrintable(error));
        m_watcher = std::make_unique<MqttWatcher>(m_broker->Port());
        QVERIFY(m_watcher->Start());
        m_engine = std::make_unique<FakeEngine>();
    }

    void cleanup()
    {
        m_service.reset();
        m_watcher.reset();
        m_broker.reset();
        m_engine.reset();
        Config.InputMode = InputModeNames[0];
    }

    // Each entity type carries what the home automation requires of it, all of them belong to
    // one device, name their origin and follow the player's availability. The entity's id is
    // asked for with default_entity_id (object_id is no longer taken).
    void DiscoveryConfigsCarryTheRequiredKeys_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QStringList>("keys");
        const QStringList command = { "command_topic" };
        const QStringList stated = { "command_topic", "state_topic", "value_template" };
        QTest::newRow("show") << "switch"
                              << "show" << stated;
        QTest::newRow("output") << "switch"
                                << "output" << stated;
        QTest::newRow("repeat") << "switch"
                                << "repeat" << stated;
        QTest::newRow("shuffle") << "switch"
                                 << "shuffle" << stated;
        QTest::newRow("next") << "button"
                              << "next" << command;
        QTest::newRow("next movie") << "button"
                                    << "next_movie" << command;
        QTest::newRow("playlist") << "select"
                                  << "playlist" << stated + QStringList { "options" };
        QTest::newRow("input mode") << "select"
                                    << "input_mode" << stated + QStringList { "options" };
        // A refused notice must not look set: the entity shows the notice's state.
        QTest::newRow("notice") << "text"
                                << "notice" << stated;
        QTest::newRow("entry") << "sensor"
                               << "entry" << QStringList { "state_topic" };
        QTest::newRow("picture") << "image"
                                 << "picture" << QStringList { "image_topic" };
        QTest::newRow("schedule") << "switch"
                                  << "schedule" << stated;
        QTest::newRow("schedule rule") << "sensor"
                                       << "schedule_rule" << QStringList { "state_topic" };
    }

    void DiscoveryConfigsCarryTheRequiredKeys()
    {
        QFETCH(QString, component);
        QFETCH(QString, entity);
        QFETCH(QStringList, keys);
        const QString topic = ConfigTopic(component, entity);
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Last(topic), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        const MqttWatcher::Message message = *Last(topic);
        QVERIFY(message.Retained || !m_watcher->Messages().isEmpty());
        const QJsonObject config = Json(message.Payload);
        for (const QString &key : keys + QStringList { "name", "unique_id", "availability_topic" })
            QVERIFY2(!config.value(key).toString().isEmpty() || config.value(key).isArray(),
                     qPrintable(key));
        QCOMPARE(config.value("availability_topic").toString(), Base + "/availability");
        const QJsonObject device = config.value("device").toObject();
        QCOMPARE(device.value("identifiers").toArray(), QJsonArray { DeviceIdOfBase() });
        QCOMPARE(device.value("name").toString(), QStringLiteral("QuarnoPlayer ZORVIK"));
        QCOMPARE(device.value("sw_version").toString(), Version);
        QCOMPARE(config.value("unique_id").toString(), DeviceIdOfBase() + "_" + entity);
        QVERIFY(!config.contains("object_id"));
        QCOMPARE(config.value("default_entity_id").toString(),
                 component + "." + DeviceIdOfBase() + "_" + entity);
        const QJsonObject origin = config.value("origin").toObject();
        QCOMPARE(origin.value("name").toString(), QStringLiteral("QuarnoPlayer ZORVIK"));
        QCOMPARE(origin.value("sw_version").toString(), Version);
        QVERIFY(origin.value("support_url").toString().startsWith("https://"));
        if (entity == "notice") {
            QCOMPARE(config.value("min").toInt(-1), 0);
            QCOMPARE(config.value("max").toInt(), 255);
        }
        // The topics it names are the player's own.
        for (const char *key : { "command_topic", "state_topic", "image_topic" })
            if (config.contains(key))
                QVERIFY(config.value(key).toString().startsWith(Base + "/"));
    }

    // Without a base topic of its own a player keeps the device id of the machine id alone,
    // which existing installations know its entities by; a base topic of its own makes it
    // another device.
    void DeviceIdsFollowTheBaseTopic()
    {
        const QByteArray hash = QCryptographicHash::hash("QuarnoPlayer ZORVIK:" + MachineId,
                                                         QCryptographicHash::Sha256);
        QCOMPARE(DeviceId(MachineId + "\n", QString()),
                 "qpz_" + QString::fromLatin1(hash.toHex().left(16)));
        QVERIFY(DeviceId(MachineId, "a/qpz") != DeviceId(MachineId, QString()));
        QVERIFY(DeviceId(MachineId, "a/qpz") != DeviceId(MachineId, "b/qpz"));
        QCOMPARE(DeviceId(MachineId, "a/qpz"), DeviceId(MachineId, "a/qpz"));
    }

    // Two players of one machine on one broker, told apart by their base topics: neither
    // throws the other off (a client id taken twice would, at every reconnection), each
    // announces entities of its own, and each takes its commands.
    void TwoPlayersOnOneMachineKeepTheirConnections()
    {
        MqttSettings second = Settings();
        second.Topic = QStringLiteral("test/qpz2");
        StartService();
        std::unique_ptr<MqttService> other = MakeService(second);
        const auto online = [this](const QString &base) {
            const auto availability = Last(base + "/availability");
            return availability && availability->Payload == "online";
        };
        QTRY_VERIFY_WITH_TIMEOUT(online(Base) && online(second.Topic), WaitMs);
        QVERIFY(m_service->Device().Id != other->Device().Id);
        const QString otherConfig
            = QStringLiteral("ha/switch/%1/repeat/config").arg(other->Device().Id);
        QTRY_VERIFY_WITH_TIMEOUT(Last(ConfigTopic("switch", "repeat")) && Last(otherConfig),
                                 WaitMs);
        QVERIFY(Json(Last(ConfigTopic("switch", "repeat"))->Payload).value("unique_id")
                != Json(Last(otherConfig)->Payload).value("unique_id"));
        // A taken-over connection comes back within the first retry's second.
        QTest::qWait(3000);
        for (const MqttWatcher::Message &message : m_watcher->Messages())
            QVERIFY2(!message.Topic.endsWith("/availability") || message.Payload == "online",
                     qPrintable(message.Topic));
        QCOMPARE(int(m_service->Status()), int(MqttStatus::Connected));
        QCOMPARE(int(other->Status()), int(MqttStatus::Connected));
        QVERIFY(PublishMqtt(m_broker->Port(), second.Topic + "/shuffle/set", "ON"));
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/repeat/set", "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->State.Shuffle() && m_engine->State.Repeat(), WaitMs);
    }

    // The playlist select offers what the player loads by name from its folders (the
    // program's, the demo's and the user's), and its state is always one of the options: null
    // for a playlist loaded from a folder of its own.
    void PlaylistSelectOffersWhatLoadsByName()
    {
        m_engine->State.SetPlaylistPath(m_folder.filePath("demo/demo.qpp"));
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Last(ConfigTopic("select", "playlist")), WaitMs);
        const QJsonObject config = Json(Last(ConfigTopic("select", "playlist"))->Payload);
        QCOMPARE(config.value("options").toArray(),
                 (QJsonArray { "demo", "mine", "second", "show" }));
        QTRY_COMPARE_WITH_TIMEOUT(RetainedState().value("playlist"), QJsonValue("demo"), WaitMs);

        m_engine->State.SetPlaylistPath(m_folder.filePath("user/show.qpp"));
        QTRY_COMPARE_WITH_TIMEOUT(RetainedState().value("playlist_path").toString(),
                                  m_folder.filePath("user/show.qpp"), WaitMs);
        QVERIFY(RetainedState().value("playlist").isNull());
        m_engine->State.SetPlaylistPath(m_folder.filePath("elsewhere/party.qpp"));
        QTRY_COMPARE_WITH_TIMEOUT(RetainedState().value("playlist_path").toString(),
                                  m_folder.filePath("elsewhere/party.qpp"), WaitMs);
        QVERIFY(RetainedState().value("playlist").isNull());

        // Chosen, each name loads the file it was offered for.
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/playlist/set", "mine"));
        QTRY_COMPARE_WITH_TIMEOUT(RetainedState().value("playlist"), QJsonValue("mine"), WaitMs);
        QCOMPARE(m_engine->LoadedPlaylists, QStringList { m_folder.filePath("user/mine.qpp") });

        // A playlist saved since, loaded by another remote, is offered before the state names it.
        QFile saved(m_folder.filePath("user/later.qpp"));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        m_watcher->Clear();
        m_engine->State.SetPlaylistPath(saved.fileName());
        QTRY_COMPARE_WITH_TIMEOUT(RetainedState().value("playlist"), QJsonValue("later"), WaitMs);
        QVERIFY(Json(Last(ConfigTopic("select", "playlist"))->Payload)
                    .value("options")
                    .toArray()
                    .contains("later"));
    }

    // A command on a switch's or a select's set topic changes the player, and the retained
    // state follows.
    void CommandsChangeTheStateAndItFollows_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("show on") << "show" << QByteArray("ON") << "playing" << QJsonValue(true);
        QTest::newRow("repeat on") << "repeat" << QByteArray("ON") << "repeat" << QJsonValue(true);
        QTest::newRow("shuffle on")
            << "shuffle" << QByteArray("ON") << "shuffle" << QJsonValue(true);
        QTest::newRow("playlist") << "playlist" << QByteArray("second") << "playlist"
                                  << QJsonValue("second");
        QTest::newRow("schedule on") << "schedule" << QByteArray("ON") << "schedule_enabled"
                                     << QJsonValue(true);
        QTest::newRow("schedule's active rule")
            << "schedule" << QByteArray("ON") << "schedule_rule" << QJsonValue("Regel 1");
    }

    void CommandsChangeTheStateAndItFollows()
    {
        QFETCH(QString, entity);
        QFETCH(QByteArray, payload);
        QFETCH(QString, field);
        QFETCH(QJsonValue, expected);
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(RetainedState().contains(field), WaitMs);
        QVERIFY(RetainedState().value(field) != expected);
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/" + entity + "/set", payload));
        QTRY_COMPARE_WITH_TIMEOUT(RetainedState().value(field), expected, WaitMs);
        // Retained: a client that comes later finds it.
        MqttWatcher later(m_broker->Port(), Base + "/state");
        QVERIFY(later.Start());
        QTRY_VERIFY_WITH_TIMEOUT(later.Last(Base + "/state"), WaitMs);
        QVERIFY(later.Last(Base + "/state")->Retained);
        QCOMPARE(Json(later.Last(Base + "/state")->Payload).value(field), expected);
    }

    // What does not show in the state reaches the engine: the buttons, the output and the input
    // mode; payloads the entities never send change nothing.
    void CommandsReachTheEngine()
    {
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        const auto send = [this](const QString &entity, const QByteArray &payload) {
            return PublishMqtt(m_broker->Port(), Base + "/" + entity + "/set", payload);
        };
        QVERIFY(send("next", "PRESS"));
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->NextEntries, 1, WaitMs);
        QVERIFY(send("next_movie", "PRESS"));
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->NextMovies, 1, WaitMs);
        QVERIFY(send("output", "OFF"));
        QTRY_VERIFY_WITH_TIMEOUT(!Config.OutputEnabled, WaitMs);
        QVERIFY(send("input_mode", "UDP-Port"));
        QTRY_COMPARE_WITH_TIMEOUT(Config.InputMode, QStringLiteral("UDP-Port"), WaitMs);
        Config.OutputEnabled = true;
        Config.InputMode = InputModeNames[0];

        // Refused: none of these may reach anything.
        QVERIFY(send("next", "ON"));
        QVERIFY(send("repeat", "yes"));
        QVERIFY(send("playlist", "../../etc/passwd"));
        QVERIFY(send("input_mode", "2"));
        QVERIFY(send("nonsense", "ON"));
        // A marker that comes after them, through the same path.
        QVERIFY(send("shuffle", "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->State.Shuffle(), WaitMs);
        QCOMPARE(m_engine->NextEntries, 1);
        QVERIFY(!m_engine->State.Repeat());
        QVERIFY(m_engine->LoadedPlaylists.isEmpty());
        QCOMPARE(Config.InputMode, InputModeNames[0]);
    }

    // A command runs once: one kept by the broker from before (retained) is not a request of
    // now and would come again with every reconnection.
    void RetainedCommandsAreNotRun()
    {
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/next/set", "PRESS", true));
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/notice/set", "Alt", true));
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/next/set", "PRESS"));
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/repeat/set", "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->State.Repeat(), WaitMs);
        QCOMPARE(m_engine->NextEntries, 1);
        QVERIFY(m_engine->Notices.isEmpty());
    }

    void NoticesAreShown_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("udpMode");
        QTest::addColumn<bool>("shown");
        QTest::newRow("text") << QByteArray("Waschmaschine fertig") << false << true;
        QTest::newRow("umlauts") << QByteArray("T\xc3\xbcr offen") << false << true;
        QTest::newRow("too long") << QByteArray(256, 'x') << false << false;
        // Counted in characters as the home automation counts them, not in UTF-16 units.
        QTest::newRow("255 emoji") << Emoji(255).toUtf8() << false << true;
        QTest::newRow("256 emoji") << Emoji(256).toUtf8() << false << false;
        QTest::newRow("blank") << QByteArray("  ") << false << false;
        QTest::newRow("line break") << QByteArray("a\nb") << false << false;
        QTest::newRow("UDP input shown") << QByteArray("Hallo") << true << false;
    }

    void NoticesAreShown()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, udpMode);
        QFETCH(bool, shown);
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        if (udpMode)
            Config.InputMode = InputModeNames[1];
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/notice/set", text));
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/shuffle/set", "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->State.Shuffle(), WaitMs);
        QCOMPARE(m_engine->Notices,
                 shown ? QStringList { QString::fromUtf8(text) } : QStringList {});
        // The text entity's state: the notice taken, or none.
        QTRY_COMPARE_WITH_TIMEOUT(RetainedState().value("shuffle"), QJsonValue(true), WaitMs);
        QCOMPARE(RetainedState().value("notice_text").toString(),
                 shown ? QString::fromUtf8(text) : QString());
    }

    // A state the home automation keeps has at most 255 characters: a scroll text's entry,
    // named by its whole text, is cut there, and never inside a character.
    void LongEntryNamesAreCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sent");
        QTest::newRow("short") << "Uhr"
                               << "Uhr";
        QTest::newRow("321 letters") << QString(321, u'a') << QString(255, u'a');
        QTest::newRow("emoji across the limit") << Emoji(300) << Emoji(255);
        QTest::newRow("emoji after 254 letters")
            << QString(254, u'a') + Emoji(2) << QString(254, u'a') + Emoji(1);
    }

    void LongEntryNamesAreCut()
    {
        QFETCH(QString, name);
        QFETCH(QString, sent);
        PlayerState state;
        state.SetCurrentEntry({ 0, 1, name });
        QCOMPARE(Json(MqttStateMessage(state, {}, {})).value("entry").toString(), sent);
    }

    // The broker goes away and comes back empty: the player connects again and announces
    // itself anew, and takes commands again.
    void BrokerRestartIsSurvived()
    {
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        m_watcher.reset();
        m_broker->Stop();
        QTRY_VERIFY_WITH_TIMEOUT(m_service->Status() != MqttStatus::Connected, WaitMs);
        QString error;
        QVERIFY2(m_broker->Start(&error), qPrintable(error));
        m_watcher = std::make_unique<MqttWatcher>(m_broker->Port());
        QVERIFY(m_watcher->Start());
        QTRY_VERIFY_WITH_TIMEOUT(Online(), 2 * WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Last(Base + "/state"), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Last(ConfigTopic("switch", "show")), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Last(Base + "/image"), WaitMs);
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/repeat/set", "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(RetainedState().value("repeat").toBool(), WaitMs);
    }

    // Leaving says "offline"; switching discovery off removes the entities (empty configs).
    void LeavingAndRemovingAreAnnounced()
    {
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        const QString config = ConfigTopic("text", "notice");
        QTRY_VERIFY_WITH_TIMEOUT(Last(config), WaitMs);
        MqttSettings withoutDiscovery = Settings();
        withoutDiscovery.Discovery = false;
        m_service->Apply(withoutDiscovery);
        QTRY_VERIFY_WITH_TIMEOUT(Last(config)->Payload.isEmpty(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        m_service.reset();
        QTRY_COMPARE_WITH_TIMEOUT(Last(Base + "/availability")->Payload, QByteArray("offline"),
                                  WaitMs);
        QVERIFY(Last(Base + "/availability")->Retained || !m_watcher->Messages().isEmpty());
        // Removed, the broker keeps no config for a newcomer.
        MqttWatcher later(m_broker->Port(), "ha/#");
        QVERIFY(later.Start());
        QTest::qWait(200);
        QVERIFY(!later.Last(config));
    }

    // The player leaves by applying the default settings: its entities stay, shown as
    // unavailable, whatever its base topic and discovery prefix; Home Assistant would otherwise
    // lose them at every shutdown.
    void LeavingKeepsTheEntities()
    {
        StartService();
        const QString config = ConfigTopic("text", "notice");
        QTRY_VERIFY_WITH_TIMEOUT(Last(config), WaitMs);
        m_service->Apply(MqttSettings {});
        QTRY_COMPARE_WITH_TIMEOUT(Last(Base + "/availability")->Payload, QByteArray("offline"),
                                  WaitMs);
        QVERIFY(!Last(config)->Payload.isEmpty());
    }

    // A burst of presses while the player plays: the presses that come while it is still
    // carrying one out add nothing, and a command after the burst is not held up behind them.
    void PressBurstsCollapse()
    {
        m_engine->State.SetPlaying(true);
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        constexpr int presses = 2000;
        QElapsedTimer burst;
        burst.start();
        QVERIFY(PublishMqttBurst(m_broker->Port(), Base + "/next/set", "PRESS", presses));
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/repeat/set", "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->State.Repeat(), WaitMs);
        // At most one press for each time the fake runner reached an entry meanwhile.
        const qint64 mostCarriedOut = 2 + burst.elapsed() / FakeEngine::NextEntryMs;
        QVERIFY2(m_engine->NextEntries >= 1 && m_engine->NextEntries <= mostCarriedOut
                     && m_engine->NextEntries < presses,
                 qPrintable(QString::number(m_engine->NextEntries)));
        // Stopped, every press counts again.
        m_engine->State.SetPlaying(false);
        const int before = m_engine->NextEntries;
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/next/set", "PRESS"));
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/next/set", "PRESS"));
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->NextEntries, before + 2, WaitMs);
    }

    // The display's picture goes out at most once an interval, every 10 s unless set: the
    // home automation keeps each one. 0 sends none, and the entity goes.
    void PicturesFollowTheirInterval()
    {
        const QString image = Base + "/image";
        const auto pictures = [this, &image] {
            const QList<MqttWatcher::Message> messages = m_watcher->Messages();
            return std::count_if(messages.begin(), messages.end(), [&image](const auto &m) {
                return m.Topic == image && !m.Payload.isEmpty();
            });
        };
        const auto showFrames = [](int count) {
            for (int column = 1; column <= count; ++column) {
                CurrentFrame.Set(column, 1, true);
                OutputFrame(true, false);
                QTest::qWait(250);
            }
        };
        QCOMPARE(MqttSettings {}.PictureInterval, 10);
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(pictures(), 1, WaitMs);
        // The first change goes out at once, the ones within the next 10 s are held.
        QElapsedTimer sinceChange;
        sinceChange.start();
        showFrames(6);
        QVERIFY(pictures() >= 2 && pictures() <= 2 + sinceChange.elapsed() / 10000);

        MqttSettings shortInterval = Settings();
        shortInterval.PictureInterval = 1;
        m_service->Apply(shortInterval);
        QTRY_VERIFY_WITH_TIMEOUT(Online() && pictures() >= 3, WaitMs);
        m_watcher->Clear();
        sinceChange.restart();
        showFrames(5);
        // The last picture of the change follows within the interval.
        QTRY_VERIFY_WITH_TIMEOUT(Last(image) && Last(image)->Payload == LedPicturePng(LastFrame),
                                 WaitMs);
        QVERIFY(pictures() <= 2 + sinceChange.elapsed() / 1000);

        MqttSettings none = Settings();
        none.PictureInterval = 0;
        m_service->Apply(none);
        QTRY_VERIFY_WITH_TIMEOUT(Last(ConfigTopic("image", "picture"))
                                     && Last(ConfigTopic("image", "picture"))->Payload.isEmpty(),
                                 WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Last(image)->Payload.isEmpty(), WaitMs);
        m_watcher->Clear();
        showFrames(2);
        QCOMPARE(pictures(), 0);
    }

    // When the home automation starts anew (its birth message), the player announces its
    // entities and its state again, as the broker may have lost them.
    void BirthMessageBringsTheAnnouncementAgain()
    {
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Last(ConfigTopic("switch", "show")), WaitMs);
        m_watcher->Clear();
        QVERIFY(PublishMqtt(m_broker->Port(), "ha/status", "online"));
        QTRY_VERIFY_WITH_TIMEOUT(Last(ConfigTopic("switch", "show")), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Last(Base + "/state"), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        // Going offline asks for nothing.
        m_watcher->Clear();
        QVERIFY(PublishMqtt(m_broker->Port(), "ha/status", "offline"));
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/repeat/set", "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->State.Repeat(), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Last(Base + "/state"), WaitMs);
        QVERIFY(!Last(ConfigTopic("switch", "show")));
    }

    // The status line tells why there is no connection.
    // The debug log names the reason, and every reason is tried again (a CA file put in place
    // later is found then).
    void StatusSaysWhy_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("logged");
        QTest::newRow("connected") << "connected" << int(MqttStatus::Connected) << "connected to";
        QTest::newRow("nothing listens")
            << "refused" << int(MqttStatus::Refused) << "Connection refused";
        QTest::newRow("wrong password")
            << "credentials" << int(MqttStatus::WrongCredentials) << "wrong user name or password";
        QTest::newRow("no CA file") << "tls" << int(MqttStatus::TlsError) << "missing.crt";
    }

    void StatusSaysWhy()
    {
        QFETCH(QString, why);
        QFETCH(int, status);
        QFETCH(QString, logged);
        LogLines log;
        MqttBroker guarded({ QStringLiteral("qpz"), QStringLiteral("richtig") });
        QString error;
        QVERIFY2(guarded.Start(&error), qPrintable(error));
        StartService();
        MqttSettings settings = Settings();
        if (why == "refused") {
            m_broker->Stop();
        } else if (why == "credentials") {
            settings.Port = guarded.Port();
            settings.User = QStringLiteral("qpz");
            settings.Password = QStringLiteral("falsch");
        } else if (why == "tls") {
            settings.Tls = true;
            settings.CaFile = m_folder.filePath("missing.crt");
        }
        m_service->Apply(settings);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_service->Status()), status, WaitMs);
        QCOMPARE(int(MqttLinkStatus().Status()), status);
        QTRY_VERIFY2_WITH_TIMEOUT(log.Count(logged) >= (why == "connected" ? 1 : 2),
                                  qPrintable(log.Lines.join('\n')), WaitMs);
    }
};

QTEST_GUILESS_MAIN(TestMqttService)
#include "TestMqttService.moc"
