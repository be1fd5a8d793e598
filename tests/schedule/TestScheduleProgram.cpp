// The real player kept to its schedule on the real clock, with rules placed around the time
// the test runs: a rule's start switches the show, a player started inside a rule plays its
// playlist from the start, a person's load holds until the rule ends, a dark rule darkens the
// output and refuses notices. Its frames are watched through the UDP output on loopback, its
// state through the web remote. Times are checked only as lower bounds.
#include "RunningPlayer.h"

#include "config/ConfigRecord.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkReply>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// Upper bound in milliseconds for waiting on a rule's boundary: NextMinute(30) can lie almost 90 s
// ahead (called at second 30.001 it skips to the minute after next), so 100 s leaves a margin.
constexpr int RuleWaitMs = 100000;

// A failed open is recorded as a test failure and leaves this helper without writing.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// 20 frames of 100 ms with only the given row lit.
QByteArray RowMovie(int litRow)
{
    // Each frame is an "@100" line and eight rows of 18 characters, '1' lit and '0' dark, so the
    // movie lasts 20 × 100 ms = 2 s.
    QByteArray movie = "# name = Reihe\n";
    for (int frame = 0; frame < 20; ++frame) {
        movie += "@100\n";
        for (int row = 1; row <= 8; ++row)
            movie += (row == litRow ? QByteArray(18, '1') : QByteArray(18, '0')) + '\n';
    }
    return movie;
}

QByteArray PlaylistOf(const QString &movie)
{
    // One checked entry naming the movie by its bare file name; the playlist and the movie both
    // lie in m_media, which init makes the movies folder.
    return "[General]\nEntryCount=1\nRepeat=1\nShuffle=0\n[Entry1]\nChecked=1\nDescription=Film\n"
           "Duration=-\nRepitions=1\nBoost=0\nFilename="
        + movie.toUtf8() + "\n";
}

// What the UDP output sent, as the show it belongs to: 'A' (row 8 lit), 'B' (row 7 lit),
// 'D' (dark) or '?', with the wall-clock time it arrived.
class FrameWatch
{
public:
    FrameWatch()
    {
        // Port 0 lets the system choose a free port on loopback; Settings hands that port to the
        // UDP output plug-in.
        m_socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { Read(); });
    }
    quint16 Port() const { return m_socket.localPort(); }

    void Read()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QByteArray packet = m_socket.receiveDatagram().data();
            // Only 156-byte packets are recorded: a 12-byte header and 8 rows of 18 pixel bytes,
            // 12 + 144; any other size is skipped rather than recorded as '?'.
            if (packet.size() != 156)
                continue;
            // Row n starts at byte 12 + (n - 1) × 18, so row 8 is bytes 138 to 155, the last 18 of
            // the packet.
            const auto row = [&](int number) { return packet.mid(12 + (number - 1) * 18, 18); };
            const QByteArray pixels = packet.mid(12);
            char kind = '?';
            if (pixels.count('\0') == pixels.size())
                kind = 'D';
            else if (!row(8).contains('\0') && pixels.count('\0') == 126)
                kind = 'A';
            else if (!row(7).contains('\0') && pixels.count('\0') == 126)
                kind = 'B';
            // Stamped when the datagram is read in the event loop, so the time can only be later
            // than the moment it was sent.
            m_frames.append({ kind, QDateTime::currentDateTime() });
        }
    }
    // The time of the first frame of the kind from index on; invalid when none came.
    QDateTime First(char kind, qsizetype from = 0) const
    {
        // The start index lets a test ignore frames of earlier tests or earlier phases, since one
        // FrameWatch serves the whole test object and its list is never cleared.
        for (qsizetype i = from; i < m_frames.size(); ++i)
            if (m_frames[i].first == kind)
                return m_frames[i].second;
        return {};
    }
    qsizetype Count() const { return m_frames.size(); }
    // 0 when nothing has come yet, which matches none of the kinds.
    char Last() const { return m_frames.isEmpty() ? 0 : m_frames.last().first; }

private:
    QUdpSocket m_socket;
    QList<std::pair<char, QDateTime>> m_frames;
};

struct HttpAnswer
{
    int Status = 0;
    QJsonObject Json;
};

