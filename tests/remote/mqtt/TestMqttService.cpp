// The home-automation link against a real broker, with a player made of its state alone: the
// commands' actions change the state as the engine would.
#include "MqttBroker.h"

#include "config/ConfigRecord.h"
#include "playback/PlayerState.h"
#include "mqtt/MqttService.h"
#include "playback/NotifyPlayer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

constexpr int WaitMs = 15000;
const QString Base = QStringLiteral("test/qpz");
const QString Prefix = QStringLiteral("ha");
const MqttDevice Device { QStringLiteral("qpz_0123456789abcdef"), QStringLiteral("9.8.7") };

QJsonObject Json(const QByteArray &payload)
{
    return QJsonDocument::fromJson(payload).object();
}

// What the commands reached.
struct FakeEngine
{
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
        actions.NextEntry = [this] { ++NextEntries; };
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

    void StartService()
    {
        MqttService::Player player;
        player.State = &m_engine->State;
        player.Remote = m_engine->Actions();
        player.ShowNotice = [this](const NotifyPlayer::Notice &notice) {
            m_engine->Notices.append(notice.Text);
            return true;
        };
        player.PlaylistFolder = m_folder.path();
        player.Device = Device;
        player.Schedule = m_engine->Schedule();
        m_service = std::make_unique<MqttService>(player);
        m_service->Apply(Settings());
    }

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
        for (const char *name : { "show.qpp", "second.qpp" }) {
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
    // one device and follow the player's availability.
    void DiscoveryConfigsCarryTheRequiredKeys_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QStringList>("keys");
        const QStringList command = { "command_topic" };
        const auto config = [](const QString &component, const QString &entity) {
            return QStringLiteral("ha/%1/qpz_0123456789abcdef/%2/config").arg(component, entity);
        };
        QTest::newRow("show") << config("switch", "show") << command;
        QTest::newRow("output") << config("switch", "output") << command;
        QTest::newRow("repeat") << config("switch", "repeat") << command;
        QTest::newRow("shuffle") << config("switch", "shuffle") << command;
        QTest::newRow("next") << config("button", "next") << command;
        QTest::newRow("next movie") << config("button", "next_movie") << command;
        QTest::newRow("playlist") << config("select", "playlist")
                                  << command + QStringList { "options" };
        QTest::newRow("input mode")
            << config("select", "input_mode") << command + QStringList { "options" };
        QTest::newRow("notice") << config("text", "notice") << command;
        QTest::newRow("entry") << config("sensor", "entry") << QStringList { "state_topic" };
        QTest::newRow("picture") << config("image", "picture") << QStringList { "image_topic" };
        QTest::newRow("schedule") << config("switch", "schedule") << command;
        QTest::newRow("schedule rule")
            << config("sensor", "schedule_rule") << QStringList { "state_topic" };
    }

    void DiscoveryConfigsCarryTheRequiredKeys()
    {
        QFETCH(QString, topic);
        QFETCH(QStringList, keys);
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
        QCOMPARE(device.value("identifiers").toArray(), QJsonArray { Device.Id });
        QCOMPARE(device.value("name").toString(), QStringLiteral("QuarnoPlayer ZORVIK"));
        QCOMPARE(device.value("sw_version").toString(), Device.Version);
        QVERIFY(config.value("unique_id").toString().startsWith(Device.Id));
        if (config.contains("options") && topic.contains("playlist"))
            QCOMPARE(config.value("options").toArray(), (QJsonArray { "second", "show" }));
        // The topics it names are the player's own.
        for (const char *key : { "command_topic", "state_topic", "image_topic" })
            if (config.contains(key))
                QVERIFY(config.value(key).toString().startsWith(Base + "/"));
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
        QTRY_VERIFY_WITH_TIMEOUT(Last("ha/switch/qpz_0123456789abcdef/show/config"), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(Last(Base + "/image"), WaitMs);
        QVERIFY(PublishMqtt(m_broker->Port(), Base + "/repeat/set", "ON"));
        QTRY_VERIFY_WITH_TIMEOUT(RetainedState().value("repeat").toBool(), WaitMs);
    }

    // Leaving says "offline"; switching discovery off removes the entities (empty configs).
    void LeavingAndRemovingAreAnnounced()
    {
        StartService();
        QTRY_VERIFY_WITH_TIMEOUT(Online(), WaitMs);
        const QString config = QStringLiteral("ha/text/qpz_0123456789abcdef/notice/config");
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

    // The status line tells why there is no connection.
    void StatusSaysWhy_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("status");
        QTest::newRow("connected") << "connected" << int(MqttStatus::Connected);
        QTest::newRow("nothing listens") << "refused" << int(MqttStatus::Refused);
        QTest::newRow("wrong password") << "credentials" << int(MqttStatus::WrongCredentials);
        QTest::newRow("no CA file") << "tls" << int(MqttStatus::TlsError);
    }

    void StatusSaysWhy()
    {
        QFETCH(QString, why);
        QFETCH(int, status);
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
    }
};

QTEST_GUILESS_MAIN(TestMqttService)
#include "TestMqttService.moc"
