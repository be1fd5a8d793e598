/*
 * Checks the VU meter and spectrum analyser generators against exact 8×18 frames, using an
 * injected audio link for the levels, bands and sound flag and a recording simulation for whole
 * playback runs. The pixel tests call ShowVuMeter or ShowSpectrum directly and read CurrentFrame
 * or SpectrumLevels. The playback tests run PlayEntry and end the item from the OnFrame callback
 * by setting AbortItem. init restores the default configuration and clears SpectrumLevels before
 * each test, because spectrum smoothing carries each column's level over from the previous frame.
 */
#include "InjectedAudioLink.h"
#include "Recorders.h"

#include "display/Transitions.h"
#include "display/modQuarnoleds.h"
#include "generators/AudioDisplays.h"
#include "playback/PlaybackFlags.h"
#include "playback/modMain.h"
#include "timing/Pacing.h"

#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// A display row with all 18 pixels dark. Frames are compared as 8 such rows, top row first.
const QString Dark = QStringLiteral("..................");

QList<int> Levels()
{
    // Copies the column levels into a QList so QCOMPARE can print both sides when they differ.
    return QList<int>(SpectrumLevels.begin(), SpectrumLevels.end());
}

QStringList SpectrumFrame()
{
    // Clearing first makes the returned rows hold only what the spectrum drew in this call.
    CurrentFrame.Clear();
    ShowSpectrum(0);
    return FrameRows(CurrentFrame);
}

// A spectrum of 108 bands with Stretch 1.0 puts bands 0..5 into the first column.
std::vector<quint8> FirstColumnBands(int level)
{
    // With 108 bands and 18 columns, each column takes 6 bands at Stretch 1.0. The level is split
    // over bands 0..5 at up to 255 each. For example, 600 gives 255, 255 and 90, and 1530 fills
    // all six with 255. Any level above 1530 is cut to 1530.
    std::vector<quint8> bands(108, 0);
    for (int k = 0; k < 6 && level > 0; ++k) {
        bands[size_t(k)] = quint8(std::min(level, 255));
        level -= bands[size_t(k)];
    }
    return bands;
}

// Media players that answer at once what the test sets; asked while they live.
class AnsweringMediaPlayers : public MediaPlayers
{
public:
    // Registers itself as the media player source for as long as it exists. The destructor removes
    // it, so the object must outlive the PlayEntry call that asks it.
    explicit AnsweringMediaPlayers(std::optional<bool> answer) : m_answer(answer)
    {
        SetMediaPlayers(this);
    }
    ~AnsweringMediaPlayers() override { SetMediaPlayers(nullptr); }

    void Ask() override { }
    // Always answered, so the audio check never has to wait for this source.
    bool Answered() const override { return true; }
    std::optional<bool> Playing() const override { return m_answer; }

private:
    std::optional<bool> m_answer;
};

} // namespace

// Lets std::optional<bool> be used as a QTest data column in audioCheck_data.
Q_DECLARE_METATYPE(std::optional<bool>)

