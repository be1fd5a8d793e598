// The real program, copied with an output plug-in into a temporary program folder, run with a
// settings store of its own in which the plug-in is active and aimed at this test: the UDP
// output at a socket, the fairy lights at a pseudo-terminal. Ending it the way a session or a
// service manager does (SIGTERM) runs the shutdown: the dark frame reaches the test, and the
// "Active" keys and the plug-in's own settings are written.

#include "PluginTestSupport.h"

#include "FreePorts.h"
#include "PrivatePulse.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// The real program in a temporary program folder with one plug-in beside it, a settings store
// of its own and a sound server of its own (without one it would stop at a message box).
struct PlayerRun
{
    QTemporaryDir program;
    QTemporaryDir config;
    PrivatePulse sound;
    QProcess player;

    bool Install(const char *pluginFile)
    {
        for (const char *file : { "qpz", pluginFile }) {
            if (!QFile::copy(QStringLiteral(QPZ_BIN_DIR "/") + file, program.filePath(file)))
                return false;
        }
        return true;
    }

    QString SettingsFile() const { return config.filePath("QuarnoPlayer ZORVIK.ini"); }

    QString SettingsText() const
    {
        QFile file(SettingsFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Starts the player and waits until its plug-in slots are set up: the simulation's
    // "Active" key has then been written.
    bool Start()
    {
        QString error;
        if (PrivatePulse::Available() && !sound.Start(&error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        {
            QSettings seed(SettingsFile(), QSettings::IniFormat);
            SeedFreeListeningPorts(seed);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PULSE_SERVER", sound.Address());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", config.path());
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        player.setProcessEnvironment(environment);
        player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player.start(program.filePath("qpz"), {});
        return player.waitForStarted()
            && QTest::qWaitFor(
                   [this] { return SettingsText().contains("Internal%20Simulation%5D\\Active=1"); },
                   20000)
            && player.state() == QProcess::Running;
    }

    // Ends the player the way a session or a service manager does; true on a clean exit.
    bool Terminate()
    {
        player.terminate();
        return player.waitForFinished(20000) && player.exitStatus() == QProcess::NormalExit
            && player.exitCode() == 0;
    }
};

} // namespace

class TestPluginsEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void playerSendsItsFramesThroughTheUdpOutput();
    void playerDarkensTheFairyLightsAtShutdown();
};

void TestPluginsEndToEnd::playerSendsItsFramesThroughTheUdpOutput()
{
    PlayerRun run;
    QVERIFY(run.Install("UDP.out.so"));
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::LocalHost, 0));
    {
        QSettings seed(run.SettingsFile(), QSettings::IniFormat);
        seed.setValue("Plugins/UDP.out.so/Active", "1");
        seed.setValue("Plugins/UDP.out.so/Port", QString::number(receiver.localPort()));
        seed.setValue("Plugins/UDP.out.so/Host", "127.0.0.1");
    }
    QVERIFY(run.Start());
    QVERIFY(run.Terminate());

    QVERIFY(receiver.hasPendingDatagrams() || receiver.waitForReadyRead(2000));
    QByteArray packet(int(receiver.pendingDatagramSize()), '\0');
    receiver.readDatagram(packet.data(), packet.size());
    QCOMPARE(packet.toHex(),
             (QByteArray::fromHex("DEADBEEF0000000000120008") + QByteArray(144, '\0')).toHex());
    QVERIFY(!receiver.hasPendingDatagrams());

    const QSettings written(run.SettingsFile(), QSettings::IniFormat);
    QCOMPARE(written.value("Plugins/UDP.out.so/Active").toString(), QStringLiteral("1"));
    QCOMPARE(written.value("Plugins/[Internal Simulation]/Active").toString(), QStringLiteral("1"));
    QCOMPARE(written.value("Plugins/UDP.out.so/Port").toString(),
             QString::number(receiver.localPort()));
}

void TestPluginsEndToEnd::playerDarkensTheFairyLightsAtShutdown()
{
    PlayerRun run;
    QVERIFY(run.Install("Tannglanz.out.so"));
    SerialPair tty(run.program.path());
    {
        QSettings seed(run.SettingsFile(), QSettings::IniFormat);
        seed.setValue("Plugins/Tannglanz.out.so/Active", "1");
        seed.setValue("Plugins/Tannglanz.out.so/PortNr", tty.PortPath());
    }
    QVERIFY(run.Start());
    QVERIFY(run.Terminate());

    QCOMPARE(tty.Read(18).toHex(), QByteArray(18, '\0').toHex());
    QCOMPARE(tty.Read(1, 100), QByteArray());
    const QSettings written(run.SettingsFile(), QSettings::IniFormat);
    QCOMPARE(written.value("Plugins/Tannglanz.out.so/PortNr").toString(), tty.PortPath());
    QCOMPARE(written.value("Plugins/Tannglanz.out.so/Active").toString(), QStringLiteral("1"));
}

QTEST_MAIN(TestPluginsEndToEnd)
#include "TestPluginsEndToEnd.moc"
