/*
 * Exercises platform services: single-instance lock files and the local socket through which a
 * second start reaches the running instance, starting a companion program, SIGTERM and SIGINT
 * turned into Qt signals, a sleep delay held through a fake login manager on a private bus, and a
 * tray icon where no notification area exists. Each test makes its own temporary folders and bus,
 * so files and bus names do not carry over between tests. RecordingLog captures log output where
 * the number of messages is checked.
 */
#include "PrivateBus.h"
#include "Recorders.h"
#include "platform/Companion.h"
#include "platform/InstanceChannel.h"
#include "platform/LogindPowerMonitor.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/TrayIcon.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <csignal>

namespace {

// Runs "true" to completion so the pid names a process that has ended; if processId gives 0,
// 999999 is used instead.
qint64 PidOfFinishedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished();
    return process.processId() ? process.processId() : 999999;
}

QStringList ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // For "a\nb\n" the split gives "a", "b" and an empty string; for an empty file it gives one
    // empty string, which leaves an empty list.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    lines.removeLast(); // after the final line feed
    return lines;
}

} // namespace

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void secondInstanceOfSameProgramIsRefused();
    void leftoverLocks_data();
    void leftoverLocks();
    void lockFolderMissingRunsUnguarded();
    void secondStartReachesTheRunningInstance();

    void companionGetsPlayerPathAndArguments();
    void missingCompanionReportsFailure();

    void terminationSignalsBecomeEvents_data();
    void terminationSignalsBecomeEvents();

    void loginManagerDrivesStandby();
    void standbyWithoutLoginManager();

    void windowStaysReachableWithoutTray();
};

// Lock ownership is decided per program path within one lock folder.
void TestPlatform::secondInstanceOfSameProgramIsRefused()
{
    QTemporaryDir locks;
    SingleInstance first(QStringLiteral("/opt/qpz/qpz"), locks.path());
    SingleInstance second(QStringLiteral("/opt/qpz/qpz"), locks.path());
    SingleInstance otherCopy(QStringLiteral("/home/show/qpz"), locks.path());

    QCOMPARE(first.TryAcquire(), SingleInstance::Claim::Acquired);
    QCOMPARE(second.TryAcquire(), SingleInstance::Claim::HeldByOther);
    // A copy of the program in another folder is another program.
    QCOMPARE(otherCopy.TryAcquire(), SingleInstance::Claim::Acquired);

    first.Release();
    // The second instance retries only after Release, and now succeeds.
    QCOMPARE(second.TryAcquire(), SingleInstance::Claim::Acquired);
}

void TestPlatform::leftoverLocks_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<SingleInstance::Claim>("expected");

    // For pid 4321 this writes "4321\nqpz\n\n", a readable lock whose owner no longer runs, so it
    // is taken at once even at age 0.
    const QByteArray deadOwner = QByteArray::number(PidOfFinishedProcess()) + "\nqpz\n\n";
    QTest::newRow("owner process gone") << deadOwner << 0 << SingleInstance::Claim::Acquired;
    QTest::newRow("unreadable, left by a crash")
        << QByteArray("\x01garbage") << 60 << SingleInstance::Claim::Acquired;
    QTest::newRow("empty, left by a crash")
        << QByteArray() << 60 << SingleInstance::Claim::Acquired;
    // A start that has just created its lock file but not written it yet.
    QTest::newRow("unreadable, being written")
        << QByteArray() << 0 << SingleInstance::Claim::HeldByOther;
}

void TestPlatform::leftoverLocks()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageSeconds);
    QFETCH(SingleInstance::Claim, expected);

    QTemporaryDir locks;
    SingleInstance instance(QStringLiteral("/opt/qpz/qpz"), locks.path());
    QFile leftover(instance.LockFilePath());
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write(content);
    leftover.close();
    // Reopened because setFileTime works only on an open file; the modification time is set
    // ageSeconds into the past.
    QVERIFY(leftover.open(QIODevice::ReadWrite));
    leftover.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                         QFileDevice::FileModificationTime);
    leftover.close();

    QCOMPARE(instance.TryAcquire(), expected);
}

void TestPlatform::lockFolderMissingRunsUnguarded()
{
    QTemporaryDir locks;
    // The "gone" subfolder is never created, so no lock can be made and the claim is Unavailable.
    SingleInstance instance(QStringLiteral("/opt/qpz/qpz"), locks.filePath(QStringLiteral("gone")));
    QCOMPARE(instance.TryAcquire(), SingleInstance::Claim::Unavailable);
}