class TestAudioDisplays : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetDefaultConfigWithSimulation();
        SpectrumLevels.fill(0);
        CurrentFrame.Clear();
        // These flags end or redirect playback. A value left over from an earlier test would stop
        // PlayEntry early.
        StopPlaylist = AbortItem = NextRequested = NextMovieRequested = StopEntry = false;
        TransitionPending = false;
    }

    void vuMeterFrames_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QStringList>("rows");
        // clang-format off
        QTest::newRow("left 14000, right 10000") << 14000 << 10000 << QStringList {
            "X.................",
            "X...XXXXXXX.......",
            "X...XXXXXXX.......",
            "XXX...............",
            "XX................",
            "X.X.XXXXX.........",
            "XX..XXXXX.........",
            "X.X...............",
        };
        // 1999 / 2000 truncates to 0 pixels, while 2000 / 2000 gives exactly 1.
        QTest::newRow("1999 lights nothing, 2000 one pixel") << 1999 << 2000 << QStringList {
            "X.................",
            "X.................",
            "X.................",
            "XXX...............",
            "XX................",
            "X.X.X.............",
            "XX..X.............",
            "X.X...............",
        };
        // 30000 / 2000 would be 15 pixels, but the bar is capped at its 14 columns (4..17).
        QTest::newRow("30000 fills the bar, a negative level counts as 0")
            << 30000 << -5 << QStringList {
            "X.................",
            "X...XXXXXXXXXXXXXX",
            "X...XXXXXXXXXXXXXX",
            "XXX...............",
            "XX................",
            "X.X...............",
            "XX................",
            "X.X...............",
        };
        QTest::newRow("silence: the marks only") << 0 << 0 << QStringList {
            "X.................",
            "X.................",
            "X.................",
            "XXX...............",
            "XX................",
            "X.X...............",
            "XX................",
            "X.X...............",
        };
        // clang-format on
    }

    void vuMeterFrames()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QStringList, rows);
        InjectedAudioLink link;
        // The levels pass through qint16, so 30000 and -5 arrive unchanged.
        link.Levels = { qint16(left), qint16(right) };
        // Both calls are made before comparing. The expected rows hold both bars.
        ShowVuMeter(0);
        ShowVuMeter(1);
        QCOMPARE(FrameRows(CurrentFrame), rows);
    }

    void vuMeterWithoutLinkShowsMarks()
    {
        // No link (the sound server was missing at start-up): level 0, marks only.
        ShowVuMeter(0);
        // No InjectedAudioLink exists in this test, so the generator runs without any link.
        ShowVuMeter(1);
        QCOMPARE(FrameRows(CurrentFrame)[1], QStringLiteral("X................."));
        QCOMPARE(FrameRows(CurrentFrame)[5], QStringLiteral("X.X..............."));
    }

    void firstColumnRoundsHalfToEven_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("height");
        // A column's height is its level divided by 1000, with halves rounded to even. So 500
        // gives 0, 501 gives 1, 1500 gives 2, and 1530 (1.53) gives 2.
        QTest::newRow("500 is 0.5: even 0") << 500 << 0;
        QTest::newRow("501") << 501 << 1;
        QTest::newRow("1500 is 1.5: even 2") << 1500 << 2;
        QTest::newRow("1530") << 1530 << 2;
    }

    void firstColumnRoundsHalfToEven()
    {
        QFETCH(int, level);
        QFETCH(int, height);
        InjectedAudioLink link;
        // Stretch is given in tenths, so 10 means 1.0, where bands 0..5 fall into column 0.
        Config.Stretch = 10;
        link.Bands = FirstColumnBands(level);
        const QStringList rows = SpectrumFrame();
        // The default reaction applies no smoothing, so column 0's level is the exact sum of its
        // bands.
        QCOMPARE(SpectrumLevels[0], level);
        QStringList expected(8, Dark);
        // Row 7 is the bottom row, so a height of h lights rows 7 down to 8-h in column 0.
        for (int y = 1; y <= height; ++y)
            expected[8 - y] = QStringLiteral("X.................");
        QCOMPARE(rows, expected);
    }

    void bandsOntoColumns_data()
    {
        QTest::addColumn<int>("stretch");
        QTest::addColumn<QList<int>>("bandsPerColumn");
        // 100 bands of value 1, so each column's level counts its bands.
        QTest::newRow("1.5: bands 0..66 spread, the rest to the last column")
            << 15 << QList<int> { 4, 4, 4, 3, 4, 4, 3, 4, 4, 4, 3, 4, 4, 3, 4, 4, 3, 37 };
        QTest::newRow("1.0: evenly")
            << 10 << QList<int> { 6, 6, 5, 6, 5, 6, 5, 6, 5, 6, 6, 5, 6, 5, 6, 5, 6, 5 };
        // At 2.0, 48 bands are spread over 17 columns and the last column collects the other 52.
        QTest::newRow("2.0: the lower half spread")
            << 20 << QList<int> { 3, 3, 3, 3, 2, 3, 3, 3, 2, 3, 3, 3, 3, 2, 3, 3, 3, 52 };
    }

    void bandsOntoColumns()
    {
        QFETCH(int, stretch);
        QFETCH(QList<int>, bandsPerColumn);
        InjectedAudioLink link;
        Config.Stretch = stretch;
        link.Bands.assign(100, 1);
        ShowSpectrum(0);
        QCOMPARE(Levels(), bandsPerColumn);
    }

    void reaction()
    {
        InjectedAudioLink link;
        link.Bands.assign(576, 40);
        // Reaction 100: the bars follow at once and stand still while the sums do.
        const QStringList first = SpectrumFrame();
        // 576 bands of 40 must light something. A dark frame would make the comparison below
        // meaningless.
        QVERIFY(first != QStringList(8, Dark));
        QCOMPARE(SpectrumFrame(), first);

        // Reaction 0, sudden silence: every column keeps 10/11 of its level per frame.
        Config.Reaction = 0;
        // Each frame divides by 11 after multiplying by 10, truncating the result. So 1100 becomes
        // 1000, then 909 (909.09), then 826 (826.36).
        SpectrumLevels.fill(1100);
        link.Bands.assign(576, 0);
        ShowSpectrum(0);
        QCOMPARE(Levels(), QList<int>(18, 1000));
        ShowSpectrum(0);
        QCOMPARE(Levels(), QList<int>(18, 909));
        // No bands at all is silence, too.
        link.Bands.clear();
        ShowSpectrum(0);
        QCOMPARE(Levels(), QList<int>(18, 826));

        // Without smoothing, no bands give a dark frame.
        Config.Reaction = 100;
        // With Reaction back at 100 the old levels no longer carry over, so the empty band list
        // gives a fully dark frame at once.
        QCOMPARE(SpectrumFrame(), QStringList(8, Dark));
    }

    void settingsOutsideTheirRange()
    {
        // Hand-edited settings must not crash the generator: a reaction above 100 would make
        // the smoothing divisor 0, a negative stretch a negative column.
        InjectedAudioLink link;
        link.Bands.assign(100, 200);
        Config.Reaction = 120;
        Config.Stretch = -15;
        ShowSpectrum(0);
        // The generator does not crash on these values. All 100 bands of 200 end up in column 0,
        // and the level is taken without smoothing.
        QCOMPARE(SpectrumLevels[0], 100 * 200);
        QCOMPARE(SpectrumFrame()[7], QStringLiteral("X................."));
    }

    void audioCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<bool>>("mediaPlayer");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("plays");
        // Music plays when a media player says so or when the captured output carries sound:
        // a paused player (a browser tab) does not hide the sound of another one.
        const std::optional<bool> none;
        const std::optional<bool> paused(false);
        const std::optional<bool> playing(true);
        // The expected result is that the entry plays when the player reports playing or when the
        // link reports sound. Only "no player or paused, with silence" gives false.
        QTest::newRow("no media player, sound") << "[vumeter]" << none << true << true;
        QTest::newRow("no media player, silence") << "[vumeter]" << none << false << false;
        QTest::newRow("player paused, sound") << "[spectrumanalyzer]" << paused << true << true;
        QTest::newRow("player paused, silence") << "[vumeter]" << paused << false << false;
        QTest::newRow("player playing, sound") << "[vumeter]" << playing << true << true;
        QTest::newRow("player playing, silence")
            << "[spectrumanalyzer]" << playing << false << true;
    }

    void audioCheck()
    {
        QFETCH(QString, name);
        QFETCH(std::optional<bool>, mediaPlayer);
        QFETCH(bool, sound);
        QFETCH(bool, plays);
        RecordingSimulation simulation;
        InjectedAudioLink link;
        link.Sound = sound;
        link.Levels = { 30000, 30000 };
        link.Bands.assign(576, 255);
        // Constructed after the link and before PlayEntry, so the audio check sees this answer.
        const AnsweringMediaPlayers players(mediaPlayer);
        // Ends the item after its first frame, so a played entry records exactly one frame.
        simulation.OnFrame = [](const LedFrame &) { AbortItem = true; };

        QCOMPARE(PlayEntry(name, QStringLiteral("10"), 1, 0, TransitionNone), plays);
        QCOMPARE(simulation.Frames.size(), size_t(plays ? 1 : 0));
        // Nothing shown: the transition waits for the next entry's first frame.
        QCOMPARE(TransitionPending, !plays);
        // Row 6 columns 4..17 are the lower VU bar at 30000, and also a full spectrum row with
        // every band at 255. So both entry names fill the same 14 pixels.
        if (plays) // a full frame either way: full VU bars or full spectrum bars
            QCOMPARE(FrameRows(simulation.Frames[0])[6].right(14),
                     QStringLiteral("XXXXXXXXXXXXXX"));
    }

    void audioCheckWaitsForTheFirstAnalysis()
    {
        // Right after start-up no analysis has arrived yet: the check waits for one, serving
        // events meanwhile, instead of taking the missing analysis for silence.
        RecordingSimulation simulation;
        InjectedAudioLink link;
        // A link that is not Fresh stands for an analysis that has not arrived yet.
        link.Fresh = false;
        QTimer arrival;
        arrival.setSingleShot(true);
        QObject::connect(&arrival, &QTimer::timeout, [&link] {
            link.Fresh = true;
            link.Sound = true;
        });
        // The zero-delay timer can only fire if PlayEntry serves events while it waits. Without
        // that, the entry would see no sound and return false.
        arrival.start(0);
        simulation.OnFrame = [](const LedFrame &) { AbortItem = true; };

        QVERIFY(PlayEntry(QStringLiteral("[spectrumanalyzer]"), QStringLiteral("10"), 1, 0,
                          TransitionNone));
        QCOMPARE(simulation.Frames.size(), size_t(1));
    }

    void periodFollowsSamplingRate()
    {
        RecordingSimulation simulation;
        InjectedAudioLink link;
        link.Sound = true;
        // The test takes 150 ms per frame at this setting. Three frames span two periods, and the
        // 1 ms slack allows for timer rounding.
        Config.SamplingRate = 100; // 150 ms per frame
        std::vector<double> times;
        simulation.OnFrame = [&](const LedFrame &) {
            times.push_back(NowMs());
            // Ends the item on the third frame, so exactly three timestamps are recorded.
            AbortItem = times.size() == 3;
        };
        QVERIFY(PlayEntry(QStringLiteral("[vumeter]"), QStringLiteral("10"), 1, 0, TransitionNone));
        QCOMPARE(times.size(), size_t(3));
        QVERIFY2(times[2] - times[0] >= 2 * 150 - 1,
                 qPrintable(QString::number(times[2] - times[0])));
    }
};

// A core application is enough here, and it supplies the event loop that the QTimer in
// audioCheckWaitsForTheFirstAnalysis needs.
QTEST_GUILESS_MAIN(TestAudioDisplays)
#include "TestAudioDisplays.moc"
