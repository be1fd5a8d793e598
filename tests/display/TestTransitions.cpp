/*
 * Checks the transitions that OutputFrame plays when TransitionPending is set: the steps between
 * LastFrame and the new picture, how long they are held at least, and the kind chosen for the
 * random, none and unknown types. Play first shows the starting picture directly so it becomes
 * LastFrame, then drops that recording, arms the transition and times the second OutputFrame call.
 * The recorded frames are therefore exactly the transition's steps followed by the target. init
 * resets the random source, so only tests that script it get fixed draws.
 */
#include "Recorders.h"
#include "config/ConfigRecord.h"
#include "display/Transitions.h"
#include "display/modQuarnoleds.h"
#include "util/Rnd.h"

#include <QElapsedTimer>
#include <QTest>

using ColumnSteps = QList<QList<int>>;
// Registers the nested list so QTest can hold it in a data column.
Q_DECLARE_METATYPE(ColumnSteps)

class TestTransitions : public QObject
{
    Q_OBJECT

    RecordingSimulation simulation;

    // Arms a transition from `from` to `to` and delivers the target as a producer would.
    // Returns how long the delivery took, in milliseconds.
    qint64 Play(quint8 type, const LedFrame &from, const LedFrame &to)
    {
        // Shown without a transition so that `from` becomes LastFrame, the picture the steps start
        // from.
        CurrentFrame = from;
        OutputFrame(false, false);
        // Drops the starting picture so that only the transition's frames are counted.
        simulation.Frames.clear();
        TransitionType = type;
        TransitionPending = true;
        CurrentFrame = to;
        // Only the delivery that plays the transition is timed. The checks on its duration rely on
        // OutputFrame returning only after the last step.
        QElapsedTimer delivery;
        delivery.start();
        OutputFrame(false, false);
        return delivery.elapsed();
    }

private slots:
    void init()
    {
        SetDefaultConfigWithSimulation();
        TransitionPending = false;
        simulation.Frames.clear();
        SetRndSource({});
    }