void TestPlatform::secondStartReachesTheRunningInstance()
{
    QTemporaryDir folder;
    SingleInstance instance(QStringLiteral("/opt/qpz/qpz"), folder.path());
    const QString path = instance.ChannelPath();
    QVERIFY(path.endsWith(QLatin1String(".socket")));
    // A file where the socket belongs, as a crashed run leaves it, is replaced.
    QFile leftover(path);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    InstanceChannel channel;
    QVERIFY(channel.Listen(path));
    QSignalSpy fronts(&channel, &InstanceChannel::ComeToFrontRequested);
    QSignalSpy files(&channel, &InstanceChannel::FileHandedOver);

    // Unknown commands and paths that are no absolute file are passed over; a line without
    // end drops its connection.
    QLocalSocket stranger;
    stranger.connectToServer(path);
    QVERIFY(stranger.waitForConnected());
    // Sent in one write; the final run of MaxLineLength + 2 bytes has no line feed and exceeds the
    // limit.
    stranger.write("hello\nopen file:show.qpp\nopen http://example.org/a.qpp\nopen %zz\n"
                   "activate two words\nactivate \x01\nfront\n"
                   + QByteArray(InstanceChannel::MaxLineLength + 2, 'x'));
    QVERIFY(stranger.waitForBytesWritten());
    QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
    // A front whose token was no token comes without one.
    QTRY_COMPARE(fronts.size(), 1);
    QCOMPARE(fronts.at(0).at(0).toString(), QString());

    // Blanks, a line feed and a percent sign in the name arrive as they were.
    const QString odd = QStringLiteral("/home/anna/My Shows/100% neu\n#1.qpp");
    // The last argument is a wait in milliseconds, as the 300 ms case below shows; after these two
    // sends, one more front and one file are expected.
    QVERIFY(InstanceChannel::Send(path, { true, odd, {} }, 5000));
    QVERIFY(InstanceChannel::Send(path, { false, {}, {} }, 5000));
    QTRY_COMPARE(fronts.size(), 2);
    QTRY_COMPARE(files.size(), 1);
    QCOMPARE(files.at(0).at(0).toString(), odd);
    // The launcher's activation token reaches the player with its "front", for that one only.
    QCOMPARE(fronts.at(1).at(0).toString(), QString());
    QVERIFY(InstanceChannel::Send(path, { true, {}, QStringLiteral("kwin-42_Ab.c") }, 5000));
    QTRY_COMPARE(fronts.size(), 3);
    QCOMPARE(fronts.at(2).at(0).toString(), QStringLiteral("kwin-42_Ab.c"));
    // A later send without a token gets an empty one, so the earlier token is not kept.
    QVERIFY(InstanceChannel::Send(path, { true, {}, {} }, 5000));
    QTRY_COMPARE(fronts.size(), 4);
    QCOMPARE(fronts.at(3).at(0).toString(), QString());

    // Nobody listening: the second start waits for the player to come up, then gives up.
    channel.Close();
    // Close removes the socket file as well.
    QVERIFY(!QFile::exists(path));
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!InstanceChannel::Send(path, { true, {}, {} }, 300));
    // Send fails only after waiting out its full 300 ms.
    QVERIFY(waited.elapsed() >= 300);
}

void TestPlatform::companionGetsPlayerPathAndArguments()
{
    QTemporaryDir folder;
    // StartCompanion looks for Weckwerk in the given folder; the copied program writes
    // weckwerk-args.txt, one line per argument.
    QVERIFY(QFile::copy(QStringLiteral(QPZ_TEST_DATA "/platform/Weckwerk"),
                        folder.filePath(QStringLiteral("Weckwerk"))));
    const QString player = folder.filePath(QStringLiteral("my player/qpz"));
    const QStringList arguments = { QStringLiteral("show.qpp"), QStringLiteral("-debug"),
                                    QStringLiteral("two words"), QString() };

    QString error;
    QVERIFY2(StartCompanion(folder.path(), player, arguments, &error), qPrintable(error));
    const QString record = folder.filePath(QStringLiteral("weckwerk-args.txt"));
    QTRY_VERIFY(QFile::exists(record));
    // Expects the player path, including its blank, and then every argument; the trailing empty
    // argument shows as an empty line, because ReadLines drops only the part after the last line
    // feed.
    QCOMPARE(ReadLines(record), QStringList { player } + arguments);
}

