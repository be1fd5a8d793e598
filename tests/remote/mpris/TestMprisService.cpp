/*
 * Publishes MprisService on a private session bus and drives it the way outside media controls do.
 * The bus is started once for all test functions. FakePlayer supplies the player state and the
 * callbacks, a gdbus child process makes each call while this process keeps answering, and
 * AnnouncementRecorder collects PropertiesChanged signals. The tests check the properties the two
 * interfaces report, what each command changes in the player, which state changes are announced,
 * and that a second service cannot take a name already held.
 */
#include "../../platform/PrivateBus.h"

#include "playback/PlayerState.h"
#include "mpris/MprisService.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QProcess>
#include <QTest>

#include <optional>

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The player behind the service: its state, changed by the actions as the runner changes it,
// and a count of what the media controls asked for.
struct FakePlayer
{
    PlayerState State;
    int Toggles = 0;
    int Nexts = 0;
    int Raises = 0;

    // Builds the callbacks the service calls. Each one captures this, so the FakePlayer must
    // outlive the service; every test ensures this by declaring the player before the service.
    // Raise is set only with a window, and the headless row shows its absence as CanRaise false.
    MprisControls Controls(bool withWindow)
    {
        MprisControls controls;
        controls.Remote.IsPlaying = [this] { return State.Playing(); };
        controls.Remote.TogglePlay = [this] {
            ++Toggles;
            State.SetPlaying(!State.Playing());
        };
        // Moves to the following entry: Row and Position each go up by one, and the title becomes
        // "next".
        controls.Remote.NextEntry = [this] {
            ++Nexts;
            const PlayerState::Entry current = State.CurrentEntry();
            State.SetCurrentEntry(
                { current.Row + 1, current.Position + 1, QStringLiteral("next") });
        };
        if (withWindow)
            controls.Raise = [this] { ++Raises; };
        return controls;
    }
};

// A PropertiesChanged signal as a client receives it.
struct Announcement
{
    QString Interface;
    QVariantMap Changed;
    // Names of properties announced as invalidated without a value; the test expects this list to
    // be empty.
    QStringList Invalidated;
};

class AnnouncementRecorder : public QObject
{
    Q_OBJECT

public:
    QList<Announcement> Received;

public slots:
    // The parameters match the signal's interface name, changed map and invalidated list, so the
    // string-based SLOT connect below can find this slot.
    void Record(const QString &interface, const QVariantMap &changed,
                const QStringList &invalidated)
    {
        Received.append({ interface, changed, invalidated });
    }
};

// A map that came inside a variant, as the bus delivers it.
QVariantMap NestedMap(const QVariant &value)
{
    // A nested a{sv} arrives as a QDBusArgument inside the variant; qdbus_cast unpacks it into a
    // map.
    return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
}

} // namespace

