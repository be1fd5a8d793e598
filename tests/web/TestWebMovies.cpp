// The movies folder as the web remote's library, on the real program: the list with frame
// counts and lengths, a movie's frames, renaming, deleting (held back while a playlist shows
// the movie) and playing one movie now; hostile names reach no file but the listed movies.
#include "PlayerUnderTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

namespace {

// Every wait in this file gives up after 20000 ms, so a player that never answers fails the test
// rather than hanging it.
constexpr int WaitMs = 20000;

// Asks the player for the whole list on each call and returns the first entry whose "file" matches
// exactly. If none does, it returns an empty object, so callers read 0 for "frames" and
// `isEmpty()` holds.
QJsonObject ListedMovie(const PlayerUnderTest &player, const QString &file)
{
    const QJsonArray movies = player.Http("GET", "/api/movies").Json().value("movies").toArray();
    for (const QJsonValue &movie : movies) {
        if (movie.toObject().value("file").toString() == file)
            return movie.toObject();
    }
    return {};
}

} // namespace

class TestWebMovies : public QObject
{
    Q_OBJECT

private:
    PlayerUnderTest m_player;

    // Only joins the name onto the player's folder; the file need not exist.
    QString FilePath(const QString &file) const { return QDir(m_player.Folder()).filePath(file); }
    QStringList FolderFiles() const
    {
        // Hidden files are included so that a rename to ".count" would show up. Sorting by name
        // makes two listings of the same folder compare equal.
        return QDir(m_player.Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void initTestCase();
    void listHasFrameCountsAndLengths();
    void framesComeWithTheirTimes();
    void hostileRequestsLeaveTheFolderAlone_data();
    void hostileRequestsLeaveTheFolderAlone();
    void renameMovesTheFileButNeverOverAnother();
    void deleteNamesThePlaylistsThatUseTheMovie();
    void playsOneMovieNow();
};

// Every later test needs the running player and its folder with count.qlm, other.qlm and the
// playlists "second" and "show". If starting fails, the player's log becomes the failure message.
void TestWebMovies::initTestCase()
{
    QVERIFY2(m_player.Start(), m_player.Log().constData());
}

// The length follows from the frames: 40 frames of 100 ms each give 4000 ms.
void TestWebMovies::listHasFrameCountsAndLengths()
{
    const QJsonObject count = ListedMovie(m_player, "count.qlm");
    QCOMPARE(count.value("name").toString(), QStringLiteral("Zaehler"));
    QCOMPARE(count.value("frames").toInt(), 40);
    QCOMPARE(count.value("lengthMs").toInt(), 4000);
    QCOMPARE(ListedMovie(m_player, "other.qlm").value("frames").toInt(), 20);
}

void TestWebMovies::framesComeWithTheirTimes()
{
    // ".qlm" may be left out, as with playlists.
    for (const QString &name : { QStringLiteral("count"), QStringLiteral("count.qlm") }) {
        // The name with and without ".qlm" must resolve to the same file and give the same reply.
        const auto reply = m_player.Http("GET", "/api/movies/" + name);
        QCOMPARE(reply.Status, 200);
        const QJsonObject movie = reply.Json();
        QCOMPARE(movie.value("file").toString(), QStringLiteral("count.qlm"));
        const QJsonArray times = movie.value("times").toArray();
        const QJsonArray columns = movie.value("columns").toArray();
        QCOMPARE(times.size(), 40);
        QCOMPARE(columns.size(), 40);
        // Frame k of the counting movie shows the number k, so the k-th entry sits at index k - 1.
        for (int k = 1; k <= 40; ++k) {
            QCOMPARE(times[k - 1].toInt(), 100);
            // The live view's column bytes, in hex.
            QCOMPARE(CountFrameNumber(QByteArray::fromHex(columns[k - 1].toString().toLatin1())),
                     k);
        }
    }
}

void TestWebMovies::hostileRequestsLeaveTheFolderAlone_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<QByteArray>>("headers");
    QTest::addColumn<int>("status");

    const QList<QByteArray> none;
    // Each row's tag starts with its method, e.g. "DELETE up a folder". `%2F` is an encoded slash,
    // so the path arrives as a single segment naming "../count.qlm" or "/etc/passwd". It must be
    // answered like any unknown movie.
    for (const QByteArray method : { "GET", "DELETE" }) {
        QTest::newRow(method + " of a playlist")
            << method << "/api/movies/show.qpp" << QByteArray() << none << 404;
        QTest::newRow(method + " up a folder")
            << method << "/api/movies/..%2Fcount.qlm" << QByteArray() << none << 404;
        QTest::newRow(method + " of an absolute path")
            << method << "/api/movies/%2Fetc%2Fpasswd" << QByteArray() << none << 404;
        QTest::newRow(method + " of a missing movie")
            << method << "/api/movies/missing" << QByteArray() << none << 404;
    }
    // Every rename row targets count.qlm with the given body as the request body.
    const auto rename = [&](const char *tag, const QByteArray &body, int status) {
        QTest::newRow(tag) << QByteArray("PATCH") << "/api/movies/count" << body << none << status;
    };
    rename("rename into another folder", R"({"name":"../count"})", 400);
    rename("rename into a subfolder", R"({"name":"sub/count"})", 400);
    rename("rename to a hidden file", R"({"name":".count"})", 400);
    rename("rename breaking the movie list", "{\"name\":\"a (b)\"}", 400);
    rename("rename to nothing", R"({"name":"  "})", 400);
    rename("rename to a number", R"({"name":7})", 400);
    // A name of 101 characters is refused.
    rename("rename to a long name", "{\"name\":\"" + QByteArray(101, 'a') + "\"}", 400);
    rename("rename without JSON", "name=x", 400);
    // The name itself is acceptable, but other.qlm already exists, so this row expects 409 rather
    // than 400.
    rename("rename over another movie", R"({"name":"other"})", 409);
    QTest::newRow("rename sent as a form")
        << QByteArray("PATCH") << "/api/movies/count" << QByteArray("name=x")
        << QList<QByteArray> { "Content-Type: application/x-www-form-urlencoded" } << 415;
    QTest::newRow("delete from another page")
        << QByteArray("DELETE") << "/api/movies/count" << QByteArray()
        << QList<QByteArray> { "Origin: http://example.com" } << 403;
    QTest::newRow("play fetched") << QByteArray("GET") << "/api/movies/count/play" << QByteArray()
                                  << none << 405;
    // 70 KiB of name must be refused as too large (413), not judged as a name.
    QTest::newRow("oversized body")
        << QByteArray("PATCH") << "/api/movies/count"
        << "{\"name\":\"" + QByteArray(70 * 1024, 'a') + "\"}" << none << 413;
}

void TestWebMovies::hostileRequestsLeaveTheFolderAlone()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QList<QByteArray>, headers);
    QFETCH(int, status);
    // Comparing the folder listing before and after proves that a refused request created, removed
    // and renamed nothing.
    const QStringList before = FolderFiles();
    const auto reply = m_player.Http(method, path, body, headers);
    QCOMPARE(reply.Status, status);
    // Each refusal must carry an "error" text; the raw body is printed if it does not.
    QVERIFY2(!reply.Json().value("error").toString().isEmpty(), reply.Body.constData());
    QCOMPARE(FolderFiles(), before);
    // The player must still answer normally after every hostile request.
    QCOMPARE(m_player.Http("GET", "/api/state").Status, 200);
}

