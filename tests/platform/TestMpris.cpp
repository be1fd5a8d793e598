#include "PrivateBus.h"

#include "platform/MprisWatcher.h"

#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

namespace {

const QString OwnService = QStringLiteral("org.mpris.MediaPlayer2.qpz");

// A media player on the bus: the player interface with its playback status, no more.
class FakePlayer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)

public:
    FakePlayer(const QString &address, const QString &service, const QString &status)
        : m_connection(address, service), m_status(status)
    {
        QDBusConnection bus = m_connection.Connection();
        m_registered = bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), this,
                                          QDBusConnection::ExportAllProperties)
            && bus.registerService(service);
    }
    bool Registered() const { return m_registered; }
    QString PlaybackStatus() const { return m_status; }

private:
    ScopedBusConnection m_connection;
    QString m_status;
    bool m_registered = false;
};

} // namespace

Q_DECLARE_METATYPE(std::optional<bool>)

class TestMpris : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_bus.Start(&error), qPrintable(error));
    }

    void playbackStatus_data()
    {
        QTest::addColumn<QStringList>("players"); // service suffix = status
        QTest::addColumn<std::optional<bool>>("playing");
        QTest::newRow("no media player") << QStringList {} << std::optional<bool>();
        QTest::newRow("another service only")
            << QStringList { "org.example.Other=Playing" } << std::optional<bool>();
        QTest::newRow("playing") << QStringList { "org.mpris.MediaPlayer2.fake=Playing" }
                                 << std::optional(true);
        QTest::newRow("paused") << QStringList { "org.mpris.MediaPlayer2.fake=Paused" }
                                << std::optional(false);
        QTest::newRow("one stopped, one playing")
            << QStringList { "org.mpris.MediaPlayer2.one=Stopped",
                             "org.mpris.MediaPlayer2.two=Playing" }
            << std::optional(true);
        QTest::newRow("own player only")
            << QStringList { OwnService + "=Playing" } << std::optional<bool>();
        QTest::newRow("own player playing, another paused")
            << QStringList { OwnService + "=Playing", "org.mpris.MediaPlayer2.fake=Paused" }
            << std::optional(false);
    }

    void playbackStatus()
    {
        QFETCH(QStringList, players);
        QFETCH(std::optional<bool>, playing);
        // The players answer from a thread of their own: the watcher's calls block the thread
        // they are made on, as they do in the player.
        std::vector<std::unique_ptr<FakePlayer>> fakes;
        QThread playerThread;
        struct StopThread
        {
            QThread &thread;
            ~StopThread()
            {
                thread.quit();
                thread.wait();
            }
        } stop { playerThread };
        playerThread.start();
        for (const QString &player : players) {
            const QStringList parts = player.split(u'=');
            fakes.push_back(std::make_unique<FakePlayer>(m_bus.Address(), parts[0], parts[1]));
            QVERIFY(fakes.back()->Registered());
            fakes.back()->moveToThread(&playerThread);
        }
        ScopedBusConnection asking(m_bus.Address(), QStringLiteral("asking"));
        QCOMPARE(MprisWatcher(asking.Connection(), OwnService).MediaPlayerPlaying(), playing);
    }

    void noBus()
    {
        // Tests and sessions without a session bus: nobody to ask.
        ScopedBusConnection none(QStringLiteral("unix:path=/nonexistent/bus"),
                                 QStringLiteral("none"));
        QCOMPARE(MprisWatcher(none.Connection(), OwnService).MediaPlayerPlaying(),
                 std::optional<bool>());
    }

private:
    PrivateBus m_bus;
};

QTEST_GUILESS_MAIN(TestMpris)
#include "TestMpris.moc"