class TestMprisService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        // One bus serves every test function; each test opens its own named connections to it.
        QVERIFY2(m_bus.Start(&error), qPrintable(error));
    }

    void properties_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("withWindow");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QStringList>("expected"); // as gdbus prints them
        // Rows list only some properties: each expected string must appear somewhere in the gdbus
        // output, in any order.
        QTest::newRow("stopped") << false << true << PlayerInterface
                                 << QStringList { "'PlaybackStatus': <'Stopped'>",
                                                  "'Metadata': <@a{sv} {}>",
                                                  "'CanGoNext': <false>",
                                                  "'CanGoPrevious': <false>",
                                                  "'CanPlay': <true>",
                                                  "'CanPause': <false>",
                                                  "'CanSeek': <false>",
                                                  "'CanControl': <true>",
                                                  "'Rate': <1.0>",
                                                  "'MinimumRate': <1.0>",
                                                  "'MaximumRate': <1.0>",
                                                  "'Volume': <1.0>",
                                                  "'Position': <int64 0>" };
        // The entry's Position 3, not its Row 2, becomes the track id /org/qpz/entry/3, and only a
        // playing player can go to the next entry.
        QTest::newRow("playing") << true << true << PlayerInterface
                                 << QStringList {
                                        "'PlaybackStatus': <'Playing'>",
                                        "'Metadata': <{'mpris:trackid': <objectpath "
                                        "'/org/qpz/entry/3'>, 'xesam:title': <'Uhrzeit'>}>",
                                        "'CanGoNext': <true>"
                                    };
        QTest::newRow("windowed player")
            << false << true << QStringLiteral("org.mpris.MediaPlayer2")
            << QStringList { "'Identity': <'QuarnoPlayer ZORVIK'>",
                             "'DesktopEntry': <'de.quarnoleds.qpz'>",
                             "'CanRaise': <true>",
                             "'CanQuit': <false>",
                             "'HasTrackList': <false>",
                             "'SupportedUriSchemes': <@as []>",
                             "'SupportedMimeTypes': <@as []>" };
        // Without a Raise callback, the player reports that it cannot be raised.
        QTest::newRow("headless player")
            << false << false << QStringLiteral("org.mpris.MediaPlayer2")
            << QStringList { "'CanRaise': <false>" };
    }

    void properties()
    {
        QFETCH(bool, playing);
        QFETCH(bool, withWindow);
        QFETCH(QString, interface);
        QFETCH(QStringList, expected);
        FakePlayer player;
        player.State.SetPlaying(playing);
        if (playing)
            player.State.SetCurrentEntry({ 2, 3, QStringLiteral("Uhrzeit") });
        // The service answers on its own connection, while the calls come from a separate gdbus
        // process.
        ScopedBusConnection serving(m_bus.Address(), QStringLiteral("serving"));
        MprisService service(player.State, player.Controls(withWindow), serving.Connection());
        // Publish must claim the bus name and register the object before gdbus can reach it.
        QVERIFY(service.Publish());

        const std::optional<QString> all
            = Call(QStringLiteral("org.freedesktop.DBus.Properties.GetAll"), { interface });
        QVERIFY(all);
        for (const QString &property : expected)
            QVERIFY2(all->contains(property), qPrintable(property + " not in " + *all));
    }

    void commands_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("toggles");
        QTest::addColumn<int>("nexts");
        QTest::addColumn<int>("raises");
        const QString player = PlayerInterface + u'.';
        // Play toggles only when stopped, Stop only when playing, and PlayPause always; Pause
        // never toggles.
        QTest::newRow("play when stopped") << false << player + "Play" << 1 << 0 << 0;
        QTest::newRow("play when playing") << true << player + "Play" << 0 << 0 << 0;
        // The player cannot pause: a stopped show would start again at its first entry.
        QTest::newRow("pause when playing") << true << player + "Pause" << 0 << 0 << 0;
        QTest::newRow("pause when stopped") << false << player + "Pause" << 0 << 0 << 0;
        QTest::newRow("stop when playing") << true << player + "Stop" << 1 << 0 << 0;
        QTest::newRow("stop when stopped") << false << player + "Stop" << 0 << 0 << 0;
        QTest::newRow("play/pause when stopped") << false << player + "PlayPause" << 1 << 0 << 0;
        QTest::newRow("play/pause when playing") << true << player + "PlayPause" << 1 << 0 << 0;
        // Next advances only while playing, and Previous does nothing either way.
        QTest::newRow("next when playing") << true << player + "Next" << 0 << 1 << 0;
        QTest::newRow("next when stopped") << false << player + "Next" << 0 << 0 << 0;
        QTest::newRow("previous") << true << player + "Previous" << 0 << 0 << 0;
        // Raise belongs to the root interface rather than the player interface, and it only bumps
        // its counter.
        QTest::newRow("raise") << false << "org.mpris.MediaPlayer2.Raise" << 0 << 0 << 1;
    }

    void commands()
    {
        QFETCH(bool, playing);
        QFETCH(QString, method);
        QFETCH(int, toggles);
        QFETCH(int, nexts);
        QFETCH(int, raises);
        FakePlayer player;
        player.State.SetPlaying(playing);
        ScopedBusConnection serving(m_bus.Address(), QStringLiteral("serving"));
        MprisService service(player.State, player.Controls(true), serving.Connection());
        QVERIFY(service.Publish());

        // gdbus must get a reply for every command, including commands that change nothing.
        QVERIFY(Call(method));
        // A second call: the first one's work, done once its reply has gone, is over by now.
        const std::optional<QString> status
            = Call(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                   { PlayerInterface, QStringLiteral("PlaybackStatus") });
        QVERIFY(status);
        // The counters show which callback ran; the status check below shows the state those
        // callbacks left behind.
        QCOMPARE(player.Toggles, toggles);
        QCOMPARE(player.Nexts, nexts);
        QCOMPARE(player.Raises, raises);
        QVERIFY2(status->contains(player.State.Playing() ? "'Playing'" : "'Stopped'"),
                 qPrintable(*status));
    }

    void changesAreAnnounced()
    {
        FakePlayer player;
        ScopedBusConnection serving(m_bus.Address(), QStringLiteral("serving"));
        MprisService service(player.State, player.Controls(true), serving.Connection());
        QVERIFY(service.Publish());
        ScopedBusConnection listening(m_bus.Address(), QStringLiteral("listening"));
        AnnouncementRecorder recorder;
        // QDBusConnection::connect is non-const, so a copy of the listening connection is used.
        QVERIFY(QDBusConnection(listening.Connection())
                    .connect(MprisService::BusName, ObjectPath,
                             QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("PropertiesChanged"), &recorder,
                             SLOT(Record(QString, QVariantMap, QStringList))));

        // Changes the interfaces do not show, and settings to the same value, announce nothing;
        // the signals that follow them show that none was sent in between.
        player.State.SetRepeat(true);
        player.State.SetPlaying(true);
        player.State.SetPlaying(true);
        player.State.SetCurrentEntry({ 0, 1, QStringLiteral("Laufschrift") });
        player.State.SetNoticeShowing(true);
        player.State.SetPlaying(false);
        player.State.SetCurrentEntry({});
        // Of the seven changes, only four announce: the first start, the first entry, the stop and
        // the cleared entry.
        QTRY_COMPARE(recorder.Received.size(), 4);

        // Every announcement is for the player interface, carries values, and has no invalidated
        // names.
        for (const Announcement &announcement : recorder.Received) {
            QCOMPARE(announcement.Interface, PlayerInterface);
            QCOMPARE(announcement.Invalidated, QStringList());
        }
        const QVariantMap started = recorder.Received[0].Changed;
        // QVariantMap keys come back sorted, so this order says nothing about the order in which
        // they were sent.
        QCOMPARE(started.keys(), QStringList({ "CanGoNext", "PlaybackStatus" }));
        QCOMPARE(started["PlaybackStatus"].toString(), "Playing");
        QCOMPARE(started["CanGoNext"].toBool(), true);

        const QVariantMap entry = recorder.Received[1].Changed;
        QCOMPARE(entry.keys(), QStringList({ "Metadata" }));
        const QVariantMap metadata = NestedMap(entry["Metadata"]);
        QCOMPARE(metadata["xesam:title"].toString(), "Laufschrift");
        // Position 1 of the entry { 0, 1, "Laufschrift" } becomes /org/qpz/entry/1.
        QCOMPARE(metadata["mpris:trackid"].value<QDBusObjectPath>().path(), "/org/qpz/entry/1");

        const QVariantMap stopped = recorder.Received[2].Changed;
        QCOMPARE(stopped["PlaybackStatus"].toString(), "Stopped");
        QCOMPARE(stopped["CanGoNext"].toBool(), false);
        // Clearing the entry announces metadata that unpacks to an empty map.
        QCOMPARE(NestedMap(recorder.Received[3].Changed["Metadata"]), QVariantMap());
    }

    void secondPlayerGoesOnWithout()
    {
        FakePlayer first;
        first.State.SetPlaying(true);
        ScopedBusConnection firstBus(m_bus.Address(), QStringLiteral("first"));
        MprisService firstService(first.State, first.Controls(true), firstBus.Connection());
        QVERIFY(firstService.Publish());

        FakePlayer second;
        ScopedBusConnection secondBus(m_bus.Address(), QStringLiteral("second"));
        MprisService secondService(second.State, second.Controls(true), secondBus.Connection());
        // The first service already holds the bus name, so the second Publish reports failure.
        QVERIFY(!secondService.Publish());
        // A change of the second player's state has no bus to go to.
        second.State.SetPlaying(true);

        const std::optional<QString> status
            = Call(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                   { PlayerInterface, QStringLiteral("PlaybackStatus") });
        // The name still answers for the first player, which is still Playing despite the second
        // player's change.
        QVERIFY(status);
        QVERIFY2(status->contains("'Playing'"), qPrintable(*status));

        // An address with no bus behind it; Publish must report false.
        ScopedBusConnection none(QStringLiteral("unix:path=/nonexistent/bus"),
                                 QStringLiteral("none"));
        MprisService unconnected(second.State, second.Controls(true), none.Connection());
        QVERIFY(!unconnected.Publish());
    }

