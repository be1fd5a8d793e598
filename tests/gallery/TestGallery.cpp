/*
 * Tests the web gallery end to end against a GalleryServer serving a site that the qpz-gallery
 * command builds once, from three one-frame movies and two other files. Each movie lights a single
 * pixel in its own column, so MoviesShown can read from the simulation's recorded frames which
 * movies played and in what order, while UseRandomNumbers scripts the draws that pick them. init
 * gives every test a fresh cache folder and server and points QPZ_GALLERY_URL at the server;
 * cleanup undoes this, along with the random source and the wait limit. The cases cover index
 * parsing, URL resolution, playing and caching, stop and next requests, offline mode, proxies,
 * failed answers and the download window.
 */
#include "GalleryServer.h"
#include "Recorders.h"

#include "config/SettingsStore.h"
#include "gui/frmDownloadAll.h"
#include "net/GalleryCache.h"
#include "net/GalleryIndex.h"
#include "net/GalleryWeb.h"
#include "net/WebMovies.h"
#include "playback/PlaybackFlags.h"
#include "playback/modMain.h"
#include "util/Rnd.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The index's path below the site root, and also the path the server records for index requests.
const QString IndexPath = QStringLiteral("gallery/index.de.html");

// A one-frame movie lighting pixel (column, 1), so a recorded frame tells which movie it is.
QByteArray Movie(const QByteArray &title, int column)
{
    // For column 2 the first row reads "010000000000000000"; seven dark rows follow, giving eight
    // rows of 18.
    QByteArray row(18, '0');
    row[column - 1] = '1';
    return "#name = " + title + "\n@1\n" + row + '\n'
        + QByteArray(QByteArray(18, '0') + '\n').repeated(7);
}

// The gallery's movies: a, b and c light columns 1, 2 and 3.
const QList<QPair<QString, QByteArray>> GalleryMovies = {
    { QStringLiteral("a.qlm"), Movie("Funky Stuff", 1) },
    { QStringLiteral("b.qlm"), Movie("Bee", 2) },
    { QStringLiteral("c.qlm"), Movie("Sea", 3) },
};

// A missing file reads as an empty array.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Which gallery movies the simulation showed, in order (scroll-text frames left out).
QList<int> MoviesShown(const RecordingSimulation &simulation)
{
    QList<int> movies;
    for (const LedFrame &frame : simulation.Frames) {
        for (int column = 1; column <= 3; ++column) {
            // A frame counts only if it equals one of the three single-pixel pictures exactly;
            // scroll text and other frames match none of them.
            if (frame == OnePixel(column, 1))
                movies.append(column);
        }
    }
    return movies;
}

void UseRandomNumbers(QList<double> numbers)
{
    // Returns the numbers in order, then repeats the last one: {0.1, 0.5} gives 0.1, 0.5, 0.5 and
    // so on.
    SetRndSource(
        [numbers, i = 0]() mutable { return numbers[std::min<int>(i++, numbers.size() - 1)]; });
}

// Restores an environment variable when the test ends, passed or failed.
struct EnvironmentGuard
{
    QByteArray Name;
    // Unsets the variable rather than restoring an earlier value. The destructor also runs when a
    // failed check returns from the test early.
    ~EnvironmentGuard() { qunsetenv(Name.constData()); }
};

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT

