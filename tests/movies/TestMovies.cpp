/*
 * Checks the movie loader, the name, list and boost helpers, and playback. Each load replaces the
 * shared store (MovieFrameCount, MovieFrames, MovieDurations, MovieComment), and the tests read
 * that store back. Frames are numbered from 1, so slot 0 of MovieDurations belongs to no frame.
 * The playback tests write files into a temporary Config.MoviesDir and call PlayMovie, while
 * recorders collect the delivered frames, status lines and messages. init resets the config and
 * the abort and transition globals before every test, because PlayMovie reads and changes them.
 */
#include "HostileFiles.h"
#include "Recorders.h"

#include "config/ConfigRecord.h"
#include "display/Transitions.h"
#include "movies/MovieList.h"
#include "movies/PlayMovie.h"
#include "movies/modQLM.h"
#include "playback/PlaybackFlags.h"
#include "timing/FrameTimingReport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// One character per column of an 18-column row: as rowLines shows, '0' is dark and any other
// character is lit.
const QByteArray AllDark(18, '0');
const QByteArray AllLit(18, '1');

// Eight rows, the given ones first, the rest dark, each ended by lineEnd.
QByteArray Frame(int ms, QList<QByteArray> rows, const QByteArray &lineEnd = "\n")
{
    // Pads with dark rows up to eight and never trims, so Frame(40, { AllLit }) gives "@40", one
    // lit row and seven dark ones.
    while (rows.size() < 8)
        rows.append(AllDark);
    // The "@ms" line starts a frame, and the rows after it belong to that frame.
    QByteArray text = '@' + QByteArray::number(ms) + lineEnd;
    for (const QByteArray &row : rows)
        text += row + lineEnd;
    return text;
}

// Writes a row as '1' and '0' per column, so rows can be compared as strings with readable failure
// output.
QString RowOf(const LedFrame &frame, int row)
{
    QString text;
    for (int column = 1; column <= LedFrame::Columns; ++column)
        text += frame.IsLit(column, row) ? u'1' : u'0';
    return text;
}

// True only when the file opened and every byte was written.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Registers itself as the movie-info sink while it exists. The destructor unregisters it, so a
// later test never reaches a destroyed recorder.
class MovieInfoRecorder : public MovieInfoSink
{
public:
    MovieInfoRecorder() { SetMovieInfoSink(this); }
    ~MovieInfoRecorder() override { SetMovieInfoSink(nullptr); }
    void ShowMovieInfo(const QString &text) override { Shown.append(text); }
    QStringList Shown;
};

} // namespace