    void columnTransitions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<ColumnSteps>("steps");
        QTest::addColumn<int>("stepMs");
        ColumnSteps wipeRight, wipeLeft, close, open;
        // The wipes light one column per step: left to right starts at column 1, right to left at
        // column 19 - 1 = 18.
        for (int x = 1; x <= 18; ++x) {
            wipeRight.append(QList<int> {x});
            wipeLeft.append(QList<int> {19 - x});
        }
        // Closing step x lights columns x and 19 - x, so the pairs run from 1 and 18 inward to 9
        // and 10. Opening step x lights 10 - x and 9 + x, so it starts at 9 and 10 and ends at 1
        // and 18.
        for (int x = 1; x <= 9; ++x) {
            close.append(QList<int> {x, 19 - x});
            open.append(QList<int> {10 - x, 9 + x});
        }
        // Both kinds total 270 ms: 18 wipe steps of 15 ms and 9 shutter steps of 30 ms.
        QTest::newRow("wipe left to right") << 1 << wipeRight << 15;
        QTest::newRow("wipe right to left") << 2 << wipeLeft << 15;
        QTest::newRow("shutter closes") << 3 << close << 30;
        QTest::newRow("shutter opens") << 4 << open << 30;
    }
    void columnTransitions()
    {
        QFETCH(int, type);
        QFETCH(ColumnSteps, steps);
        QFETCH(int, stepMs);
        // Dark to fully lit: every step adds its columns to the picture of the step before.
        const qint64 tookMs = Play(quint8(type), LedFrame(), FullFrame());
        // Each step is held for its time at least: 270 ms in all.
        QVERIFY2(tookMs >= steps.size() * stepMs - 1, qPrintable(QString::number(tookMs)));

        // One frame per step, plus the target shown once more at the end.
        QCOMPARE(simulation.Frames.size(), size_t(steps.size() + 1));
        // The expected picture accumulates across the steps, since each step keeps the columns lit
        // before it.
        LedFrame expected;
        for (int k = 0; k < steps.size(); ++k) {
            for (int column : steps[k])
                for (int row = 1; row <= 8; ++row)
                    expected.Set(column, row, true);
            QCOMPARE(simulation.Frames[size_t(k)], expected);
        }
        QCOMPARE(simulation.Frames.back(), FullFrame()); // the target is shown again
        QCOMPARE(LastFrame, FullFrame());
    }

    void shutterOpensFromFullToDark()
    {
        // Run in reverse, the steps set the columns to the target's values and so darken them. The
        // first step clears columns 9 and 10, and the ninth step (index 8) is fully dark.
        Play(TransitionShutterOpen, FullFrame(), LedFrame());
        LedFrame first = FullFrame();
        for (int row = 1; row <= 8; ++row) {
            first.Set(9, row, false);
            first.Set(10, row, false);
        }
        QCOMPARE(simulation.Frames.front(), first);
        QCOMPARE(simulation.Frames[8], LedFrame());
    }

    void singlePixelsChangeOnePixelPerStep()
    {
        // Whole columns 1, 5, 6 and 18 are lit, which makes 4 * 8 = 32 pixels.
        const LedFrame target = FrameWithColumns({1, 5, 6, 18});
        LedFrame start;
        start.Set(5, 3, true); // equal in both pictures: its step repeats the picture before
        const qint64 tookMs = Play(TransitionSinglePixels, start, target);
        QVERIFY2(tookMs >= 144 - 1, qPrintable(QString::number(tookMs))); // 1 ms per pixel

        QCOMPARE(simulation.Frames.size(), size_t(145));
        LedFrame previous = start;
        int unchangedSteps = 0;
        // There is one step for each of the 18 * 8 = 144 pixels, and each step may change at most
        // one pixel from the picture before it.
        for (size_t k = 0; k < 144; ++k) {
            int differences = 0;
            for (int c = 1; c <= 18; ++c)
                for (int r = 1; r <= 8; ++r)
                    differences += simulation.Frames[k].At(c, r) != previous.At(c, r);
            QVERIFY(differences <= 1);
            unchangedSteps += differences == 0;
            previous = simulation.Frames[k];
        }
        // After the last step the picture equals the target.
        QCOMPARE(previous, target);
        // 144 pixels, 32 of them lit in the target, one lit in both: 113 steps change nothing.
        QCOMPARE(unchangedSteps, 144 - 31);
    }

    void randomPicksOneOfTheFiveKinds_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("deliveries");
        // Each row names the kind its first draw picks. The frame count tells the kinds apart: 18
        // wipe steps or 9 shutter steps, plus the target.
        QTest::newRow("0.0 -> wipe") << 0.0 << 18 + 1;
        QTest::newRow("0.5 -> shutter closes") << 0.5 << 9 + 1;
        QTest::newRow("0.7 -> shutter opens") << 0.7 << 9 + 1;
    }
    void randomPicksOneOfTheFiveKinds()
    {
        QFETCH(double, draw);
        QFETCH(int, deliveries);
        // Only the first draw returns the row's value; every later draw returns 0.3.
        bool first = true;
        SetRndSource([&] {
            const double value = first ? draw : 0.3;
            first = false;
            return value;
        });
        Play(TransitionRandom, LedFrame(), FullFrame());
        QCOMPARE(simulation.Frames.size(), size_t(deliveries));
    }

    void noneAndUnknownTypesShowOnlyTheTarget_data()
    {
        QTest::addColumn<int>("type");
        // Type 0 and type 7 both produce no steps, only the target.
        QTest::newRow("none") << 0;
        QTest::newRow("unknown") << 7;
    }
    void noneAndUnknownTypesShowOnlyTheTarget()
    {
        QFETCH(int, type);
        Play(quint8(type), LedFrame(), FullFrame());
        QCOMPARE(simulation.Frames.size(), size_t(1));
        QCOMPARE(simulation.Frames[0], FullFrame());
    }
};

QTEST_GUILESS_MAIN(TestTransitions)
#include "TestTransitions.moc"
