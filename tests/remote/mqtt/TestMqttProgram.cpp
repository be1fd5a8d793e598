// The real player with the home-automation link switched on, against a private broker.
#include "MqttBroker.h"
#include "RunningPlayer.h"

#include "config/ConfigRecord.h"
#include "config/modConfig.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <csignal>

namespace {

constexpr int WaitMs = 20000;
const QString Base = QStringLiteral("e2e/qpz");

// Lit dots in a picture of the display: its reddest pixels, counted at the dots' centres.
int LitDots(const QByteArray &png)
{
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        return -1;
    int lit = 0;
    const int cell = (image.width() - 12) / 18;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 18; ++column)
            lit += QColor(image.pixel(6 + column * cell + cell / 2, 6 + row * cell + cell / 2))
                       .red()
                > 200;
    return lit;
}

} // namespace

class TestMqttProgram : public QObject
{
    Q_OBJECT

private:
    MqttBroker m_broker;
    std::unique_ptr<MqttWatcher> m_watcher;
    std::unique_ptr<RunningPlayer> m_player;

    QVariantMap Settings() const
    {
        return { { "QPZ/MQTT/Enabled", "1" },
                 { "QPZ/MQTT/Host", "127.0.0.1" },
                 { "QPZ/MQTT/Port", QString::number(m_broker.Port()) },
                 { "QPZ/MQTT/Topic", Base },
                 // A scrolling notice must show in a picture before it has gone by.
                 { "QPZ/MQTT/PictureInterval", "1" } };
    }

    QByteArray Last(const QString &topic)
    {
        const auto message = m_watcher->Last(topic);
        return message ? message->Payload : QByteArray("(none)");
    }

private slots:
    void init()
    {
        QString error;
        QVERIFY2(m_broker.Start(&error), qPrintable(error));
        m_watcher = std::make_unique<MqttWatcher>(m_broker.Port());
        QVERIFY(m_watcher->Start());
        SetDefaultConfig();
        m_player = std::make_unique<RunningPlayer>();
        QVERIFY2(m_player->Start({}, Settings(), &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(Last(Base + "/availability"), QByteArray("online"), WaitMs);
    }

    void cleanup()
    {
        m_player.reset();
        m_watcher.reset();
        m_broker.Stop();
    }

    // The player announces its device with the release it is, and a notice sent to the text
    // entity scrolls over the display, as its picture shows.
    void NoticeAppearsInThePicture()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_watcher->Last(Base + "/image"), WaitMs);
        QJsonObject config;
        for (const MqttWatcher::Message &message : m_watcher->Messages())
            if (message.Topic.startsWith("homeassistant/text/")
                && message.Topic.endsWith("/notice/config"))
                config = QJsonDocument::fromJson(message.Payload).object();
        QCOMPARE(config.value("command_topic").toString(), Base + "/notice/set");
        QVERIFY(!config.value("device").toObject().value("sw_version").toString().isEmpty());

        QCOMPARE(LitDots(Last(Base + "/image")), 0);
        QVERIFY(PublishMqtt(m_broker.Port(), Base + "/notice/set", "Waschmaschine fertig"));
        QTRY_VERIFY_WITH_TIMEOUT(LitDots(Last(Base + "/image")) > 0, WaitMs);
    }

    // A command on a set topic changes the player, and its retained state follows.
    void CommandsChangeThePlayer_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("expected");
        QTest::newRow("repeat") << "repeat" << QByteArray("OFF") << "repeat" << QJsonValue(false);
        QTest::newRow("shuffle") << "shuffle" << QByteArray("ON") << "shuffle" << QJsonValue(true);
        QTest::newRow("output") << "output" << QByteArray("OFF") << "output" << QJsonValue(false);
        QTest::newRow("input mode")
            << "input_mode" << QByteArray("UDP-Port") << "input_mode" << QJsonValue("UDP-Port");
    }

    void CommandsChangeThePlayer()
    {
        QFETCH(QString, entity);
        QFETCH(QByteArray, payload);
        QFETCH(QString, field);
        QFETCH(QJsonValue, expected);
        const auto state
            = [this] { return QJsonDocument::fromJson(Last(Base + "/state")).object(); };
        QTRY_VERIFY_WITH_TIMEOUT(state().contains(field), WaitMs);
        QVERIFY(state().value(field) != expected);
        QVERIFY(PublishMqtt(m_broker.Port(), Base + "/" + entity + "/set", payload));
        QTRY_COMPARE_WITH_TIMEOUT(state().value(field), expected, WaitMs);
    }

    // Killed, the player cannot say goodbye: the broker says it for it (the last will).
    void KilledPlayerGoesOffline()
    {
        ::kill(pid_t(m_player->Pid()), SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(Last(Base + "/availability"), QByteArray("offline"), WaitMs);
    }
};

QTEST_GUILESS_MAIN(TestMqttProgram)
#include "TestMqttProgram.moc"