private:
    // Holds the configuration folder and the site for the whole run.
    QTemporaryDir m_work;
    QString m_site;
    // Recreated in init, so each test starts with an empty cache.
    std::unique_ptr<QTemporaryDir> m_cache;
    // Recreated in init, so recorded Paths, Faults and OnServed never carry over from one test to
    // the next.
    std::unique_ptr<GalleryServer> m_server;

    QString Cached(const QString &file) const { return CachePath(file); }
    // The index as the server sends it, in the cache as the player keeps it.
    void CacheIndex() { WriteFile(Cached(GalleryIndexFile), ReadAll(m_site + u'/' + IndexPath)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // Configuration files written under XDG_CONFIG_HOME land in the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_work.filePath(QStringLiteral("config")).toLocal8Bit());
        // With the proxy variables gone, requests go straight to the local server;
        // proxyGetsTheFullUrl sets its own.
        for (const char *name : { "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY" })
            qunsetenv(name);

        // The site the gallery command makes out of a folder of movies.
        m_site = m_work.filePath(QStringLiteral("site"));
        QVERIFY(QDir().mkpath(m_site + QStringLiteral("/qlm")));
        for (const auto &[file, movie] : GalleryMovies)
            WriteFile(m_site + QStringLiteral("/qlm/") + file, movie);
        // commandListsEveryMovieWithItsName expects only a, b and c, so the command must pass over
        // this text file and the upper-case ".QLM" file.
        WriteFile(m_site + QStringLiteral("/qlm/notes.txt"), "not a movie");
        WriteFile(m_site + QStringLiteral("/qlm/Shout.QLM"), Movie("Shout", 4));
        QProcess command;
        // QPZ_BIN_DIR is defined at build time. The command writes the gallery index into the site
        // folder, which the tests then read.
        command.start(QStringLiteral(QPZ_BIN_DIR "/qpz-gallery"), { m_site });
        QVERIFY(command.waitForFinished());
        QCOMPARE(command.exitCode(), 0);
    }

    void init()
    {
        SetDefaultConfigWithSimulation();
        m_cache = std::make_unique<QTemporaryDir>();
        SetGalleryCacheFolder(m_cache->path());
        m_server = std::make_unique<GalleryServer>(m_site);
        qputenv("QPZ_GALLERY_URL", m_server->Url().toLatin1());
        // Clears the globals that earlier tests set, such as the flags set from OnServed in
        // requestDuringDownload.
        AbortItem = NextMovieRequested = StopPlaylist = NextRequested = false;
        DownloadCancel = false;
    }

    void cleanup()
    {
        SetRndSource({});
        // Undoes the 300 ms limit that failedDownloadKeepsTheCache sets.
        Web().SetWaitLimitMs(GalleryWeb::DefaultWaitLimitMs);
        SetGalleryCacheFolder({});
        m_server.reset();
        qunsetenv("QPZ_GALLERY_URL");
    }

    void commandListsEveryMovieWithItsName()
    {
        const GalleryList gallery = ParseGalleryIndex(ReadAll(m_site + u'/' + IndexPath));
        // Files come in name order, and titles come from each movie's "#name" line.
        QCOMPARE(gallery.Files, QStringList({ "a.qlm", "b.qlm", "c.qlm" }));
        QCOMPARE(gallery.Titles, QStringList({ "Funky Stuff", "Bee", "Sea" }));
    }

    void parseIndex_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("files");
        // An href of "x.de.html" becomes the file "x.qlm".
        const QString entry = QStringLiteral(
            "<p><a href=\"%1.de.html\" class=\"internal\"><img src=\"x.png\" /><br />T</a></p>");
        const QString block = QStringLiteral("junk<div class=\"gallery\">\r\n%1</div>junk");
        QTest::newRow("two entries")
            << block.arg(entry.arg("x") + entry.arg("y")) << QStringList({ "x.qlm", "y.qlm" });
        QTest::newRow("no gallery block") << entry.arg("x") << QStringList();
        // Without the closing div, even a complete entry yields nothing.
        QTest::newRow("block never ends")
            << QStringLiteral("<div class=\"gallery\">\r\n") + entry.arg("x") << QStringList();
        // Entry x loses "</a></p>" and is dropped, while y after it is still found.
        QTest::newRow("entry without its title's end")
            << block.arg(entry.arg("x").remove("</a></p>") + entry.arg("y"))
            << QStringList({ "y.qlm" });
        // Names containing "..", starting with "/" or containing a backslash are rejected, leaving
        // only "ok.qlm".
        QTest::newRow("names leaving the cache folder") << block.arg(
            entry.arg("../up") + entry.arg("/etc/x") + entry.arg("..\\win") + entry.arg("ok"))
                                                        << QStringList({ "ok.qlm" });
    }

    void parseIndex()
    {
        QFETCH(QString, index);
        QFETCH(QStringList, files);
        QCOMPARE(ParseGalleryIndex(index).Files, files);
    }

    void galleryUrl_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("index");
        // An empty environment value counts as unset; with the setting empty as well, the default
        // URL is used.
        QTest::newRow("default") << ""
                                 << "" << DefaultGalleryUrl + IndexPath;
        // A setting without a trailing slash is treated as a folder: ".../sub" becomes ".../sub/"
        // before the index path.
        QTest::newRow("setting, below a folder") << ""
                                                 << "http://mine.example/sub"
                                                 << "http://mine.example/sub/" + IndexPath;
        QTest::newRow("environment before setting") << "http://env.example:8080/"
                                                    << "http://mine.example/"
                                                    << "http://env.example:8080/" + IndexPath;
    }

    void galleryUrl()
    {
        QFETCH(QString, environment);
        QFETCH(QString, setting);
        QFETCH(QString, index);
        qputenv("QPZ_GALLERY_URL", environment.toLatin1());
        SettingsStore store(AppTitle);
        store.SaveSetting(PlayerSettingsSection, GalleryUrlKey, setting);
        QCOMPARE(GalleryIndexUrl().toString(), index);
        // A movie's URL is the index's base plus "qlm/" and the percent-encoded name: the space
        // becomes %20 and '#' becomes %23.
        QCOMPARE(
            GalleryMovieUrl(QStringLiteral("a b#1.qlm")).toEncoded(),
            (index.chopped(IndexPath.size()) + QStringLiteral("qlm/a%20b%231.qlm")).toLatin1());
        // Clears the setting so that later tests take the URL from the environment.
        store.SaveSetting(PlayerSettingsSection, GalleryUrlKey, QString());
    }

    // Draws a, b, a: the first two are downloaded, the third comes from the cache.
    void entryDownloadsThenPlaysFromCache()
    {
        UseRandomNumbers({ 0.1, 0.5, 0.1 });
        RecordingSimulation simulation;
        RecordingLog log;
        QVERIFY(PlayEntry(QStringLiteral("[shuffleweb]"), QStringLiteral("-"), 3, 0, 0));
        // The third play, of a again, made no request, because it came from the cache.
        QCOMPARE(m_server->Paths, QStringList({ IndexPath, "qlm/a.qlm", "qlm/b.qlm" }));
        QCOMPARE(MoviesShown(simulation), QList<int>({ 1, 2, 1 }));
        // The player stores a movie with "\r\n" appended.
        QCOMPARE(ReadAll(Cached("a.qlm")), GalleryMovies[0].second + "\r\n");
        const QByteArray index = ReadAll(Cached(GalleryIndexFile));
        // The cached index keeps the response's status line and headers ahead of the body.
        QVERIFY2(index.startsWith("HTTP/1.1 200 OK\r\n"), index.left(40));
        QVERIFY(index.endsWith(ReadAll(m_site + u'/' + IndexPath) + "\r\n"));
        QVERIFY(log.Lines.contains("Movies on web: 3"));
        QVERIFY(log.Lines.contains("Downloading: qlm/a.qlm"));
    }

    void requestDuringDownload_data()
    {
        QTest::addColumn<bool>("nextMovie");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("stop ends the entry")
            << false << QStringList({ IndexPath, "qlm/a.qlm" }) << QList<int>();
        QTest::newRow("next movie skips the one downloading")
            << true << QStringList({ IndexPath, "qlm/a.qlm", "qlm/b.qlm" }) << QList<int>({ 2 });
    }

    // A stop or next-movie click while a movie downloads: the movie must not clear it.
    void requestDuringDownload()
    {
        QFETCH(bool, nextMovie);
        QFETCH(QStringList, paths);
        QFETCH(QList<int>, shown);
        // OnServed runs once the answer for a.qlm has been written, so the flags are set while the
        // player is still taking in that movie.
        m_server->OnServed = [nextMovie](const QString &path) {
            if (path == QLatin1String("qlm/a.qlm")) {
                AbortItem = true;
                NextMovieRequested = nextMovie;
                StopPlaylist = !nextMovie;
            }
        };
        UseRandomNumbers({ 0.1, 0.5 });
        RecordingSimulation simulation;
        PlayWebMovies(0, 2);
        // A stop makes no further request. A next-movie click skips a, so b is fetched and shown.
        QCOMPARE(m_server->Paths, paths);
        QCOMPARE(MoviesShown(simulation), shown);
        // The request is cleared once it has been acted on.
        QVERIFY(!NextMovieRequested);
    }

    void offlineUsesOnlyTheCache_data()
    {
        QTest::addColumn<QStringList>("cached");
        QTest::addColumn<QList<int>>("shown");
        // The draws are a, b, b, ...: offline, a movie that is not cached is drawn again.
        QTest::newRow("complete cache")
            << QStringList({ "a.qlm", "b.qlm", "c.qlm" }) << QList<int>({ 1, 2 });
        QTest::newRow("only b cached") << QStringList({ "b.qlm" }) << QList<int>({ 2, 2 });
        QTest::newRow("no movie cached") << QStringList() << QList<int>();
    }

    void offlineUsesOnlyTheCache()
    {
        QFETCH(QStringList, cached);
        QFETCH(QList<int>, shown);
        Config.OfflineMode = true;
        CacheIndex();
        for (const auto &[file, movie] : GalleryMovies) {
            if (cached.contains(file))
                WriteFile(Cached(file), movie);
        }
        UseRandomNumbers({ 0.1, 0.5 });
        RecordingSimulation simulation;
        RecordingStatus status;
        // Returns true only when at least one movie played.
        QCOMPARE(PlayWebMovies(0, 2), !shown.isEmpty());
        QCOMPARE(MoviesShown(simulation), shown);
        // Offline, no request at all reaches the server.
        QCOMPARE(m_server->RequestLines, QStringList());
        QCOMPARE(status.Lines, QStringList()); // no missing file was handed to the player
    }

    void offlineWithoutIndexSaysSo()
    {
        Config.OfflineMode = true;
        RecordingMessages messages;
        RecordingSimulation simulation;
        QVERIFY(!PlayWebMovies(0, 1));
        QCOMPARE(messages.Texts,
                 QStringList({ "Gallerie-Index nicht gefunden!\nOfflinebetrieb nicht möglich." }));
        QCOMPARE(messages.Icons, QList<MessageIcon>({ MessageIcon::Information }));
        QCOMPARE(m_server->RequestLines, QStringList());
        QVERIFY(simulation.Frames.empty());
    }

    void proxyGetsTheFullUrl()
    {
        // A second server acts as the proxy: it cuts the full URL down to its path and serves the
        // same site.
        GalleryServer proxy(m_site);
        EnvironmentGuard guard { "http_proxy" };
        qputenv("http_proxy", proxy.Url().toLatin1());
        // The ".invalid" host name never resolves, so the movies can arrive only through the
        // proxy.
        qputenv("QPZ_GALLERY_URL", "http://gallery.invalid/");
        UseRandomNumbers({ 0.1 });
        RecordingSimulation simulation;
        QVERIFY(PlayWebMovies(0, 1));
        QCOMPARE(proxy.RequestLines,
                 QStringList({ "GET http://gallery.invalid/gallery/index.de.html HTTP/1.1",
                               "GET http://gallery.invalid/qlm/a.qlm HTTP/1.1" }));
        // The gallery server itself receives no request.
        QCOMPARE(m_server->RequestLines, QStringList());
        QCOMPARE(MoviesShown(simulation), QList<int>({ 1 }));
    }

    void failedDownloadKeepsTheCache_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<GalleryServer::Fault>("fault");
        const QList<QPair<const char *, GalleryServer::Fault>> faults = {
            { "404", GalleryServer::Fault::NotFound },
            { "truncated", GalleryServer::Fault::Truncated },
            { "empty", GalleryServer::Fault::Empty },
            { "never answered", GalleryServer::Fault::Silent },
        };
        // Two paths times four faults gives eight rows, named for example "qlm/a.qlm truncated".
        for (const QString &path : { IndexPath, QStringLiteral("qlm/a.qlm") }) {
            for (const auto &[name, fault] : faults)
                QTest::addRow("%s %s", qPrintable(path), name) << path << fault;
        }
    }

    // A cached index that an answer in error would have replaced, and a movie that must not
    // reach the player when its download failed.
    void failedDownloadKeepsTheCache()
    {
        QFETCH(QString, path);
        QFETCH(GalleryServer::Fault, fault);
        m_server->Faults.insert(path, fault);
        // A 300 ms wait limit lets the Silent rows end quickly.
        Web().SetWaitLimitMs(300);
        // An older index in the cached form: a status line, a blank line, then the body.
        const QByteArray oldIndex = "HTTP/1.1 200 OK\r\n\r\nan older index\r\n";
        WriteFile(Cached(GalleryIndexFile), oldIndex);
        UseRandomNumbers({ 0.1 });
        RecordingSimulation simulation;
        RecordingStatus status;
        // Every row ends with nothing played, whether the index or the movie failed.
        QVERIFY(!PlayWebMovies(0, 1));
        if (path == IndexPath)
            QCOMPARE(ReadAll(Cached(GalleryIndexFile)), oldIndex);
        // A failed movie is never written to the cache.
        QVERIFY(!IsInCache(QStringLiteral("a.qlm")));
        QCOMPARE(MoviesShown(simulation), QList<int>());
        QCOMPARE(status.Lines, QStringList());
    }

    void bulkDownloadSkipsCachedMoviesAndStaysOpen()
    {
        // c is already cached with dummy content, so it is neither requested nor overwritten.
        WriteFile(Cached("c.qlm"), "kept");
        frmDownloadAll window;
        auto *bar = window.findChild<QProgressBar *>(QStringLiteral("pbMain"));
        QVERIFY(bar);
        QCOMPARE(window.windowTitle(), QStringLiteral("Download..."));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
                 QStringLiteral("Lade Gallerie..."));
        // Once everything is in, the window waits for the user to close it.
        QTimer closer;
        connect(&closer, &QTimer::timeout, &window, [&] {
            // A value of 3 means all three movies are handled, the cached one included.
            if (window.isVisible() && bar->value() == 3)
                window.close();
        });
        closer.start(20);
        window.Run();
        QCOMPARE(m_server->Paths, QStringList({ IndexPath, "qlm/a.qlm", "qlm/b.qlm" }));
        QCOMPARE(ReadAll(Cached("b.qlm")), GalleryMovies[1].second + "\r\n");
        QCOMPARE(ReadAll(Cached("c.qlm")), QByteArray("kept"));
        QCOMPARE(bar->maximum(), 3);
        // The last status names c even though it was skipped, so the status is set for every
        // entry.
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
                 QStringLiteral("Lade Film 'Sea' (c.qlm)..."));
        QVERIFY(!window.isVisible());
    }

    // A gallery nobody answers for ends the download at once with the reason in the window,
    // which stays open for the user to read it.
    void bulkDownloadSaysWhenTheGalleryIsUnreachable()
    {
        // The probe takes a free port and then releases it, leaving nothing listening there, so
        // the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(probe.serverPort()) + '/';
        probe.close();
        qputenv("QPZ_GALLERY_URL", url);
        frmDownloadAll window;
        auto *status = window.findChild<QLabel *>(QStringLiteral("lblStatus"));
        const QString unreachable = QStringLiteral("Gallerie nicht erreichbar: Connection refused");
        QTimer closer;
        connect(&closer, &QTimer::timeout, &window, [&] {
            if (window.isVisible() && status->text() == unreachable)
                window.close();
        });
        closer.start(20);
        // Without the line the window would wait for the user for ever.
        QTimer::singleShot(20000, &window, &QWidget::close);
        window.Run();
        QCOMPARE(status->text(), unreachable);
        // The progress bar keeps its initial value of -1, so it never advanced.
        QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("pbMain"))->value(), -1);
        // The failed index fetch leaves no index in the cache.
        QVERIFY(!IsInCache(GalleryIndexFile));
    }

    void bulkDownloadStopsAfterTheMovieDuringWhichItWasClosed()
    {
        frmDownloadAll window;
        // Closing the window while a.qlm downloads lets that movie finish and be cached, then
        // stops the download before b.
        m_server->OnServed = [&window](const QString &path) {
            if (path == QLatin1String("qlm/a.qlm"))
                window.close();
        };
        window.Run();
        QCOMPARE(m_server->Paths, QStringList({ IndexPath, "qlm/a.qlm" }));
        QVERIFY(IsInCache(QStringLiteral("a.qlm")));
        QVERIFY(!IsInCache(QStringLiteral("b.qlm")));
        QCOMPARE(window.findChild<QProgressBar *>(QStringLiteral("pbMain"))->value(), 1);
        // Closing the window sets the global cancel flag.
        QVERIFY(DownloadCancel);
        QVERIFY(!window.isVisible());
    }
};

// QTEST_MAIN supplies the full application that the download window's widgets need.
QTEST_MAIN(TestGallery)
#include "TestGallery.moc"
