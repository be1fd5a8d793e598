// The home-automation link against a real broker, with a player made of its state alone: the
// commands' actions change the state as the engine would.
#include "MqttBroker.h"

#include "config/ConfigRecord.h"
#include "playback/PlayerState.h"
#include "remote/mqtt/MqttService.h"
#include "web/NotifyPlayer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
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
    NotifyPlayer Notices;
    int NextEntries = 0;
    int NextMovies = 0;
    QStringList LoadedPlaylists;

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
        player.Notices = &m_engine->Notices;
        player.PlaylistFolder = m_folder.path();
        player.Device = Device;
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
};

QTEST_GUILESS_MAIN(TestMqttService)
#include "TestMqttService.moc"
