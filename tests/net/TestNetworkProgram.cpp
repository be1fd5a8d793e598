// The real program, copied with the UDP output into a temporary program folder and run with
// the remote control on (a free port, a password) and the input mode "UDP-Port": a terminal
// session drives it, and frames sent to its UDP input come out of its UDP output while a
// movie plays and is held back.
#include "RemoteClient.h"

#include "PlayerEnvironment.h"
#include "PrivatePulse.h"

#include "FreePorts.h"
#include "config/ConfigRecord.h"
#include "config/modConfig.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

constexpr int StartTimeoutMs = 20000;

QByteArray Frame(quint8 seed, int size = 156)
{
    QByteArray packet = QByteArray::fromHex("DEADBEEF0000000000120008");
    for (int k = 0; k < 144; ++k)
        packet += char((k + seed) % 3 == 0 ? 0 : (k % 2 ? 1 : 0xFF));
    packet += QByteArray(size - packet.size(), 'x');
    return packet;
}

// What the UDP output sends for a frame: pixels as 0 and 1, the free bytes zero.
QByteArray OutputOf(const QByteArray &datagram)
{
    QByteArray packet = QByteArray::fromHex("DEADBEEF0000000000120008");
    for (int k = 12; k < 156; ++k)
        packet += char(datagram[k] != 0);
    return packet;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestNetworkProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    QTemporaryDir m_settings;
    // Without a sound server the player would stop at a message box.
    PrivatePulse m_sound;
    QUdpSocket m_output; // where the player's UDP output sends to
    ListeningPorts m_ports;
    quint16 m_inputPort = 0;
    QProcess m_player;
    QByteArray m_log;

    QString Path(const QString &name) const { return m_folder.filePath(name); }
    QStringList LogLines()
    {
        m_log += m_player.readAllStandardError();
        return QString::fromLatin1(m_log).split(u'\n');
    }
    QList<QByteArray> Received()
    {
        QList<QByteArray> packets;
        while (m_output.hasPendingDatagrams())
            packets << m_output.receiveDatagram().data();
        return packets;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/qpz"), Path("qpz")));
        QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/UDP.out.so"), Path("UDP.out.so")));
        QVERIFY(QFile::copy(QStringLiteral(QPZ_BIN_DIR "/QPZ.bdf"), Path("QPZ.bdf")));
        QVERIFY(m_output.bind(QHostAddress::LocalHost, 0));
        {
            QSettings seed(m_settings.filePath("QuarnoPlayer ZORVIK.ini"), QSettings::IniFormat);
            m_ports = SeedFreeListeningPorts(seed);
            seed.setValue("Plugins/UDP.out.so/Active", "1");
            seed.setValue("Plugins/UDP.out.so/Port", QString::number(m_output.localPort()));
            seed.setValue("Plugins/UDP.out.so/Host", "127.0.0.1");
        }
        // A movie of lit frames that repeats until it is stopped.
        QByteArray lit;
        for (int row = 0; row < 8; ++row)
            lit += QByteArray(18, '1') + '\n';
        QByteArray movie = "# name = Hell\n";
        for (int f = 0; f < 5; ++f)
            movie += "@40\n" + lit;
        WriteFile(Path("lit.qlm"), movie);
        WriteFile(Path("show.qpp"),
                  "[General]\nEntryCount=1\nRepeat=1\nShuffle=0\n"
                  "[Entry1]\nChecked=1\nDescription=Hell\nDuration=-\n"
                  "Repitions=1\nBoost=0\nFilename=lit.qlm\n");

        m_inputPort = FreeUdpPort();
        SetDefaultConfig();
        Config.MoviesDir = m_folder.path();
        Config.RemoteEnabled = true;
        Config.RemotePasswordRequired = true;
        Config.RemotePassword = QStringLiteral("Sesam");
        Config.InputMode = InputModeNames[1];
        Config.UDPInPort = m_inputPort;
        Config.ServerHost.clear(); // no display server
        QVERIFY(SaveConfig(Path("QPZ.cfg")));

        QString error;
        QVERIFY2(!PrivatePulse::Available() || m_sound.Start(&error), qPrintable(error));
        QProcessEnvironment environment
            = IsolatedPlayerEnvironment(m_sound.Address(), m_settings.path(), m_runtime.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_player.setProcessEnvironment(environment);
        m_player.setWorkingDirectory(m_folder.path());
        m_player.start(Path("qpz"), { "-debug" });
        QVERIFY(m_player.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(LogLines().contains("Init complete!"), StartTimeoutMs);
        QVERIFY(LogLines().contains("Binding remote control interface"));
    }

    void cleanupTestCase()
    {
        m_player.terminate();
        QVERIFY(m_player.waitForFinished(StartTimeoutMs));
        QCOMPARE(m_player.exitCode(), 0);
    }

    void terminalSession()
    {
        RemoteClient client(m_ports.Remote);
        const QByteArray greeting = client.ReceiveThrough(LoginRequest);
        QVERIFY2(greeting.startsWith("QuarnoPlayer ZORVIK Version "), greeting);
        QVERIFY(greeting.endsWith(" TCP/IP remote interface ready.\r\n"
                                  "Enter 'help' for a list of commands\r\n"
                                  + LoginRequest));
        QCOMPARE(client.Ask("help"), LoginRequest);
        QCOMPARE(client.Ask("login sesam"), "Authentication failed!\r\n");
        QCOMPARE(client.Ask("help"), LoginRequest);
        QCOMPARE(client.Ask("login Sesam"), "Authentication successful!\r\n");
        QCOMPARE(client.Ask("help", "(.qpp optional)\r\n"), HelpReply());

        const QList<std::pair<QByteArray, QByteArray>> exchanges = {
            { "noop", "Keeping connection alive!" },
            { "setoutput off", "Output is now off" },
            { "SETOUTPUT OFF", "Output is now on" },
            { "setinputmode", "Inputmode is now 'Internem Generator'" },
            { "setinputmode 12", "Invalid input-code" },
            { "setinputmode 1", "Inputmode is now 'UDP-Port'" },
            { "next Movie", "Next playlist entry selected" },
            { "next movie", "Next movie selected" },
            { "setrepeat off", "Repeat is now off" },
            { "setshuffle on", "Shuffle is now on" },
            { "loadplaylist show", "Playlist '" + Path("show.qpp").toUtf8() + "' loaded" },
            { "loadplaylist nichts", "Playlist '" + Path("nichts.qpp").toUtf8() + "' not found!" },
            { "login Sesam", "Unknown command!" },
            { "noop\r\nhelp", "Unknown command!" },
        };
        for (const auto &[line, reply] : exchanges)
            QCOMPARE(client.Ask(line), reply + "\r\n");

        // One key per packet, as a terminal in character mode sends them.
        client.Socket().setSocketOption(QAbstractSocket::LowDelayOption, 1);
        for (const char key : QByteArray("nooo\bp\r\n")) {
            client.Say(QByteArray(1, key));
            QTest::qWait(20);
        }
        QCOMPARE(client.ReceiveThrough("\r\n"), "Keeping connection alive!\r\n");

        // Two more clients take slots 2 and 3; slot 2 is taken again after it was closed, and
        // the highest slot is released when it ends.
        {
            auto second = std::make_unique<RemoteClient>(m_ports.Remote);
            second->ReceiveThrough(LoginRequest);
            RemoteClient third(m_ports.Remote);
            third.ReceiveThrough(LoginRequest);
            second.reset();
            QTRY_VERIFY(LogLines().contains("Closed WSK 2"));
            RemoteClient fourth(m_ports.Remote);
            fourth.ReceiveThrough(LoginRequest);
            // The highest slot ends first, so that slot 2 is the highest when it ends: the
            // player may see the two ends in either order otherwise.
            third.Socket().disconnectFromHost();
            QTRY_VERIFY(LogLines().contains("Unloaded WSK 3"));
        }
        QTRY_VERIFY(LogLines().contains("Unloaded WSK 2"));
        QCOMPARE(LogLines().filter("Loaded WSK"),
                 QStringList({ "Loaded WSK 1", "Loaded WSK 2", "Loaded WSK 3", "Loaded WSK 2" }));
        QVERIFY(LogLines().contains("WSK 1: noop"));

        client.Say("exit\r\n");
        QVERIFY(client.WaitClosed());
        QCOMPARE(client.Pending(), "Closing connection...\r\nGoodbye!\r\n");
        QTRY_VERIFY(LogLines().contains("Unloaded WSK 1"));
    }

    // The movie of lit frames plays while frames arrive at the input: only the input's frames
    // reach the output, unchanged, and datagrams that are no frame are dropped.
    void udpFramesPassWhileAMovieIsHeldBack()
    {
        QVERIFY(LogLines().contains("Recv: Init"));
        RemoteClient control(m_ports.Remote);
        control.ReceiveThrough(LoginRequest);
        QCOMPARE(control.Ask("login Sesam"), "Authentication successful!\r\n");
        control.Say("toggleplay\r\n");
        // Stops the playback even when a check fails, so the player can be ended.
        auto stop = qScopeGuard([this] {
            RemoteClient stopper(m_ports.Remote);
            stopper.ReceiveThrough(LoginRequest);
            stopper.Ask("login Sesam");
            stopper.Ask("toggleplay");
        });
        QTest::qWait(300); // the movie runs meanwhile
        QCOMPARE(control.Pending(), QByteArray()); // still playing: no reply yet
        Received();

        QByteArray wrongMagic = Frame(1);
        wrongMagic[0] = 0;
        QByteArray swappedSizes = Frame(2);
        swappedSizes.replace(8, 4, QByteArray::fromHex("00080012"));
        // Frames that the player reads in one go are shown as one, the newest: each frame is
        // sent once the one before it came out, so that a busy machine shows all of them.
        const QList<std::pair<QByteArray, bool>> sent = {
            { Frame(3), true },        { wrongMagic, false },     { swappedSizes, false },
            { Frame(4).left(155), false }, { Frame(5, 200), true }, { Frame(6), true },
        };
        QUdpSocket sender;
        QList<QByteArray> received;
        for (const auto &[datagram, isFrame] : sent) {
            const qsizetype before = received.size();
            sender.writeDatagram(datagram, QHostAddress::LocalHost, m_inputPort);
            if (isFrame)
                QTRY_VERIFY_WITH_TIMEOUT((received += Received()).size() > before, 10000);
            else
                QTest::qWait(20);
        }
        QTest::qWait(200);
        received += Received();
        const QList<QByteArray> expected
            = { OutputOf(Frame(3)), OutputOf(Frame(5, 200)), OutputOf(Frame(6)) };
        QCOMPARE(received, expected);

        // The reply to toggleplay comes once playback has stopped.
        QCOMPARE(control.Pending(), QByteArray());
        stop.dismiss();
        RemoteClient stopper(m_ports.Remote);
        stopper.ReceiveThrough(LoginRequest);
        QCOMPARE(stopper.Ask("login Sesam"), "Authentication successful!\r\n");
        QCOMPARE(stopper.Ask("toggleplay"), "New state: Stop\r\n");
        QCOMPARE(control.ReceiveThrough("\r\n"), "New state: Wiedergabe\r\n");
    }
};

QTEST_GUILESS_MAIN(TestNetworkProgram)
#include "TestNetworkProgram.moc"