void TestWebMovies::renameMovesTheFileButNeverOverAnother()
{
    // The new name is given without ".qlm", and the reply's file gains the extension while keeping
    // the umlaut and the space.
    const auto reply = m_player.Http("PATCH", "/api/movies/count.qlm", R"({"name":"Zähler neu"})");
    QCOMPARE(reply.Status, 200);
    QCOMPARE(reply.Json().value("file").toString(), QStringLiteral("Zähler neu.qlm"));
    QVERIFY(!QFile::exists(FilePath("count.qlm")));
    QCOMPARE(ListedMovie(m_player, "Zähler neu.qlm").value("frames").toInt(), 40);
    // The same movie is reachable as percent-encoded UTF-8 with the extension left out.
    QCOMPARE(m_player.Http("GET", "/api/movies/Z%C3%A4hler%20neu").Status, 200);

    // Renaming back with ".qlm" already in the name yields count.qlm, not "count.qlm.qlm". This
    // also restores the file that `playsOneMovieNow` plays.
    QCOMPARE(
        m_player.Http("PATCH", "/api/movies/Z%C3%A4hler%20neu", R"({"name":"count.qlm"})").Status,
        200);
    QVERIFY(QFile::exists(FilePath("count.qlm")));
}

void TestWebMovies::deleteNamesThePlaylistsThatUseTheMovie()
{
    // Named by its absolute path it is the same movie; one of the same name elsewhere is not.
    const auto playlist = [&](const QString &file, const QString &movie) {
        QFile list(FilePath(file));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // A minimal playlist file with one entry whose Filename is the given movie.
        list.write("[General]\nEntryCount=1\n[Entry1]\nFilename=" + movie.toUtf8() + "\n");
    };
    playlist("absolute.qpp", FilePath("other.qlm"));
    playlist("elsewhere.qpp", "sub/other.qlm");
    const auto held = m_player.Http("DELETE", "/api/movies/other");
    QCOMPARE(held.Status, 409);
    // The list is sorted. "absolute" counts because its entry names other.qlm by full path,
    // "elsewhere" does not, and "second" and "show" already showed the movie.
    QCOMPARE(held.Json().value("playlists").toArray(),
             QJsonArray({ "absolute", "second", "show" }));
    QVERIFY(held.Json().value("error").toString().contains(u"„second“"));
    QVERIFY(QFile::exists(FilePath("other.qlm")));

    // `force=1` deletes despite the playlists that show the movie.
    QCOMPARE(m_player.Http("DELETE", "/api/movies/other?force=1").Status, 200);
    QVERIFY(!QFile::exists(FilePath("other.qlm")));
    QVERIFY(ListedMovie(m_player, "other.qlm").isEmpty());

    // A movie no playlist shows goes at once.
    QVERIFY(QFile::copy(FilePath("count.qlm"), FilePath("spare.qlm")));
    // spare.qlm is a fresh copy that no playlist names, so no 409 comes first.
    QCOMPARE(m_player.Http("DELETE", "/api/movies/spare").Status, 200);
    QVERIFY(!QFile::exists(FilePath("spare.qlm")));
    // Deleting movies leaves the playlists in place: show.qpp, which showed other.qlm, is still
    // there.
    QVERIFY(QFile::exists(FilePath("show.qpp")));
}

void TestWebMovies::playsOneMovieNow()
{
    LiveView view;
    // The live view's WebSocket URL is the player's URL with the scheme swapped from http to ws.
    QVERIFY(view.Open(m_player.Url("/ws/frames").replace("http", "ws")));
    QCOMPARE(m_player.State().value("playing").toBool(), false);
    // 202 means the play request is only accepted, so the test then waits for frames to arrive.
    QCOMPARE(m_player.Http("POST", "/api/movies/count/play").Status, 202);
    // The last frame must show at least 3, which proves the movie moves on rather than showing one
    // stray frame.
    QTRY_VERIFY_WITH_TIMEOUT(!view.Frames.isEmpty() && CountFrameNumber(view.Frames.last()) >= 3,
                             WaitMs);
    // The movie plays once, beside the playlist, which stays stopped.
    QCOMPARE(m_player.State().value("playing").toBool(), false);
}

// The test class has `Q_OBJECT` inside the .cpp, so the generated .moc must be included here.
QTEST_GUILESS_MAIN(TestWebMovies)
#include "TestWebMovies.moc"
