// The running player in the media controls of a private session bus: an outside client sees
// what it plays, moves it to the next entry and stops and starts it.
#include "../../platform/PrivateBus.h"

#include "RunningPlayer.h"

#include "config/ConfigRecord.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QTest>

namespace {

const QString BusName = QStringLiteral("org.mpris.MediaPlayer2.qpz");
const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

constexpr int StartTimeoutMs = 20000;

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A movie of one lit frame, and a playlist of two entries that each repeat it for minutes.
void WriteShow(const RunningPlayer &player)
{
    QByteArray movie = "# name = Hell\n@40\n";
    for (int row = 0; row < 8; ++row)
        movie += QByteArray(18, '1') + '\n';
    WriteFile(player.Path("lit.qlm"), movie);
    WriteFile(player.Path("show.qpp"),
              "[General]\nEntryCount=2\nRepeat=1\nShuffle=0\n"
              "[Entry1]\nChecked=1\nDescription=Eins\nDuration=-\nRepitions=5000\nBoost=0\n"
              "Filename=lit.qlm\n"
              "[Entry2]\nChecked=1\nDescription=Zwei\nDuration=-\nRepitions=5000\nBoost=0\n"
              "Filename=lit.qlm\n");
}

QVariant Property(const QDBusConnection &client, const QString &name,
                  const QString &interface = PlayerInterface)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        BusName, ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = client.call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QVariantMap Metadata(const QDBusConnection &client)
{
    return qdbus_cast<QVariantMap>(Property(client, "Metadata").value<QDBusArgument>());
}

QString TrackId(const QDBusConnection &client)
{
    return Metadata(client).value("mpris:trackid").value<QDBusObjectPath>().path();
}

// A method of the player interface; true once it has replied.
bool Call(const QDBusConnection &client, const QString &method)
{
    const QDBusMessage reply
        = client.call(QDBusMessage::createMethodCall(BusName, ObjectPath, PlayerInterface, method));
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

class TestMprisPlayer : public QObject
{
    Q_OBJECT

private slots:
    void mediaControlsDriveThePlayer()
    {
        PrivateBus bus;
        QString error;
        QVERIFY2(bus.Start(&error), qPrintable(error));
        RunningPlayer player;
        WriteShow(player);
        SetDefaultConfig();
        Config.MoviesDir = player.Path(QString());
        Config.LastPlaylist = player.Path("show.qpp");
        Config.RemoteEnabled = false;
        Config.ServerHost.clear(); // no display server
        player.JoinSessionBus(bus.Address());
        // The start-up plays the playlist and logs its end only when that playback ends.
        QVERIFY2(player.Start({}, {}, &error, RunningPlayer::Mode::Quiet), qPrintable(error));

        ScopedBusConnection connection(bus.Address(), QStringLiteral("client"));
        const QDBusConnection &client = connection.Connection();
        QTRY_COMPARE_WITH_TIMEOUT(Property(client, "PlaybackStatus").toString(), "Playing",
                                  StartTimeoutMs);
        QTRY_COMPARE(TrackId(client), "/org/qpz/entry/1");
        // The media controls find the player's icon and name through its desktop entry, which
        // matches the window by the same name.
        const QString entry
            = Property(client, "DesktopEntry", QStringLiteral("org.mpris.MediaPlayer2")).toString();
        QFile desktopFile(QStringLiteral(QPZ_TEST_DATA "/../../packaging/") + entry
                          + QStringLiteral(".desktop"));
        QVERIFY2(desktopFile.open(QIODevice::ReadOnly), qPrintable(desktopFile.fileName()));
        QVERIFY(desktopFile.readAll().split('\n').contains("StartupWMClass=" + entry.toUtf8()));
        QCOMPARE(Metadata(client).value("xesam:title").toString(), "Eins");

        QVERIFY(Call(client, "Next"));
        QTRY_COMPARE(TrackId(client), "/org/qpz/entry/2");
        QCOMPARE(Metadata(client).value("xesam:title").toString(), "Zwei");

        QVERIFY(Call(client, "Stop"));
        QTRY_COMPARE(Property(client, "PlaybackStatus").toString(), "Stopped");
        // Playback runs inside the call that starts it: the reply must come first.
        QVERIFY(Call(client, "Play"));
        QTRY_COMPARE(Property(client, "PlaybackStatus").toString(), "Playing");
        QVERIFY(player.Stop());
    }
};

QTEST_GUILESS_MAIN(TestMprisPlayer)
#include "TestMprisPlayer.moc"
