// The frame timing figures: the histogram's median, p99 and late count against tables of
// intervals, its bounds, the pacer's records and the per-producer report.
#include "log/DebugLog.h"
#include "timing/FrameTimingReport.h"
#include "timing/Pacing.h"

#include <QTest>

#include <vector>

class TestFrameTiming : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ResetFrameTiming(); }

    void table_data()
    {
        QTest::addColumn<std::vector<double>>("errors");
        QTest::addColumn<std::vector<double>>("lateness");
        QTest::addColumn<double>("median");
        QTest::addColumn<double>("p99");
        QTest::addColumn<quint64>("late");
        QTest::newRow("none") << std::vector<double> {} << std::vector<double> {} << 0.0 << 0.0
                              << quint64(0);
        QTest::newRow("one") << std::vector<double> { 0.25 } << std::vector<double> { 0.0 } << 0.25
                             << 0.25 << quint64(0);
        // Sizes count, signs do not; ranks as the benchmarks take them (index fraction * n).
        QTest::newRow("signs") << std::vector<double> { -0.03, 0.01, -0.02, 0.04 }
                               << std::vector<double> { 1.0, 1.01, -5.0, 2.0 } << 0.03 << 0.04
                               << quint64(2);
        std::vector<double> hundred(99, 0.01);
        hundred.push_back(7.5);
        QTest::newRow("one outlier in 100")
            << hundred << std::vector<double> {} << 0.01 << 7.5 << quint64(0);
        std::vector<double> twoHundred(197, 0.02);
        twoHundred.insert(twoHundred.end(), { 3.0, 4.0, 5.0 });
        QTest::newRow("three outliers in 200")
            << twoHundred << std::vector<double> {} << 0.02 << 4.0 << quint64(0);
        // Beyond the histogram: one overflow bucket, reported as its bound.
        QTest::newRow("overflow") << std::vector<double> { 0.5, 250.0, 1e9 }
                                  << std::vector<double> { 1e9 } << 100.0 << 100.0 << quint64(1);
    }
    void table()
    {
        QFETCH(std::vector<double>, errors);
        QFETCH(std::vector<double>, lateness);
        FrameStatistics statistics;
        for (const double error : errors)
            statistics.AddInterval(error);
        for (const double late : lateness)
            statistics.AddFrame(late);
        QCOMPARE(statistics.Intervals(), quint64(errors.size()));
        QCOMPARE(statistics.Frames(), quint64(lateness.size()));
        QTEST(statistics.LateFrames(), "late");
        QTEST(statistics.MedianMs(), "median");
        QTEST(statistics.P99Ms(), "p99");
    }

    // Memory stays the same however many frames are counted.
    void sizeIsFixed()
    {
        QVERIFY(sizeof(FrameStatistics) < 64 * 1024);
        FrameStatistics statistics;
        for (int i = 0; i < 200000; ++i)
            statistics.AddInterval((i % 1000) * 0.01);
        QCOMPARE(statistics.Intervals(), quint64(200000));
        QCOMPARE(statistics.MedianMs(), 5.0);
    }

    // A pacer with a producer counts every frame and every interval after the first; one
    // frame started well after its planned time is late, and its interval error shows it.
    void pacerRecordsItsProducer()
    {
        FramePacer pacer(FrameProducer::Clock);
        pacer.BeginFrame();
        pacer.WaitFrameEnd(5);
        pacer.BeginFrame();
        pacer.WaitFrameEnd(5);
        PreciseSleepUntil(NowMs() + 4);
        pacer.BeginFrame();
        const FrameStatistics &clock = ProducerFrameStatistics(FrameProducer::Clock);
        QCOMPARE(clock.Frames(), quint64(3));
        QCOMPARE(clock.Intervals(), quint64(2));
        // Lower bounds only: a busy machine may make any frame later. The third frame starts at
        // least 4 ms late; a second frame late by up to half a frame (2.5 ms) shortens the
        // interval between them by as much, so its error is at least 1.5 ms.
        QVERIFY(clock.LateFrames() >= 1);
        QVERIFY(clock.P99Ms() >= 1.5);
        QCOMPARE(ProducerFrameStatistics(FrameProducer::Movie).Frames(), quint64(0));
        FramePacer untimed;
        untimed.BeginFrame();
        QCOMPARE(clock.Frames(), quint64(3));
    }

    // A transition runs inside the delivery of the frame it leads to. When it outlasts that
    // frame's time, the frame shows only for the rest of its delivery (here 3 ms after the
    // transition, as the delivery of its picture and the events that waited take), and the next
    // frame gets its full time from its own start: it is neither shortened nor counted late.
    void transitionOutlastingItsFrame_data()
    {
        QTest::addColumn<double>("frameMs");
        QTest::addColumn<double>("transitionMs");
        QTest::newRow("more than half a frame") << 20.0 << 60.0;
        QTest::newRow("less than half a frame") << 50.0 << 70.0;
    }
    void transitionOutlastingItsFrame()
    {
        QFETCH(double, frameMs);
        QFETCH(double, transitionMs);
        constexpr double DeliveryMs = 3;
        // Every other frame carries a transition, as a two-frame movie played again and again
        // does.
        constexpr int Transitions = 5;
        const FrameStatistics &audio = ProducerFrameStatistics(FrameProducer::Audio);
        quint64 lateAfterTransitions = 0;
        FramePacer pacer(FrameProducer::Audio);
        for (int i = 0; i < Transitions; ++i) {
            pacer.BeginFrame();
            {
                const TransitionMark mark;
                PreciseSleepUntil(NowMs() + transitionMs);
            }
            PreciseSleepUntil(NowMs() + DeliveryMs);
            const double delivered = NowMs();
            pacer.WaitFrameEnd(frameMs);
            const quint64 late = audio.LateFrames();
            pacer.BeginFrame();
            lateAfterTransitions += audio.LateFrames() - late;
            pacer.WaitFrameEnd(frameMs);
            QVERIFY2(NowMs() - delivered >= frameMs,
                     qPrintable(QStringLiteral("%1 ms").arg(NowMs() - delivered)));
        }
        pacer.BeginFrame();
        QCOMPARE(audio.Frames(), quint64(2 * Transitions + 1));
        // The frames after the transitions start right after a wait of no time, so a busy
        // machine hardly ever makes one late; one is let pass. The others follow real waits,
        // which a busy machine may overrun.
        QVERIFY2(lateAfterTransitions <= 1, qPrintable(FrameTimingReport()[3]));

        // Lateness after the transition's frame still counts.
        const quint64 late = audio.LateFrames();
        {
            const TransitionMark mark;
            PreciseSleepUntil(NowMs() + transitionMs);
        }
        pacer.WaitFrameEnd(frameMs);
        PreciseSleepUntil(NowMs() + 5);
        pacer.BeginFrame();
        QVERIFY(audio.LateFrames() > late);
    }

    // A frame planned inside a transition for another reason, with no wait in between, is
    // measured from the transition's end.
    void frameWithoutWaitMeasuredFromTransitionEnd()
    {
        FramePacer pacer(FrameProducer::Audio);
        pacer.BeginFrame();
        pacer.SkipFrameEnd(10);
        {
            const TransitionMark mark;
            PreciseSleepUntil(NowMs() + 40);
        }
        pacer.BeginFrame();
        const FrameStatistics &audio = ProducerFrameStatistics(FrameProducer::Audio);
        QCOMPARE(audio.Frames(), quint64(2));
        QCOMPARE(audio.LateFrames(), quint64(0));
    }

    void reportHasOneLinePerProducer()
    {
        RecordFrameTiming(FrameProducer::Movie, 0.2, {});
        RecordFrameTiming(FrameProducer::Movie, 3.0, 0.12);
        RecordFrameTiming(FrameProducer::UdpInput, 0.1, 250.0);
        RecordDroppedUdpFrames(3);
        RecordDroppedUdpFrames(4);
        QCOMPARE(FrameTimingReport(),
                 QStringList({
                     "movie: 2 frames, 1 late, interval error median 0.12 ms, p99 0.12 ms",
                     "scroll text: 0 frames, 0 late, interval error median 0.00 ms, p99 0.00 ms",
                     "clock: 0 frames, 0 late, interval error median 0.00 ms, p99 0.00 ms",
                     "audio: 0 frames, 0 late, interval error median 0.00 ms, p99 0.00 ms",
                     "UDP input: 1 frames, 0 late, interval error median >100 ms, p99 >100 ms",
                     "UDP input dropped: 7 superseded frames",
                 }));
    }
};

QTEST_GUILESS_MAIN(TestFrameTiming)
#include "TestFrameTiming.moc"
