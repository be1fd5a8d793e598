// The real program run headless, as a service runs it: no display (DISPLAY and QT_QPA_PLATFORM
// unset), the UDP output as its only active plug-in, sending to a socket of the test. It must
// play at once, tell what goes wrong on standard error instead of in a box, and end cleanly on
// SIGTERM with the configuration saved.
#include "../net/RemoteClient.h"
#include "FreePorts.h"
#include "PlayerEnvironment.h"
#include "PrivatePulse.h"
#include "config/ConfigRecord.h"
#include "config/modConfig.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

constexpr int StartTimeoutMs = 20000;
constexpr int LitPixels = 18 * 8;
constexpr int LitRow = 18;

enum class Trouble { None, NoMoviesFolder, NoFont, RemotePortTaken, UdpInputPortTaken };

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The lit pixels of a QL packet, -1 when it is none.
int LitPixelsOf(const QByteArray &packet)
{
    if (packet.size() != 156 || !packet.startsWith(QByteArray::fromHex("DEADBEEF")))
        return -1;
    return int(packet.size() - 12 - packet.mid(12).count('\0'));
}

// Ends the player when a check fails half-way.
struct PlayerGuard
{
    QProcess &player;
    ~PlayerGuard()
    {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished(StartTimeoutMs);
        }
    }
};

} // namespace

class TestHeadlessProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    QTemporaryDir m_settings;
    PrivatePulse m_sound; // without a sound server the start-up message would be about that
    QUdpSocket m_output; // where the player's UDP output sends to
    ListeningPorts m_ports;
    QProcess m_player;
    QByteArray m_log;
    QList<int> m_litCounts; // of the packets received, in order

    QString Path(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }
    QByteArray Log()
    {
        m_log += m_player.readAllStandardError();
        return m_log;
    }
    // Whether a packet with that many lit pixels has come since the player was started.
    bool Arrived(int lit)
    {
        while (m_output.hasPendingDatagrams())
            m_litCounts << LitPixelsOf(m_output.receiveDatagram().data());
        return m_litCounts.contains(lit);
    }
    void Start(const QStringList &arguments, bool underJournal)
    {
        m_log.clear();
        while (m_output.hasPendingDatagrams())
            m_output.receiveDatagram();
        m_litCounts.clear();
        QProcessEnvironment environment
            = IsolatedPlayerEnvironment(m_sound.Address(), m_settings.path(), m_runtime.path());
        // No display of any kind: the headless player must not need one.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QString::fromLatin1(name));
        environment.remove("JOURNAL_STREAM");
        if (underJournal)
            environment.insert("JOURNAL_STREAM", "8:12345"); // as systemd sets it
        m_player.setProcessEnvironment(environment);
        m_player.setWorkingDirectory(m_folder.path());
        m_player.start(Path("qpz"), arguments);
        QVERIFY(m_player.waitForStarted());
    }
    // SIGTERM: exit code 0 and the configuration written with the last playlist.
    void TerminateAndCheck(const QString &lastPlaylist = {})
    {
        QFile::remove(Path("QPZ.cfg"));
        m_player.terminate();
        QVERIFY(m_player.waitForFinished(StartTimeoutMs));
        QVERIFY2(m_player.exitStatus() == QProcess::NormalExit, Log().constData());
        QCOMPARE(m_player.exitCode(), 0);
        QVERIFY(QFileInfo::exists(Path("QPZ.cfg")));
        LoadConfig(Path("QPZ.cfg"));
        QCOMPARE(Config.LastPlaylist, lastPlaylist.isEmpty() ? Path("show.qpp") : lastPlaylist);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/qpz"), Path("qpz")));
        QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/UDP.out.so"), Path("UDP.out.so")));
        QVERIFY(m_output.bind(QHostAddress::LocalHost, 0));
        {
            QSettings seed(m_settings.filePath("QuarnoPlayer ZORVIK.ini"), QSettings::IniFormat);
            m_ports = SeedFreeListeningPorts(seed);
            seed.setValue("Plugins/UDP.out.so/Active", "1");
            seed.setValue("Plugins/UDP.out.so/Port", QString::number(m_output.localPort()));
            seed.setValue("Plugins/UDP.out.so/Host", "127.0.0.1");
        }
        // A movie of fully lit frames that repeats until it is stopped.
        QByteArray movie = "# name = Hell\n";
        for (int f = 0; f < 5; ++f) {
            movie += "@40\n";
            for (int row = 0; row < 8; ++row)
                movie += QByteArray(18, '1') + '\n';
        }
        WriteFile(Path("lit.qlm"), movie);
        // In a folder of its own, a movie of one lit row and a playlist that repeats it.
        QVERIFY(QDir(m_folder.path()).mkdir("sub"));
        QByteArray row = "@40\n" + QByteArray(18, '1') + '\n';
        for (int r = 1; r < 8; ++r)
            row += QByteArray(18, '0') + '\n';
        WriteFile(Path("sub/row.qlm"), row + row);
        WriteFile(Path("sub/rows.qpp"),
                  "[General]\nEntryCount=1\nRepeat=1\nShuffle=0\n"
                  "[Entry1]\nChecked=1\nDescription=Zeile\nDuration=-\n"
                  "Repitions=1\nBoost=0\nFilename=row.qlm\n");
        WriteFile(Path("show.qpp"),
                  "[General]\nEntryCount=1\nRepeat=1\nShuffle=0\n"
                  "[Entry1]\nChecked=1\nDescription=Hell\nDuration=-\n"
                  "Repitions=1\nBoost=0\nFilename=lit.qlm\n");
        QString error;
        QVERIFY2(m_sound.Start(&error), qPrintable(error));
    }

    void namesAMissingPlaylist()
    {
        Start({ "--headless", "missing.qpp" }, false);
        PlayerGuard guard { m_player };
        const QByteArray news = "Playlist '" + Path("missing.qpp").toUtf8() + "' not found!";
        QTRY_VERIFY_WITH_TIMEOUT(Log().contains(news), StartTimeoutMs);
        m_player.terminate();
        QVERIFY(m_player.waitForFinished(StartTimeoutMs));
    }

    // Only the first word names the playlist: a file after an option is not loaded, and the
    // player says so instead of playing the last playlist without a word.
    void namesAFileItDoesNotLoad()
    {
        Start({ "--headless", "-debug", "sub/rows.qpp" }, false);
        PlayerGuard guard { m_player };
        QTRY_VERIFY2_WITH_TIMEOUT(Log().contains("sub/rows.qpp wird nicht geladen: die Playlist "
                                                 "muss als erstes angegeben werden"),
                                  Log().constData(), StartTimeoutMs);
        m_player.terminate();
        QVERIFY(m_player.waitForFinished(StartTimeoutMs));
    }

    // Refused before anything starts: a start that cannot work says why and what to do.
    void refusesWithAReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");

        const QByteArray usage = "Aufruf: qpz [PLAYLIST]";
        QTest::newRow("unknown option")
            << QStringList { "--verbose" } << 2 << "qpz: unbekannte Option: --verbose\n\n" + usage;
        QTest::newRow("unknown option after the playlist, headless")
            << QStringList { "--headless", "show.qpp", "-x" } << 2
            << "qpz: unbekannte Option: -x\n\n" + usage;
        QTest::newRow("windows without a display")
            << QStringList { "show.qpp", "-nohide" } << 1
            << QByteArray("Keine Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist "
                          "gesetzt).\nOhne Anzeige läuft der Player mit: qpz --headless\n");
    }

    void refusesWithAReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        QFile::remove(Path("QPZ.cfg"));
        Start(arguments, false);
        PlayerGuard guard { m_player };
        QVERIFY(m_player.waitForFinished(StartTimeoutMs));
        QCOMPARE(m_player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_player.exitCode(), exitCode);
        QVERIFY2(Log().contains(message), Log().constData());
        QVERIFY(m_player.readAllStandardOutput().isEmpty());
        // It started nothing, so it wrote no settings.
        QVERIFY(!QFileInfo::exists(Path("QPZ.cfg")));
    }

    void playsAndShutsDownCleanly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<QByteArray>("message");

        const QStringList given = { "--headless", "show.qpp" };
        QTest::newRow("given playlist") << given << Trouble::None << QByteArray();
        // What "systemctl --user start" does: no playlist, the last one plays.
        QTest::newRow("last playlist")
            << QStringList { "--headless" } << Trouble::None << QByteArray();
        QTest::newRow("movies folder missing")
            << given << Trouble::NoMoviesFolder << QByteArray("Movies-Verzeichnis nicht gefunden!");
        // Under systemd the journal takes the level from the line's "<4>" (warning).
        QTest::newRow("font missing, under the journal")
            << given << Trouble::NoFont
            << QByteArray("<4>Die Schriftart-Datei 'QPZ.bdf' konnte nicht im Programmverzeichnis "
                          "gefunden werden.");
        QTest::newRow("remote-control port taken")
            << given << Trouble::RemotePortTaken
            << QByteArray("Der Port für Remote-Steuerung (%1) ist bereits belegt. Möglicherweise "
                          "läuft bereits eine Instanz des QPZ.");
        QTest::newRow("UDP input port taken")
            << given << Trouble::UdpInputPortTaken
            << QByteArray("Der UDP-Eingang konnte Port %1 nicht öffnen; es werden keine Frames "
                          "empfangen.");
    }

    void playsAndShutsDownCleanly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Trouble, trouble);
        QFETCH(QByteArray, message);

        QFile::remove(Path("QPZ.bdf"));
        if (trouble != Trouble::NoFont)
            QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/QPZ.bdf"), Path("QPZ.bdf")));
        SetDefaultConfig();
        Config.MoviesDir = trouble == Trouble::NoMoviesFolder ? Path("nowhere") : m_folder.path();
        Config.ServerHost.clear(); // no display server
        Config.LastPlaylist = Path("show.qpp");
        // Ports held by the test, the remote control's on loopback only, which is enough to
        // keep the player from listening on every address.
        QTcpServer remoteHolder;
        QUdpSocket inputHolder;
        if (trouble == Trouble::RemotePortTaken) {
            Config.RemoteEnabled = true;
            QVERIFY(remoteHolder.listen(QHostAddress::LocalHost, m_ports.Remote));
            message.replace("%1", QByteArray::number(m_ports.Remote));
        }
        if (trouble == Trouble::UdpInputPortTaken) {
            // The remote control is what switches the input back to the generators.
            Config.RemoteEnabled = true;
            Config.InputMode = InputModeNames[1];
            QVERIFY(inputHolder.bind(QHostAddress::Any, 0, QAbstractSocket::DontShareAddress));
            Config.UDPInPort = inputHolder.localPort();
            message.replace("%1", QByteArray::number(Config.UDPInPort));
        }
        QVERIFY(SaveConfig(Path("QPZ.cfg")));

        Start(arguments, trouble == Trouble::NoFont);
        PlayerGuard guard { m_player };
        if (!message.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(Log().contains(message), Log().constData(), StartTimeoutMs);
        if (trouble == Trouble::UdpInputPortTaken) {
            // In the "UDP-Port" mode the playlist's frames are held back: the remote control
            // proves the player alive and lets them through.
            RemoteClient client(m_ports.Remote);
            client.ReceiveThrough("commands\r\n");
            QCOMPARE(client.Ask("setinputmode 0"), "Inputmode is now 'Internem Generator'\r\n");
        }
        QTRY_VERIFY_WITH_TIMEOUT(Arrived(LitPixels) || m_player.state() != QProcess::Running,
                                 StartTimeoutMs);
        QVERIFY2(Arrived(LitPixels), Log().constData());

        TerminateAndCheck();
        // The shutdown's dark frame reached the plug-in before it was terminated.
        QTRY_VERIFY(Arrived(0));
    }

    // A start while the service runs ends at once with one line on standard error, and the
    // running player plays the file it named; a relative path is the second start's own.
    void secondStartHandsOverItsFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("lastPlaylist");

        QTest::newRow("playlist, relative to the second start")
            << QStringList { "--headless", "./rows.qpp" } << Path("sub/rows.qpp")
            << Path("sub/rows.qpp");
        QTest::newRow("movie, played once beside the playlist")
            << QStringList { "--headless", Path("sub/row.qlm") } << Path("sub/row.qlm")
            << Path("show.qpp");
        QTest::newRow("nothing named")
            << QStringList { "--headless" } << QString() << Path("show.qpp");
    }

    void secondStartHandsOverItsFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, handed);
        QFETCH(QString, lastPlaylist);
        QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/QPZ.bdf"), Path("QPZ.bdf"))
                || QFileInfo::exists(Path("QPZ.bdf")));
        SetDefaultConfig();
        Config.MoviesDir = m_folder.path();
        Config.ServerHost.clear();
        Config.LastPlaylist = Path("show.qpp");
        QVERIFY(SaveConfig(Path("QPZ.cfg")));
        Start({ "--headless" }, false);
        PlayerGuard guard { m_player };
        QTRY_VERIFY2_WITH_TIMEOUT(Arrived(LitPixels), Log().constData(), StartTimeoutMs);

        QProcess second;
        PlayerGuard secondGuard { second };
        second.setProcessEnvironment(m_player.processEnvironment());
        second.setWorkingDirectory(Path("sub"));
        second.start(Path("qpz"), arguments);
        QVERIFY(second.waitForFinished(StartTimeoutMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(),
                 "qpz: Es läuft bereits ein QuarnoPlayer ZORVIK; "
                     + (handed.isEmpty() ? QByteArray("dieser Start endet hier")
                                         : "er spielt nun " + handed.toUtf8())
                     + ".\n");
        QVERIFY(second.readAllStandardOutput().isEmpty());
        if (!handed.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(Arrived(LitRow), Log().constData(), StartTimeoutMs);
        TerminateAndCheck(lastPlaylist);
    }

    // A file named on the command line that is no playlist is refused, and it does not
    // become the last playlist.
    void givenFileThatIsNoPlaylistIsNotKept()
    {
        QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/QPZ.bdf"), Path("QPZ.bdf"))
                || QFileInfo::exists(Path("QPZ.bdf")));
        WriteFile(Path("hostname"), "zorvik\n");
        SetDefaultConfig();
        Config.MoviesDir = m_folder.path();
        Config.ServerHost.clear();
        Config.LastPlaylist = Path("show.qpp");
        QVERIFY(SaveConfig(Path("QPZ.cfg")));

        Start({ "--headless", Path("hostname") }, false);
        PlayerGuard guard { m_player };
        QTRY_VERIFY2_WITH_TIMEOUT(Log().contains("Keine Playlist: " + Path("hostname").toUtf8()),
                                  Log().constData(), StartTimeoutMs);
        TerminateAndCheck();
    }
};

QTEST_GUILESS_MAIN(TestHeadlessProgram)
#include "TestHeadlessProgram.moc"
