// The real program, copied with an output plug-in into a temporary program folder, run with a
// settings store of its own in which the plug-in is active and aimed at this test: the UDP
// output at a socket, the fairy lights at a pseudo-terminal. Ending it the way a session or a
// service manager does (SIGTERM) runs the shutdown: the dark frame reaches the test, and the
// "Active" keys and the plug-in's own settings are written.

#include "PluginTestSupport.h"

#include "PrivatePulse.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

class TestPluginsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void playerSendsItsFramesThroughTheUdpOutput();
    void playerDarkensTheFairyLightsAtShutdown();
};

void TestPluginsEndToEnd::playerSendsItsFramesThroughTheUdpOutput()
{
    QTemporaryDir program;
    QTemporaryDir config;
    for (const char *file : { "qpz", "UDP.out.so" })
        QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/") + file, program.filePath(file)));

    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    const QString settingsFile = config.filePath("QuarnoPlayer ZORVIK.ini");
    {
        QSettings seed(settingsFile, QSettings::IniFormat);
        seed.setValue("Plugins/UDP.out.so/Active", "1");
        seed.setValue("Plugins/UDP.out.so/Port", QString::number(receiver.localPort()));
        seed.setValue("Plugins/UDP.out.so/Host", "127.0.0.1");
    }

    // Without a sound server the player stops at a message box: give it one of its own.
    PrivatePulse sound;
    QString error;
    QVERIFY2(!PrivatePulse::Available() || sound.Start(&error), qPrintable(error));

    QProcess player;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PULSE_SERVER", sound.Address());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    player.setProcessEnvironment(environment);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(program.filePath("qpz"), {});
    QVERIFY(player.waitForStarted());

    // The plug-in slots are set up once the simulation's "Active" key has been written.
    const auto settingsText = [&] {
        QFile file(settingsFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(settingsText().contains("Internal%20Simulation%5D\\Active=1"), 20000);
    QCOMPARE(player.state(), QProcess::Running);

    player.terminate();
    QVERIFY(player.waitForFinished(20000));
    QCOMPARE(player.exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.exitCode(), 0);

    QVERIFY(receiver.hasPendingDatagrams() || receiver.waitForReadyRead(2000));
    QByteArray packet(int(receiver.pendingDatagramSize()), '\0');
    receiver.readDatagram(packet.data(), packet.size());
    QCOMPARE(packet.toHex(),
             (QByteArray::fromHex("DEADBEEF0000000000120008") + QByteArray(144, '\0')).toHex());
    QVERIFY(!receiver.hasPendingDatagrams());

    const QSettings written(settingsFile, QSettings::IniFormat);
    QCOMPARE(written.value("Plugins/UDP.out.so/Active").toString(), QStringLiteral("1"));
    QCOMPARE(written.value("Plugins/[Internal Simulation]/Active").toString(), QStringLiteral("1"));
    QCOMPARE(written.value("Plugins/UDP.out.so/Port").toString(),
             QString::number(receiver.localPort()));
}

void TestPluginsEndToEnd::playerDarkensTheFairyLightsAtShutdown()
{
    QTemporaryDir program;
    QTemporaryDir config;
    for (const char *file : { "qpz", "Tannglanz.out.so" })
        QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/") + file, program.filePath(file)));
    SerialPair tty(program.path());

    const QString settingsFile = config.filePath("QuarnoPlayer ZORVIK.ini");
    {
        QSettings seed(settingsFile, QSettings::IniFormat);
        seed.setValue("Plugins/Tannglanz.out.so/Active", "1");
        seed.setValue("Plugins/Tannglanz.out.so/PortNr", tty.PortPath());
    }
    PrivatePulse sound;
    QString error;
    QVERIFY2(!PrivatePulse::Available() || sound.Start(&error), qPrintable(error));

    QProcess player;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PULSE_SERVER", sound.Address());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    player.setProcessEnvironment(environment);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(program.filePath("qpz"), {});
    QVERIFY(player.waitForStarted());
    const auto settingsText = [&] {
        QFile file(settingsFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(settingsText().contains("Internal%20Simulation%5D\\Active=1"), 20000);

    player.terminate();
    QVERIFY(player.waitForFinished(20000));
    QCOMPARE(player.exitCode(), 0);
    QCOMPARE(tty.Read(18).toHex(), QByteArray(18, '\0').toHex());
    QCOMPARE(tty.Read(1, 100), QByteArray());
    const QSettings written(settingsFile, QSettings::IniFormat);
    QCOMPARE(written.value("Plugins/Tannglanz.out.so/PortNr").toString(), tty.PortPath());
    QCOMPARE(written.value("Plugins/Tannglanz.out.so/Active").toString(), QStringLiteral("1"));
}

QTEST_MAIN(TestPluginsEndToEnd)
#include "TestPluginsEndToEnd.moc"