private:
    // Calls a method of the player's object with gdbus, an outside client, while this process
    // keeps serving the bus; its printed reply, or no value when the call failed.
    std::optional<QString> Call(const QString &method, const QStringList &arguments = {})
    {
        QProcess gdbus;
        gdbus.start(QStringLiteral("gdbus"),
                    QStringList { "call", "--address", m_bus.Address(), "--dest",
                                  MprisService::BusName, "--object-path", ObjectPath, "--method",
                                  method }
                        + arguments);
        // qWaitFor keeps this process's event loop running while gdbus waits, so the service can
        // answer; a blocking wait would keep the reply from being sent until the 30 s limit ran
        // out.
        if (!gdbus.waitForStarted()
            || !QTest::qWaitFor([&] { return gdbus.state() == QProcess::NotRunning; }, 30000)) {
            qWarning("gdbus did not finish");
            return std::nullopt;
        }
        // A crash or a nonzero exit, which gdbus gives on an error reply, yields no value and logs
        // gdbus's error output.
        if (gdbus.exitStatus() != QProcess::NormalExit || gdbus.exitCode() != 0) {
            qWarning("gdbus failed: %s", gdbus.readAllStandardError().constData());
            return std::nullopt;
        }
        // The printed GVariant text, which the tests search with contains.
        return QString::fromUtf8(gdbus.readAllStandardOutput());
    }

    PrivateBus m_bus;
};

QTEST_GUILESS_MAIN(TestMprisService)
#include "TestMprisService.moc"
