// Movies uploaded to the web remote of the real program: a GIF or a clip (made by ImageMagick's
// convert and ffmpeg) becomes a movie in the movies folder, listed by GET /api/movies, never
// over an existing one; a file that is no picture or clip, one too large, or a request from
// another page or without the password leaves the folder as it was.
#include "../import/ImportMedia.h"
#include "PlayerUnderTest.h"

#include <QDir>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray Password = "Authorization: Bearer Sesam";

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWebUpload : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PlayerUnderTest> m_player;
    QTemporaryDir m_media;
    QByteArray m_gif;
    QByteArray m_clip;
    QByteArray m_zip;

    QStringList MovieFiles() const
    {
        return QDir(m_player->Folder()).entryList({ "*.qlm" }, QDir::Files, QDir::Name);
    }
    PlayerUnderTest::Reply Upload(const QString &name, const QByteArray &body,
                                  const QByteArray &contentType = "image/gif") const
    {
        return m_player->Http("POST", "/api/movies?name=" + QUrl::toPercentEncoding(name), body,
                              { Password, "Content-Type: " + contentType });
    }

private slots:
    void initTestCase();
    void uploadsBecomeListedMovies_data();
    void uploadsBecomeListedMovies();
    void sameNameKeepsTheFirstMovie();
    void badUploadsLeaveNoMovie_data();
    void badUploadsLeaveNoMovie();
    void uploadsAreRefusedBeforeTheirBody_data();
    void uploadsAreRefusedBeforeTheirBody();
    void uploadIsNotHeldInMemory();
};

void TestWebUpload::initTestCase()
{
    QString failure = MakeMedia("convert",
                                { "-size", "36x16", "-delay", "20", "xc:black", "xc:white",
                                  m_media.filePath("blink.gif") });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Key frames only, so that the clip is larger than a JSON body may be.
    failure = MakeClip(
        "testsrc=size=160x120:rate=10:duration=3",
        { "-pix_fmt", "yuv420p", "-g", "1", "-crf", "10", m_media.filePath("clip.mp4") });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = MakeMedia(
        "zip", { "-q", "-j", m_media.filePath("archive.zip"), m_media.filePath("blink.gif") });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    m_gif = ReadAll(m_media.filePath("blink.gif"));
    m_clip = ReadAll(m_media.filePath("clip.mp4"));
    m_zip = ReadAll(m_media.filePath("archive.zip"));
    QVERIFY(m_clip.size() > 64 * 1024);

    // Beyond loopback, so every request needs the password (reached here over loopback).
    PlayerUnderTest::Options options;
    options.Address = QStringLiteral("0.0.0.0");
    options.Password = QStringLiteral("Sesam");
    options.WithPlaylist = false;
    m_player = std::make_unique<PlayerUnderTest>(options);
    QVERIFY2(m_player->Start(), m_player->Log().constData());
}

void TestWebUpload::uploadsBecomeListedMovies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("media");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("file");

    QTest::newRow("GIF") << "Blinker" << QByteArray("gif") << QByteArray("image/gif")
                         << "Blinker.qlm";
    QTest::newRow("clip") << "Testbild" << QByteArray("clip") << QByteArray("video/mp4")
                          << "Testbild.qlm";
    QTest::newRow("clip of unknown type")
        << "Ohne Typ" << QByteArray("clip") << QByteArray("application/octet-stream")
        << "Ohne Typ.qlm";
    // The name cannot lead out of the folder, nor break the movie list's "name (file)".
    QTest::newRow("name with a path")
        << "../böse (1)" << QByteArray("gif") << QByteArray("image/gif") << "___böse _1_.qlm";
}

void TestWebUpload::uploadsBecomeListedMovies()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, media);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, file);
    const auto reply = Upload(name, media == "gif" ? m_gif : m_clip, contentType);
    QCOMPARE(reply.Status, 201);
    QCOMPARE(reply.Json().value("file").toString(), file);
    QCOMPARE(reply.Json().value("name").toString(), name);

    const QByteArray movie = ReadAll(QDir(m_player->Folder()).filePath(file));
    QVERIFY2(movie.startsWith("# name = "), movie.left(200).constData());
    QVERIFY(movie.contains("\r\n@"));

    const auto listing = m_player->Http("GET", "/api/movies", {}, { Password });
    QCOMPARE(listing.Status, 200);
    QVERIFY(listing.Json().value("maxUploadBytes").toDouble() == 32 * 1024 * 1024);
    const QJsonArray movies = listing.Json().value("movies").toArray();
    QVERIFY(std::any_of(movies.begin(), movies.end(), [&](const QJsonValue &entry) {
        return entry.toObject().value("file").toString() == file;
    }));
    QVERIFY(std::any_of(movies.begin(), movies.end(), [&](const QJsonValue &entry) {
        return entry.toObject().value("file").toString() == "count.qlm"
            && entry.toObject().value("name").toString() == "Zaehler";
    }));
}

void TestWebUpload::sameNameKeepsTheFirstMovie()
{
    QCOMPARE(Upload("Doppelt", m_gif).Status, 201);
    const QString first = QDir(m_player->Folder()).filePath("Doppelt.qlm");
    const QByteArray before = ReadAll(first);
    const auto second = Upload("Doppelt", m_clip, "video/mp4");
    QCOMPARE(second.Status, 201);
    QCOMPARE(second.Json().value("file").toString(), QStringLiteral("Doppelt-2.qlm"));
    QCOMPARE(ReadAll(first), before);
}

