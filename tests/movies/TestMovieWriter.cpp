// Recording frames into a movie: display times from arrival times, the length limit, and new
// files only. Each recording is read back with the movie loader.

#include "Recorders.h"

#include "movies/MovieList.h"
#include "movies/MovieWriter.h"
#include "movies/modQLM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestMovieWriter : public QObject
{
    Q_OBJECT

private slots:
    void displayTimesAddUpToTheRecordedTime_data();
    void displayTimesAddUpToTheRecordedTime();
    void neverReplacesAFile();
};

void TestMovieWriter::displayTimesAddUpToTheRecordedTime_data()
{
    QTest::addColumn<double>("limitMs");
    QTest::addColumn<QList<double>>("arrivals"); // frame i lights (i + 1, 1)
    QTest::addColumn<double>("finishMs");
    QTest::addColumn<QList<qint32>>("durations");

    // Each time alone would round to 10; the carried error makes every other one 11, so the
    // movie lasts the 42 ms that were recorded.
    QTest::newRow("fractions carried") << 0.0 << QList<double> { 1000, 1010.4, 1020.8, 1031.2 }
                                       << 1041.6 << QList<qint32> { 10, 11, 10, 11 };
    QTest::newRow("halves") << 0.0 << QList<double> { 0, 2.5, 5 } << 7.5
                            << QList<qint32> { 3, 2, 3 };
    QTest::newRow("two frames at once")
        << 0.0 << QList<double> { 0, 0.2, 0.4 } << 20.0 << QList<qint32> { 0, 0, 20 };
    QTest::newRow("limit cuts the frame shown then, later frames are left out")
        << 25.0 << QList<double> { 100, 110, 120, 130, 140 } << 500.0
        << QList<qint32> { 10, 10, 5 };
    QTest::newRow("limit reached after the last frame")
        << 25.0 << QList<double> { 100, 110 } << 500.0 << QList<qint32> { 10, 15 };
}

void TestMovieWriter::displayTimesAddUpToTheRecordedTime()
{
    QFETCH(double, limitMs);
    QFETCH(QList<double>, arrivals);
    QFETCH(double, finishMs);
    QFETCH(QList<qint32>, durations);
    QTemporaryDir dir;
    MovieRecording recording(limitMs);
    QString error;
    QVERIFY(recording.Start(dir.path(), "Film", "Mein Film", &error));
    for (int i = 0; i < arrivals.size(); ++i)
        recording.AddFrame(OnePixel(i + 1, 1), arrivals[i]);
    QVERIFY(recording.Finish(finishMs, &error));
    QVERIFY(!recording.IsRecording());

    QCOMPARE(recording.FilePath(), dir.filePath("Film.qlm"));
    QVERIFY(LoadMovie(dir.filePath("Film.qlm"), &error));
    QCOMPARE(GetMovieName(dir.filePath("Film.qlm")).value_or("<none>"),
             QStringLiteral("Mein Film"));
    QCOMPARE(MovieFrameCount, durations.size());
    for (int f = 1; f <= MovieFrameCount; ++f) {
        QCOMPARE(FrameRows(MovieFrames[f]), FrameRows(OnePixel(f, 1)));
        QCOMPARE(MovieDurations[size_t(f)], durations[f - 1]);
    }
}

void TestMovieWriter::neverReplacesAFile()
{
    QTemporaryDir dir;
    QFile existing(dir.filePath("Film.qlm"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("# name = alt\r\n");
    existing.close();

    QStringList made;
    for (int i = 0; i < 2; ++i) {
        MovieRecording recording;
        QString error;
        QVERIFY(recording.Start(dir.path(), "Film", "neu", &error));
        recording.AddFrame(LedFrame {}, 0);
        QVERIFY(recording.Finish(10, &error));
        made << QFileInfo(recording.FilePath()).fileName();
    }
    QCOMPARE(made, QStringList({ "Film-2.qlm", "Film-3.qlm" }));
    // Each can be chosen in the movie list, whose items end in "(file)".
    for (const QString &file : made)
        QCOMPARE(MovieListKey(QStringLiteral("neu (%1)").arg(file)), file);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("# name = alt\r\n"));

    // A folder that cannot hold files: no movie, and the reason names the file.
    MovieRecording recording;
    QString error;
    QVERIFY(!recording.Start(dir.filePath("Film.qlm"), "Film", "neu", &error));
    QVERIFY2(error.contains("Film.qlm/Film.qlm"), qPrintable(error));
    QVERIFY(!recording.IsRecording());
}

QTEST_GUILESS_MAIN(TestMovieWriter)
#include "TestMovieWriter.moc"