class TestMovies : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. AbortItem and TransitionPending are left set by some plays, and stale
    // values would stop or change the next test's playback.
    void init()
    {
        SetDefaultConfigWithSimulation();
        AbortItem = false;
        TransitionPending = false;
        TransitionType = 0;
    }

    void lineEndsLoadAlike()
    {
        // The body uses LF only. Each variant swaps every LF for CR LF, for CR alone, or for extra
        // blank lines, and all must load the same frames, durations and comment.
        const QByteArray body = "# name = Test\n" + Frame(40, { AllLit, "010101010101010101" })
            + Frame(60, { AllDark, AllLit });
        QVERIFY(LoadMovieData(body));
        const std::vector<qint32> durations = MovieDurations;
        const LedFrame first = MovieFrames[1];
        const LedFrame second = MovieFrames[2];
        for (const char *lineEnd : { "\r\n", "\r", "\n\n\r\n" }) {
            QByteArray other = body;
            other.replace("\n", lineEnd);
            QVERIFY(LoadMovieData(other));
            QCOMPARE(MovieFrameCount, 2);
            QCOMPARE(MovieDurations, durations);
            QVERIFY(MovieFrames[1] == first);
            QVERIFY(MovieFrames[2] == second);
            // The comment keeps the blank after '#', loses the '#', and each line ends in CR LF
            // whatever the file used.
            QCOMPARE(MovieComment, QStringLiteral(" name = Test\r\n"));
        }
        // Proves row 2 really came from the text, so the equality checks above did not compare two
        // empty frames.
        QCOMPARE(RowOf(first, 2), QStringLiteral("010101010101010101"));
    }

    void rowLines_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("expected"); // rows 1..8
        const QString dark(18, u'0');
        // As the cases show, columns past a row line's end stay lit: "0000" darkens columns 1 to 4
        // and leaves 5 to 18 lit.
        QTest::newRow("four ones light the whole row")
            << QByteArray("1111\n") << QStringList { QString(18, u'1') };
        QTest::newRow("four zeros darken only their columns")
            << QByteArray("0000\n") << QStringList { QStringLiteral("000011111111111111") };
        QTest::newRow("any other character lights")
            << QByteArray("0x0 0#0.000000000000000\n")
            << QStringList { QStringLiteral("010101010000000000") };
        QTest::newRow("characters after 18 are ignored")
            << QByteArray("00000000000000000011111\n") << QStringList { dark };
        // Seven dark rows, then row 8 lit by the ninth line, which overwrites it.
        QStringList nine(7, dark);
        nine.append(QString(18, u'1'));
        QTest::newRow("a ninth row replaces row 8")
            << QByteArray(QByteArray(AllDark + '\n').repeated(8) + AllLit + '\n') << nine;
        // "1" has no line end, so only the first, dark row exists, and row 2 stays at its dark
        // default.
        QTest::newRow("a last row without line end is lost")
            << QByteArray("000000000000000000\n1") << QStringList { dark, dark };
        QTest::newRow("other lines are ignored")
            << QByteArray("x111\n 111\n000000000000000000\n") << QStringList { dark, dark };
    }

    void rowLines()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, expected);
        // The "@10" line in front makes every case's lines part of one frame.
        QVERIFY(LoadMovieData("@10\n" + rows));
        QCOMPARE(MovieFrameCount, 1);
        // Only as many rows as the case lists are checked.
        for (int row = 1; row <= expected.size(); ++row)
            QCOMPARE(RowOf(MovieFrames[1], row), expected[row - 1]);
    }

    void displayTimes_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("ms");
        // Halves round to even (12.5 to 12, 13.5 to 14). Values beyond int are clamped to
        // 2147483647, and a missing number counts as 0.
        QTest::newRow("half down to even") << QByteArray("@12.5") << 12;
        QTest::newRow("half up to even") << QByteArray("@13.5") << 14;
        QTest::newRow("nothing") << QByteArray("@") << 0;
        QTest::newRow("blank and unit") << QByteArray("@ 250ms") << 250;
        QTest::newRow("negative") << QByteArray("@-40") << -40;
        QTest::newRow("huge is clamped") << QByteArray("@99999999999999") << 2147483647;
    }

    void displayTimes()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, ms);
        // A lit row follows so that a frame exists; its duration sits at index 1.
        QVERIFY(LoadMovieData(line + '\n' + AllLit + '\n'));
        QCOMPARE(MovieDurations.at(1), ms);
    }

    void storeEdgeCases()
    {
        // Rows before the first "@" belong to no frame; without "@" there are no frames.
        QVERIFY(LoadMovieData("#c1\n111\n#c2\n"));
        // The "111" row comes before any "@", so no frame exists. Both comment lines are still
        // collected, joined with CR LF.
        QCOMPARE(MovieFrameCount, 0);
        QCOMPARE(MovieComment, QStringLiteral("c1\r\nc2\r\n"));

        // Comments are Windows-1252 text.
        QVERIFY(LoadMovieData("#Gr\xfc\xdf\x80\n"));
        // The bytes are read as Windows-1252, where 0x80 is the euro sign.
        QCOMPARE(MovieComment, QStringLiteral("Grüß€\r\n"));

        // A frame with fewer rows than eight is dark below them, whatever was loaded before.
        QVERIFY(LoadMovieData(
            Frame(10, { AllLit, AllLit, AllLit, AllLit, AllLit, AllLit, AllLit, AllLit })));
        // The second load must reset rows it does not mention. Row 2 was lit by the previous load
        // and must now be dark.
        QVERIFY(LoadMovieData("@10\n" + AllLit + '\n'));
        QCOMPARE(RowOf(MovieFrames[1], 2), QString(18, u'0'));

        // An empty path keeps the store; a missing file fails and keeps it too.
        QVERIFY(LoadMovie(QString()));
        QCOMPARE(MovieFrameCount, 1);
        QString error;
        // A failed open returns false, fills the error and keeps the previously loaded single
        // frame.
        QVERIFY(!LoadMovie(QStringLiteral("/nonexistent/x.qlm"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(MovieFrameCount, 1);
    }

    void hostileFilesStayBounded()
    {
        // A comment line of a million characters, then a frame: the frame is intact.
        QByteArray text = '#' + QByteArray(1'000'000, 'x') + "\n@20\n" + AllLit + '\n';
        // The long comment line must not swallow the frame after it.
        QVERIFY(LoadMovieData(text));
        QCOMPARE(MovieFrameCount, 1);
        // The line is cut to MaxMovieLineLength - 1 characters, and CR LF is appended.
        QCOMPARE(MovieComment.size(), MaxMovieLineLength - 1 + 2);

        // Endless comments stop growing the comment.
        QVERIFY(LoadMovieData(QByteArray('#' + QByteArray(1000, 'c') + '\n').repeated(200)));
        // The comment stops growing once it passes MaxMovieCommentLength, so at most one more cut
        // line with its CR LF lies beyond it.
        QVERIFY(MovieComment.size() < MaxMovieCommentLength + MaxMovieLineLength + 2);

        // More frames than the cap: the rest is ignored.
        QVERIFY(LoadMovieData(QByteArray("@1\n").repeated(MaxMovieFrames + 10)));
        QCOMPARE(MovieFrameCount, MaxMovieFrames);
        // One duration slot more than frames, because slot 0 is unused.
        QCOMPARE(qsizetype(MovieDurations.size()), qsizetype(MaxMovieFrames) + 1);

        // Binary garbage loads as whatever lines it happens to hold.
        QByteArray garbage(256 * 1024, Qt::Uninitialized);
        // A linear congruential generator with a fixed seed gives the same bytes on every run.
        // Each byte takes the high 8 bits of the state.
        quint32 seed = 12345;
        for (char &byte : garbage) {
            seed = seed * 1103515245u + 12345u;
            byte = char(seed >> 24);
        }
        QVERIFY(LoadMovieData(garbage));
        // Only a successful load without a crash is required; the frame count depends on whatever
        // lines the bytes happen to form.
        QVERIFY(MovieFrameCount >= 0);
    }

    void onlyRegularFilesWithinTheCapAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "device";
        QTest::newRow("larger than the cap") << "huge";
    }
    void onlyRegularFilesWithinTheCapAreRead()
    {
        // Each would block in open() or be read forever (or into gigabytes of memory).
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("x.qlm"));
        // Builds the kind of path under test with the helpers from HostileFiles.h.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (kind == QLatin1String("fifo"))
            QVERIFY(MakeFifo(path));
        else if (kind == QLatin1String("device"))
            QVERIFY(LinkToEndlessDevice(path));
        else
            QVERIFY(MakeSparseFile(path, MaxMovieFileSize));
        // Load one known frame first, so the check afterwards shows that the failed load kept it.
        QVERIFY(LoadMovieData(Frame(10, { AllLit })));

        QString error;
        QVERIFY(!LoadMovie(path, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(MovieFrameCount, 1);
        // No name can be read from such a path either.
        QVERIFY(!GetMovieName(path));

        // PlayMovie resolves the bare file name under Config.MoviesDir. It reports Unreadable once
        // on the status line.
        Config.MoviesDir = folder.path();
        RecordingStatus status;
        QCOMPARE(PlayMovie(QStringLiteral("x.qlm"), 0, 1), MovieOutcome::Unreadable);
        QCOMPARE(status.Lines.size(), 1);
    }

    void movieNames_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("name"); // "<error>" when none can be read
        // An unnamed file falls back to the file name given as second argument, and an unended
        // name line gives no value at all. An empty name gives "[NO NAME]" after LF but an empty
        // string after CR LF.
        QTest::newRow("blanks, CR LF") << QByteArray("#name = Foo\r\n@1\r\n") << "Foo";
        QTest::newRow("no blanks, LF") << QByteArray("#name=Foo\n@1\n") << "Foo";
        QTest::newRow("nothing, LF") << QByteArray("#name=\n@1\n") << "[NO NAME]";
        QTest::newRow("nothing, CR LF") << QByteArray("#name=\r\n@1\r\n") << "";
        QTest::newRow("CR alone") << QByteArray("#name = Foo\r@1\r") << "Foo";
        QTest::newRow("first name has a colon")
            << QByteArray("#name: Foo\n#title = Bar\n") << "Bar";
        QTest::newRow("\"=\" in a comment above the name")
            << QByteArray("#size=18x8\n#name = Foo\n@1\n") << "Foo";
        QTest::newRow("case-sensitive") << QByteArray("#Name = Foo\n") << "film.qlm";
        QTest::newRow("no line end") << QByteArray("#name = Foo") << "<error>";
        QTest::newRow("beyond 200 bytes")
            << QByteArray(QByteArray(200, ' ') + "#name = Foo\n") << "film.qlm";
    }

    void movieNames()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, name);
        const std::optional<QString> read = MovieNameFromHead(head, QStringLiteral("film.qlm"));
        QCOMPARE(read.value_or(QStringLiteral("<error>")), name);
    }

    void movieListKeys_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("key"); // "<none>" without a key
        // The key is what follows the last '(' without the closing ')', so "a(b).qlm" yields
        // "b).qlm". Items without parentheses have no key.
        QTest::newRow("movie") << "Herz (herz.qlm)"
                               << "herz.qlm";
        QTest::newRow("built-in") << "Digitaluhr ([clock 1])"
                                  << "[clock 1]";
        QTest::newRow("file name with (") << "X (a(b).qlm)"
                                          << "b).qlm";
        QTest::newRow("separator") << QString(20, u'=') << "<none>";
        QTest::newRow("empty") << QString() << "<none>";
    }

    void movieListKeys()
    {
        QFETCH(QString, item);
        QFETCH(QString, key);
        QCOMPARE(MovieListKey(item).value_or(QStringLiteral("<none>")), key);
    }

    void panelsAndBoost()
    {
        // Scroll text gets its own panel, the generated displays get the duration panel, and files
        // and shuffle entries get the movie panel.
        QCOMPARE(PanelForKey(QStringLiteral("[scroll]")), EditorPanel::Scroll);
        for (const char *key : { "[vumeter]", "[spectrumanalyzer]", "[clock 1]", "[clock 2]" })
            QCOMPARE(PanelForKey(QLatin1String(key)), EditorPanel::Duration);
        for (const char *key : { "herz.qlm", "[shuffledir]", "[shuffleweb]" })
            QCOMPARE(PanelForKey(QLatin1String(key)), EditorPanel::Movie);

        // The values fit 1 - boost / 200: 100 gives 0.5 and -100 gives 2.0, and 250 gives -0.25,
        // which is below zero.
        QCOMPARE(BoostFactor(100), 0.5);
        QCOMPARE(BoostFactor(50), 0.75);
        QCOMPARE(BoostFactor(0), 1.0);
        QCOMPARE(BoostFactor(-50), 1.5);
        QCOMPARE(BoostFactor(-100), 2.0);
        QVERIFY(BoostFactor(250) < 0);
    }

    void movieList()
    {
        QTemporaryDir folder;
        Config.MoviesDir = folder.path();
        RecordingMessages messages;

        // With the folder still holding no files, the call yields this single message.
        MovieListItems();
        QCOMPARE(messages.Texts,
                 QStringList { QStringLiteral("Movies-Verzeichnis nicht gefunden!") });

        QVERIFY(WriteFile(folder.filePath("b.qlm"), "#name = Beta\n"));
        QVERIFY(WriteFile(folder.filePath("a.qlm"), "#no title here\n"));
        QVERIFY(WriteFile(folder.filePath("broken.qlm"), "#name = never ends"));
        QVERIFY(WriteFile(folder.filePath("notes.txt"), "#name = Text\n"));
        // A second call with files adds no message. notes.txt and broken.qlm, whose name line
        // never ends, are left out.
        const QStringList items = MovieListItems();
        QCOMPARE(messages.Texts.size(), 1);
        QCOMPARE(items.size(), 10);
        // The eight built-in items come first, then the files sorted by file name. a.qlm has no
        // name, so its file name stands in.
        QCOMPARE(items.mid(0, 8), BuiltInMovieListItems());
        QCOMPARE(items[8], QStringLiteral("a.qlm (a.qlm)"));
        QCOMPARE(items[9], QStringLiteral("Beta (b.qlm)"));
    }

    void playMovieDeliversRepetitions()
    {
        QTemporaryDir folder;
        Config.MoviesDir = folder.path();
        QVERIFY(WriteFile(folder.filePath("two.qlm"),
                          "#name = Two\n" + Frame(5, { AllLit }) + Frame(5, { AllDark, AllLit })));
        RecordingSimulation simulation;
        MovieInfoRecorder info;

        // Each repetition runs the entry's wipe (18 steps) before its first frame.
        TransitionType = 1;
        // TransitionType 1 delivers 18 wipe steps before each repetition's two frames, so 2 × (18
        // + 2) = 40. Index 18 is repetition 1's first frame, and index 39 is repetition 2's second
        // frame, with row 2 lit.
        QCOMPARE(PlayMovie(QStringLiteral("two.qlm"), 0, 2), MovieOutcome::Played);
        // The comment is shown once per PlayMovie call, not once per repetition.
        QCOMPARE(info.Shown, QStringList { QStringLiteral("name = Two\r\n") });
        QCOMPARE(simulation.Frames.size(), size_t(2 * (18 + 2)));
        QCOMPARE(RowOf(simulation.Frames[18], 1), QString(18, u'1'));
        QCOMPARE(RowOf(simulation.Frames[20 + 19], 2), QString(18, u'1'));
        QVERIFY(!TransitionPending);

        // No repetitions: loaded and shown, nothing delivered, no transition consumed.
        simulation.Frames.clear();
        TransitionPending = false;
        // A full path works as well. With zero repetitions the movie is still loaded and its
        // comment shown, so Shown grows to 2.
        QCOMPARE(PlayMovie(folder.filePath("two.qlm"), 0, 0), MovieOutcome::NothingToPlay);
        QVERIFY(simulation.Frames.empty());
        QVERIFY(!TransitionPending);
        QCOMPARE(info.Shown.size(), 2);

        // No frames: the transition stays armed for the next delivery.
        QVERIFY(WriteFile(folder.filePath("empty.qlm"), "#name = Empty\n"));
        // A movie without frames leaves TransitionPending set, so the next delivered frame still
        // gets the wipe.
        QCOMPARE(PlayMovie(QStringLiteral("empty.qlm"), 0, 3), MovieOutcome::NothingToPlay);
        QVERIFY(simulation.Frames.empty());
        QVERIFY(TransitionPending);
    }

    // A negative boost stretches every frame time: -100 plays at half speed.
    void boostStretchesTheFrameTimes()
    {
        QTemporaryDir folder;
        Config.MoviesDir = folder.path();
        // Four 30 ms frames take 120 ms. Boost -100 doubles that to 240 ms, and the 200 ms bound
        // tells the two apart.
        QVERIFY(WriteFile(folder.filePath("slow.qlm"), Frame(30, { AllLit }).repeated(4)));
        RecordingSimulation simulation;
        QElapsedTimer played;
        played.start();
        QCOMPARE(PlayMovie(QStringLiteral("slow.qlm"), -100, 1), MovieOutcome::Played);
        // 240 ms when stretched, 120 ms unboosted, 60 ms when the boost works backwards.
        QVERIFY2(played.elapsed() >= 200, qPrintable(QString::number(played.elapsed())));
        QCOMPARE(simulation.Frames.size(), size_t(4));
    }

    // Each repetition's wipe (18 steps, 270 ms) runs inside the delivery of its one frame, and
    // the frame's 100 ms run out during it: the next repetition follows at once. The frame
    // timing counts none of that as lateness.
    void transitionIsNoLateness()
    {
        QTemporaryDir folder;
        Config.MoviesDir = folder.path();
        QVERIFY(WriteFile(folder.filePath("blink.qlm"), Frame(100, { AllLit })));
        RecordingSimulation simulation;
        ResetFrameTiming();
        TransitionType = TransitionWipeLeftToRight;
        constexpr int Repetitions = 6;
        // One repetition delivers 18 wipe steps plus its single frame.
        constexpr size_t Deliveries = 18 + 1;
        // Started when the first repetition's frame is out, the timer finds the next one out
        // too: the frame is not shown for its 100 ms again after the transition.
        QObject timers;
        std::optional<size_t> deliveredWhenTimerFired;
        // The timer starts when repetition 1's frame is out. If the frame were held its full 100
        // ms after the wipe, the timer would fire after 80 ms, before repetition 2 finished.
        simulation.OnFrame = [&](const LedFrame &) {
            if (simulation.Frames.size() == Deliveries)
                QTimer::singleShot(80, &timers,
                                   [&] { deliveredWhenTimerFired = simulation.Frames.size(); });
        };
        QElapsedTimer played;
        played.start();
        QCOMPARE(PlayMovie(QStringLiteral("blink.qlm"), 0, Repetitions), MovieOutcome::Played);
        // Six wipes of 270 ms set the lower bound, 1620 ms.
        QVERIFY2(played.elapsed() >= Repetitions * 270,
                 qPrintable(QString::number(played.elapsed())));
        QCOMPARE(simulation.Frames.size(), Repetitions * Deliveries);
        QVERIFY(deliveredWhenTimerFired);
        QVERIFY2(*deliveredWhenTimerFired >= 2 * Deliveries,
                 qPrintable(QString::number(*deliveredWhenTimerFired)));

        // Every frame after the first was due while a transition ran, 170 ms before its end.
        // Each starts right after a transition, with no wait in between, so a busy machine
        // hardly ever makes one late for another reason; one such frame is let pass.
        const FrameStatistics &movie = ProducerFrameStatistics(FrameProducer::Movie);
        // Only the movie frames count in the timing statistics, one per repetition; the wipe steps
        // do not.
        QCOMPARE(movie.Frames(), quint64(Repetitions));
        QVERIFY2(movie.LateFrames() <= 1, qPrintable(FrameTimingReport().first()));
        QVERIFY2(movie.MedianMs() < 10, qPrintable(FrameTimingReport().first()));
    }

    void unreadableMovieIsReportedNotShownModally()
    {
        QTemporaryDir folder;
        Config.MoviesDir = folder.path();
        RecordingStatus status;
        RecordingMessages messages;
        RecordingSimulation simulation;
        QCOMPARE(PlayMovie(QStringLiteral("missing.qlm"), 0, 1), MovieOutcome::Unreadable);
        QCOMPARE(status.Lines.size(), 1);
        QVERIFY(status.Lines[0].contains(QStringLiteral("missing.qlm")));
        QVERIFY(messages.Texts.isEmpty());
        QVERIFY(simulation.Frames.empty());
    }

    void abortDuringWaitStopsBeforeNextFrame()
    {
        QTemporaryDir folder;
        Config.MoviesDir = folder.path();
        QByteArray movie;
        for (int i = 0; i < 50; ++i)
            movie += Frame(1000, { AllLit });
        QVERIFY(WriteFile(folder.filePath("long.qlm"), movie));
        RecordingSimulation simulation;
        // Raised while the first frame is being shown; the display is made dark by the stop.
        QTimer::singleShot(30, [] {
            AbortItem = true;
            CurrentFrame.Clear();
            OutputFrame(false, false);
        });
        QCOMPARE(PlayMovie(QStringLiteral("long.qlm"), 0, 100), MovieOutcome::Played);
        QCOMPARE(simulation.Frames.size(), size_t(2));
        QVERIFY(simulation.Frames.back() == LedFrame {});
    }

    void frameLongerThanATimerCanHoldIsWaitedInSteps()
    {
        // 999999999 ms slowed down to three times as long no longer fits a timer's int.
        QTemporaryDir folder;
        Config.MoviesDir = folder.path();
        // A 999999999 ms frame. With boost -200 its wait is longer than a single timer's int
        // interval holds.
        QVERIFY(WriteFile(folder.filePath("endless.qlm"), Frame(999'999'999, { AllLit })));
        RecordingSimulation simulation;
        // The test fails if any warning mentioning a timer appears, for example over an interval
        // out of range.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("[Tt]imer")));
        // The abort ends the long wait, so only the one frame is delivered.
        QTimer::singleShot(50, [] { AbortItem = true; });
        QCOMPARE(PlayMovie(QStringLiteral("endless.qlm"), -200, 1), MovieOutcome::Played);
        QCOMPARE(simulation.Frames.size(), size_t(1));
    }

    void nestedPlayOfShorterMovie()
    {
        QTemporaryDir folder;
        Config.MoviesDir = folder.path();
        QByteArray longMovie;
        for (int i = 0; i < 5; ++i)
            longMovie += Frame(20, { AllLit });
        QVERIFY(WriteFile(folder.filePath("long.qlm"), longMovie));
        QVERIFY(WriteFile(folder.filePath("short.qlm"), Frame(1, { AllDark, AllLit })));
        RecordingSimulation simulation;
        bool nested = false;
        // After the outer play's second frame, a zero timer starts a nested PlayMovie from inside
        // the outer one's wait. The nested play loads short.qlm into the shared store, and the
        // outer loop then finds only one frame and stops.
        simulation.OnFrame = [&](const LedFrame &) {
            if (!nested && simulation.Frames.size() == 2) {
                nested = true;
                QTimer::singleShot(0, [] { PlayMovie(QStringLiteral("short.qlm"), 0, 1); });
            }
        };
        QCOMPARE(PlayMovie(QStringLiteral("long.qlm"), 0, 1), MovieOutcome::Played);
        // Two outer frames, the nested one, then the outer play sees the shorter store and ends.
        QCOMPARE(simulation.Frames.size(), size_t(3));
        // The third delivery is short.qlm's frame, with row 2 lit.
        QCOMPARE(RowOf(simulation.Frames[2], 2), QString(18, u'1'));
    }
};

// No widgets are needed, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestMovies)
#include "TestMovies.moc"