void TestWebUpload::badUploadsLeaveNoMovie_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<QByteArray>>("headers");
    QTest::addColumn<int>("status");

    const QString target = "/api/movies?name=Schlecht";
    const QByteArray gifType = "Content-Type: image/gif";
    QTest::newRow("zip named as a GIF") << target << m_zip << QList { Password, gifType } << 422;
    QTest::newRow("cut-off clip") << target << m_clip.left(m_clip.size() / 3)
                                  << QList { Password, QByteArray("Content-Type: video/mp4") }
                                  << 422;
    QTest::newRow("empty") << target << QByteArray() << QList { Password, gifType } << 400;
    QTest::newRow("no name") << "/api/movies" << m_gif << QList { Password, gifType } << 400;
    QTest::newRow("name of two lines")
        << "/api/movies?name=a%0Ab" << m_gif << QList { Password, gifType } << 400;
    // Announced larger than the limit: refused before the body is read.
    QTest::newRow("too large") << target << QByteArray()
                               << QList { Password, gifType,
                                          "Content-Length: " + QByteArray::number(32 << 20 | 1) }
                               << 413;
    QTest::newRow("no password") << target << m_gif << QList { gifType } << 401;
    QTest::newRow("wrong password")
        << target << m_gif << QList { QByteArray("Authorization: Bearer sesam"), gifType } << 401;
    QTest::newRow("other site") << target << m_gif
                                << QList { Password, gifType,
                                           QByteArray("Origin: http://example.com") }
                                << 403;
    // Bodies that a page of another site could send without asking.
    for (const char *type : { "text/plain", "multipart/form-data; boundary=x",
                              "application/x-www-form-urlencoded", "application/json" })
        QTest::newRow(type) << target << m_gif
                            << QList { Password, QByteArray("Content-Type: ") + type } << 415;
}

void TestWebUpload::badUploadsLeaveNoMovie()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, body);
    QFETCH(QList<QByteArray>, headers);
    QFETCH(int, status);
    const QStringList before = MovieFiles();
    const auto reply = m_player->Http("POST", target, body, headers);
    QCOMPARE(reply.Status, status);
    QVERIFY2(!reply.Json().value("error").toString().isEmpty(), reply.Body.constData());
    QCOMPARE(MovieFiles(), before);
    // The remote goes on serving.
    QCOMPARE(m_player->Http("GET", "/api/state", {}, { Password }).Status, 200);
}

void TestWebUpload::uploadsAreRefusedBeforeTheirBody_data()
{
    QTest::addColumn<QList<QByteArray>>("headers");
    QTest::addColumn<int>("status");

    const QByteArray gifType = "Content-Type: image/gif";
    QTest::newRow("wrong password") << QList { QByteArray("Authorization: Bearer sesam"), gifType }
                                    << 401;
    QTest::newRow("no password") << QList { gifType } << 401;
    QTest::newRow("not a picture") << QList { Password, QByteArray("Content-Type: text/plain") }
                                   << 415;
    QTest::newRow("while another comes") << QList { Password, gifType } << 409;
}

void TestWebUpload::uploadsAreRefusedBeforeTheirBody()
{
    QFETCH(QList<QByteArray>, headers);
    QFETCH(int, status);
    // Another upload that has sent a part of its body so far.
    QTcpSocket other;
    if (status == 409) {
        other.connectToHost(QHostAddress::LocalHost, m_player->Port());
        QVERIFY(other.waitForConnected(10000));
        other.write("POST /api/movies?name=Halb HTTP/1.1\r\nHost: 127.0.0.1:"
                    + QByteArray::number(m_player->Port()) + "\r\n" + Password
                    + "\r\nContent-Type: image/gif\r\nContent-Length: 1000000\r\n\r\n"
                    + m_gif);
        QVERIFY(other.waitForBytesWritten(10000));
        // Answered as soon as the body is complete, so an answer to it would be wrong.
        QVERIFY(!other.waitForReadyRead(500));
    }
    // The body is announced and never sent: the answer cannot wait for it.
    const QStringList before = MovieFiles();
    const auto reply = m_player->Http("POST", "/api/movies?name=Ohne", {},
                                      headers + QList { QByteArray("Content-Length: 1000000") });
    QCOMPARE(reply.Status, status);
    QCOMPARE(MovieFiles(), before);
}

void TestWebUpload::uploadIsNotHeldInMemory()
{
    // Read into a file as it comes: the player does not grow by the size of the upload.
    const QByteArray noise = QByteArray(24 << 20, 'x');
    const qint64 peakBefore = m_player->PeakMemoryKiB();
    QVERIFY(peakBefore > 0);
    QCOMPARE(Upload("Rauschen", noise).Status, 422);
    const qint64 grownKiB = m_player->PeakMemoryKiB() - peakBefore;
    QVERIFY2(grownKiB < noise.size() / 1024 / 2, qPrintable(QString::number(grownKiB)));
}

QTEST_GUILESS_MAIN(TestWebUpload)
#include "TestWebUpload.moc"