// Sends one request and blocks until it finishes; on a failed connection Status stays 0, and a
// body that is no JSON object gives an empty Json.
HttpAnswer Http(quint16 port, const QByteArray &method, const QString &path,
                const QByteArray &body = {})
{
    static QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = network.sendCustomRequest(request, method, body);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // The nested loop also delivers the FrameWatch socket's readyRead, so frames go on being
    // recorded while a request is waiting.
    wait.exec();
    // deleteLater only deletes once control returns to an event loop, so the reply can still be
    // read in the return statement.
    reply->deleteLater();
    return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
             QJsonDocument::fromJson(reply->readAll()).object() };
}

// The next full minute at least margin seconds away.
QDateTime NextMinute(int marginSeconds)
{
    // Built from hour and minute only, so seconds are dropped: at 10:41:50 with a margin of 15 the
    // minute 10:42:00 is only 10 s away, and 10:43:00 is returned.
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    minute = minute.addSecs(60);
    if (now.secsTo(minute) < marginSeconds)
        minute = minute.addSecs(60);
    return minute;
}

// Rules hold only hours and minutes, so a moment like now.addSecs(-120) is cut down to its minute,
// which still lies before now.
QString Hm(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("HH:mm"));
}

} // namespace

class TestScheduleProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_media;
    FrameWatch m_frames;

    // Builds the flat keys of the player's settings: the UDP output sends to the FrameWatch
    // socket, the schedule is on with "zuletzt" outside its rules, and the fields of rule i go
    // under Zeitplan/Regel{i + 1}, numbered from 1.
    QVariantMap Settings(const QList<QVariantMap> &rules) const
    {
        QVariantMap settings { { "Plugins/UDP.out.so/Active", "1" },
                               { "Plugins/UDP.out.so/Port", m_frames.Port() },
                               { "Plugins/UDP.out.so/Host", "127.0.0.1" },
                               { "Zeitplan/Aktiv", "1" },
                               { "Zeitplan/Ausserhalb", "zuletzt" } };
        for (int i = 0; i < rules.size(); ++i)
            for (auto it = rules[i].begin(); it != rules[i].end(); ++it)
                settings.insert(QStringLiteral("Zeitplan/Regel%1/%2").arg(i + 1).arg(it.key()),
                                it.value());
        return settings;
    }

    // Each rule covers all seven days so it applies on whatever day the test runs; "dunkel" makes
    // a dark rule, any other text names a playlist file in m_media.
    QVariantMap Rule(const QDateTime &from, const QDateTime &to, const QString &what) const
    {
        QVariantMap rule { { "Tage", "Mo Di Mi Do Fr Sa So" },
                           { "Von", Hm(from) },
                           { "Bis", Hm(to) } };
        if (what == u"dunkel")
            rule.insert("Dunkel", "1");
        else
            rule.insert("Playlist", m_media.filePath(what));
        return rule;
    }