void TestPlatform::missingCompanionReportsFailure()
{
    QTemporaryDir folder;
    QString error;
    // The empty folder holds no companion, so the call fails and fills in the error text.
    QVERIFY(!StartCompanion(folder.path(), QStringLiteral("/opt/qpz/qpz"), {}, &error));
    QVERIFY(!error.isEmpty());
}

void TestPlatform::terminationSignalsBecomeEvents_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestPlatform::terminationSignalsBecomeEvents()
{
    QFETCH(int, signalNumber);
    TerminationSignals signalsWatch;
    QSignalSpy requested(&signalsWatch, &TerminationSignals::TerminationRequested);
    ::raise(signalNumber);
    QTRY_COMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toInt(), signalNumber);
}

void TestPlatform::loginManagerDrivesStandby()
{
    PrivateBus bus;
    QString error;
    QVERIFY2(bus.Start(&error), qPrintable(error));
    FakeLogin login(bus.Address());
    QVERIFY2(login.Register(&error), qPrintable(error));

    const ScopedBusConnection player(bus.Address(), QStringLiteral("player"));
    LogindPowerMonitor monitor(player.Connection());
    QSignalSpy suspending(&monitor, &PowerMonitor::Suspending);
    QSignalSpy resuming(&monitor, &PowerMonitor::Resuming);
    monitor.Start();

    QTRY_VERIFY(monitor.HoldsSleepDelay());
    QCOMPARE(login.InhibitCalls(), 1);
    const QStringList inhibit = login.LastInhibitArguments();
    // Of the Inhibit arguments, index 0 is the "sleep" kind and index 3 is the "delay" mode.
    QCOMPARE(inhibit.at(0), QStringLiteral("sleep"));
    QCOMPARE(inhibit.at(3), QStringLiteral("delay"));

    login.EmitPrepareForSleep(true);
    QTRY_COMPARE(suspending.size(), 1);
    QCOMPARE(resuming.size(), 0);
    login.EmitPrepareForSleep(false);
    QTRY_COMPARE(resuming.size(), 1);

    // The system waits for the player until it lets go, and only then.
    QTest::qWait(50);
    // After the resume and 50 ms more, the login manager still holds for the player.
    QVERIFY(!login.DelayReleased());
    monitor.ReleaseSleepDelay();
    // The monitor drops its hold at once, while the login manager sees the release only later on
    // the bus.
    QVERIFY(!monitor.HoldsSleepDelay());
    QTRY_VERIFY(login.DelayReleased());
}

void TestPlatform::standbyWithoutLoginManager()
{
    RecordingLog log;
    {
        // A bus without a login manager: the delay is refused, nothing else happens.
        PrivateBus bus;
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        const ScopedBusConnection lonely(bus.Address(), QStringLiteral("lonely"));
        LogindPowerMonitor monitor(lonely.Connection());
        // Emitted also when the request is refused, which gives the wait an end.
        QSignalSpy answered(&monitor, &LogindPowerMonitor::SleepDelayAnswered);
        monitor.Start();
        QTRY_COMPARE(answered.size(), 1);
        QVERIFY(!monitor.HoldsSleepDelay());
    }
    {
        // No bus at all.
        const ScopedBusConnection absent(QStringLiteral("unix:path=/nonexistent/bus"),
                                         QStringLiteral("absent"));
        LogindPowerMonitor monitor(absent.Connection());
        monitor.Start();
        // Release with nothing held and no bus returns without effect.
        monitor.ReleaseSleepDelay();
    }
    // Each of the two blocks logs one "No standby" line.
    QCOMPARE(log.Lines.filter(QStringLiteral("No standby")).size(), 2);
}

void TestPlatform::windowStaysReachableWithoutTray()
{
    // The offscreen platform has no notification area, like a bare X server.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    RecordingLog log;
    QWidget window;
    TrayIcon tray;
    // Fails for want of a tray and shows the window, so it can still be reached, and logs a single
    // line.
    QVERIFY(!tray.AddTrayIcon(&window, QStringLiteral("QuarnoPlayer ZORVIK"), false));
    QVERIFY(window.isVisible());
    QVERIFY(!tray.IsShown());
    QCOMPARE(log.Lines.size(), 1);
    tray.RemoveTrayIcon();
}

QTEST_MAIN(TestPlatform)
#include "TestPlatform.moc"
