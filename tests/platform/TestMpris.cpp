/*
 * Checks MprisWatcher against fake media players on a private D-Bus bus that is started once for
 * the whole run. Each FakePlayer opens its own connection and exports a Player interface with a
 * fixed PlaybackStatus. The players are moved to a separate thread so that the watcher's blocking
 * calls from the main thread get answered. Rows describe players as "service=status" and expect an
 * optional bool, which stays empty when no org.mpris.MediaPlayer2 service other than OwnService is
 * on the bus. Further cases cover an unreachable bus and a player whose thread blocks while
 * MediaPlayerPlaying is asked.
 */
#include "PrivateBus.h"

#include "platform/MprisWatcher.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// Passed to every watcher as its own name; the rows show that a player under this name is ignored,
// so "own player only" gives no answer.
const QString OwnService = QStringLiteral("org.mpris.MediaPlayer2.qpz");

// A media player on the bus: the player interface with its playback status, no more.
class FakePlayer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)

public:
    // The service name is requested only if the object was exported first, because && stops at the
    // first failure; Registered reports whether both steps succeeded.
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
    // Declared first, so the connection exists before m_status is set and before the constructor
    // body uses it.
    ScopedBusConnection m_connection;
    QString m_status;
    bool m_registered = false;
};

} // namespace

// Lets QTest keep std::optional<bool> as the type of a data column.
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
        // playbackStatus splits each entry at '=', so a service name must not contain one.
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
        // Gives false rather than true: the Playing status under OwnService does not count, and
        // only the paused player is left.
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
        // Declared after fakes, so StopThread's destructor ends the thread before the players that
        // live in it are destroyed, even when a QVERIFY returns early.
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
            // parts[0] is the service name and parts[1] the status; registration happens here on
            // the main thread, before the move.
            fakes.push_back(std::make_unique<FakePlayer>(m_bus.Address(), parts[0], parts[1]));
            QVERIFY(fakes.back()->Registered());
            // From here on the player's bus calls are handled in playerThread, so the watcher
            // blocking the main thread does not stop it.
            fakes.back()->moveToThread(&playerThread);
        }
        ScopedBusConnection asking(m_bus.Address(), QStringLiteral("asking"));
        MprisWatcher watcher(asking.Connection(), OwnService);
        watcher.Ask();
        // QTRY_VERIFY spins the event loop until the watcher has its answers.
        QTRY_VERIFY(watcher.Answered());
        QCOMPARE(watcher.Playing(), playing);
    }

    void noBus()
    {
        // Tests and sessions without a session bus: nobody to ask.
        ScopedBusConnection none(QStringLiteral("unix:path=/nonexistent/bus"),
                                 QStringLiteral("none"));
        MprisWatcher watcher(none.Connection(), OwnService);
        watcher.Ask();
        // Answered holds right after Ask, with no event loop run in between.
        QVERIFY(watcher.Answered());
        QCOMPARE(watcher.Playing(), std::optional<bool>());
    }

    // A player that stops answering holds up nothing: the audio check handles events while it
    // waits for the answers, and what the player said a moment ago stands in for it.
    void hangingPlayer()
    {
        FakePlayer player(m_bus.Address(), QStringLiteral("org.mpris.MediaPlayer2.fake"),
                          QStringLiteral("Playing"));
        QVERIFY(player.Registered());
        QThread playerThread;
        // Starts with no permits, so an acquire blocks until the destructor releases one.
        QSemaphore hang;
        struct StopThread
        {
            QThread &thread;
            QSemaphore &hang;
            ~StopThread()
            {
                // Released before quit, otherwise the player thread stays inside acquire, never
                // reaches its event loop, and wait never returns.
                hang.release();
                thread.quit();
                thread.wait();
            }
        } stop { playerThread, hang };
        player.moveToThread(&playerThread);
        playerThread.start();
        ScopedBusConnection asking(m_bus.Address(), QStringLiteral("asking"));
        MprisWatcher watcher(asking.Connection(), OwnService);
        SetMediaPlayers(&watcher);
        // Resets the global on every exit, so later tests never reach this watcher after it is
        // gone.
        const auto unset = qScopeGuard([] { SetMediaPlayers(nullptr); });
        // Waits for the first answer from the still-responsive player.
        QTRY_VERIFY(MediaPlayerPlaying());

        // Queued into the player's thread, where it blocks that thread so the player answers no
        // more bus calls.
        QMetaObject::invokeMethod(&player, [&hang] { hang.acquire(); });
        bool checking = true;
        bool servedDuringCheck = false;
        // A zero-delay timer fires only when events are processed; it records whether that
        // happened while the check below was still running.
        QTimer::singleShot(0, [&] { servedDuringCheck = checking; });
        // Still true while the player hangs: the earlier answer is used in its place.
        QVERIFY(MediaPlayerPlaying());
        checking = false;
        QVERIFY(servedDuringCheck);
    }

private:
    PrivateBus m_bus;
};

QTEST_GUILESS_MAIN(TestMpris)
#include "TestMpris.moc"