private slots:
    void initTestCase()
    {
        WriteFile(m_media.filePath("a.qlm"), RowMovie(8));
        WriteFile(m_media.filePath("b.qlm"), RowMovie(7));
        WriteFile(m_media.filePath("a.qpp"), PlaylistOf(QStringLiteral("a.qlm")));
        WriteFile(m_media.filePath("b.qpp"), PlaylistOf(QStringLiteral("b.qlm")));
    }

    void init()
    {
        // Every test starts from the defaults with a.qpp as the last playlist, so outside a rule
        // the row-8 movie, kind 'A', plays.
        SetDefaultConfig();
        Config.MoviesDir = m_media.path();
        Config.LastPlaylist = m_media.filePath("a.qpp");
        Config.ServerHost.clear();
    }

    void RuleStartSwitchesTheShowAtItsMinute()
    {
        // The 15 s margin gives the player time to start and show 'A' frames before the rule's
        // minute comes.
        const QDateTime start = NextMinute(15);
        // Frames before this index belong to earlier tests.
        const qsizetype begin = m_frames.Count();
        RunningPlayer player;
        QString error;
        QVERIFY2(player.Start({ "UDP.out.so" },
                              Settings({ Rule(start, start.addSecs(180), "b.qpp") }), &error,
                              RunningPlayer::Mode::Quiet),
                 qPrintable(error));
        // Before the rule the last playlist plays.
        QTRY_VERIFY_WITH_TIMEOUT(m_frames.First('A', begin).isValid(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_frames.First('B', begin).isValid(), RuleWaitMs);
        // A 'B' frame before the rule's start would mean the switch came early; a late one is not
        // checked.
        QVERIFY2(m_frames.First('B', begin) >= start,
                 qPrintable(m_frames.First('B', begin).toString(Qt::ISODateWithMs)));
        const QJsonObject schedule
            = Http(player.WebPort(), "GET", "/api/state").Json.value("schedule").toObject();
        QCOMPARE(schedule.value("active").toObject().value("playlist").toString(),
                 m_media.filePath("b.qpp"));
        QVERIFY(player.Stop());
    }

    void StartedInsideARuleAndOverriddenUntilItsEnd()
    {
        // At least 30 s away, so the person's load below still falls inside the first rule.
        const QDateTime end = NextMinute(30);
        const QDateTime now = QDateTime::currentDateTime();
        const qsizetype begin = m_frames.Count();
        RunningPlayer player;
        QString error;
        // The first rule began two minutes ago, so the player starts inside it, and the dark rule
        // begins exactly where it ends.
        QVERIFY2(player.Start({ "UDP.out.so" },
                              Settings({ Rule(now.addSecs(-120), end, "b.qpp"),
                                         Rule(end, end.addSecs(180), "dunkel") }),
                              &error, RunningPlayer::Mode::Quiet),
                 qPrintable(error));
        // The rule's playlist from the start, not the last one.
        QTRY_VERIFY_WITH_TIMEOUT(m_frames.First('B', begin).isValid(), 20000);
        // Checked once the first 'B' frame is there: had the last playlist played first, an 'A'
        // frame would already be recorded.
        QVERIFY(!m_frames.First('A', begin).isValid());

        // A person loads another playlist: it holds until the rule ends.
        QVERIFY(QFile::copy(m_media.filePath("a.qpp"), player.Path("a.qpp")));
        const qsizetype beforeLoad = m_frames.Count();
        QCOMPARE(Http(player.WebPort(), "POST", "/api/playlist", R"({"name": "a"})").Status, 200);
        QTRY_VERIFY_WITH_TIMEOUT(m_frames.First('A', beforeLoad).isValid(), 20000);
        // Frames from here on came after 'A' showed, so a 'B' among them would mean the rule took
        // the show back before its end.
        const qsizetype showingA = m_frames.Count();
        QJsonObject schedule
            = Http(player.WebPort(), "GET", "/api/state").Json.value("schedule").toObject();
        // The hold ends at the end of the rule, the next boundary, and not at the next check.
        QCOMPARE(QDateTime::fromString(schedule.value("overridden_until").toString(), Qt::ISODate),
                 end);

        // At the rule's end the dark rule takes over: a dark frame, the state says so, and a
        // notice is refused with the reason.
        QTRY_VERIFY_WITH_TIMEOUT(m_frames.Last() == 'D' && QDateTime::currentDateTime() >= end,
                                 RuleWaitMs);
        QVERIFY(!m_frames.First('B', showingA).isValid());
        // The dark rule starts at end, so no dark frame may come before it.
        QVERIFY(m_frames.First('D', showingA) >= end);
        schedule = Http(player.WebPort(), "GET", "/api/state").Json.value("schedule").toObject();
        QVERIFY(schedule.value("dark").toBool());
        QVERIFY(schedule.value("overridden_until").isNull());
        const HttpAnswer notice
            = Http(player.WebPort(), "POST", "/api/notify", R"({"text": "Hallo"})");
        // 409 with the dark text as reason, checked next.
        QCOMPARE(notice.Status, 409);
        QVERIFY2(notice.Json.value("error").toString().contains("Dunkel laut Zeitplan"),
                 qPrintable(notice.Json.value("error").toString()));
        // No lit frame follows.
        const qsizetype dark = m_frames.Count();
        // 1.5 s is fifteen frames of the 100 ms movies, enough for a lit frame to show if playback
        // went on.
        QTest::qWait(1500);
        QVERIFY(!m_frames.First('A', dark).isValid() && !m_frames.First('B', dark).isValid());
        QVERIFY(player.Stop());
    }

    // Each row is the second rule of a plan and the field the answer must name; rules[1] counts
    // from 0 while the message says "Regel 2".
    void WebApiStoresPlansAndRefusesBadOnes_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown playlist") << QByteArray(
            R"({"days": ["Mo"], "from": "08:00", "to": "09:00", "playlist": "fehlt"})")
                                          << "rules[1].playlist";
        QTest::newRow("25:00") << QByteArray(
            R"({"days": ["Mo"], "from": "25:00", "to": "09:00", "dark": true})")
                               << "rules[1].from";
        QTest::newRow("no days") << QByteArray(
            R"({"days": [], "from": "08:00", "to": "09:00", "dark": true})")
                                 << "rules[1].days";
    }

    void WebApiStoresPlansAndRefusesBadOnes()
    {
        QFETCH(QByteArray, rule);
        QFETCH(QString, field);
        // Started outside its one rule and without a playlist: nothing is overridden.
        Config.LastPlaylist.clear();
        // The only rule lies three hours ahead, so nothing is active at start.
        const QDateTime later = QDateTime::currentDateTime().addSecs(3 * 3600);
        QVariantMap settings = Settings({ Rule(later, later.addSecs(3600), "dunkel") });
        // No frames are needed here: the key is removed and Start gets no plug-ins.
        settings.remove("Plugins/UDP.out.so/Active");
        RunningPlayer player;
        QString error;
        QVERIFY2(player.Start({}, settings, &error), qPrintable(error));
        QJsonObject schedule
            = Http(player.WebPort(), "GET", "/api/state").Json.value("schedule").toObject();
        QVERIFY(schedule.value("enabled").toBool());
        QVERIFY2(schedule.value("overridden_until").isNull(),
                 QJsonDocument(schedule).toJson().constData());
        // The good rule names "abend", so a file of that name must exist in the player's folder,
        // else it would be refused like "fehlt".
        QVERIFY(QFile::copy(m_media.filePath("b.qpp"), player.Path("abend.qpp")));
        const QByteArray good
            = R"({"days": ["Sa", "So"], "from": "23:00", "to": "07:00", "playlist": "abend"})";
        const HttpAnswer refused
            = Http(player.WebPort(), "PUT", "/api/schedule",
                   R"({"enabled": true, "rules": [)" + good + "," + rule + "]}");
        QCOMPARE(refused.Status, 422);
        // The first rule is valid, so the field always points at the second.
        QCOMPARE(refused.Json.value("field").toString(), field);
        QVERIFY2(refused.Json.value("error").toString().contains("Regel 2"),
                 qPrintable(refused.Json.value("error").toString()));
        // Nothing of a refused plan is kept.
        QCOMPARE(Http(player.WebPort(), "GET", "/api/schedule")
                     .Json.value("rules")
                     .toArray()
                     .first()
                     .toObject()
                     .value("dark")
                     .toBool(),
                 true);

        const HttpAnswer stored
            = Http(player.WebPort(), "PUT", "/api/schedule",
                   R"({"enabled": false, "outside": "dark", "rules": [)" + good + "]}");
        QCOMPARE(stored.Status, 200);
        const QJsonObject plan = Http(player.WebPort(), "GET", "/api/schedule").Json;
        QCOMPARE(plan.value("outside").toString(), "dark");
        // The stored rule comes back with exactly the fields that were sent.
        QCOMPARE(plan.value("rules").toArray().first().toObject(),
                 QJsonDocument::fromJson(good).object());
        schedule = Http(player.WebPort(), "GET", "/api/state").Json.value("schedule").toObject();
        // The default true makes a missing "enabled" fail the comparison.
        QCOMPARE(schedule.value("enabled").toBool(true), false);
        QVERIFY(player.Stop());
        // Read after Stop, so the file holds what the player wrote; the playlist is kept by its
        // name "abend".
        QSettings file(player.SettingsFile(), QSettings::IniFormat);
        QCOMPARE(file.value("Zeitplan/Regel1/Playlist").toString(), "abend");
    }
};

QTEST_GUILESS_MAIN(TestScheduleProgram)
#include "TestScheduleProgram.moc"
