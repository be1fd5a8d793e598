/*
 * Checks OutputFrame, which hands the picture built in CurrentFrame to the simulation and to each
 * active plugin slot, records it as LastFrame and then clears CurrentFrame for the next picture.
 * The recorders capture what the simulation shows and what each plugin slot receives. The
 * configuration, both frames, the transition flags and the recordings are globals shared by every
 * test, so init resets all of them first. The cases cover which slots receive, UDP input mode
 * holding frames, disabled output, a hidden simulation, raw pixel values and ToggleCell's cell
 * numbering.
 */
#include "Recorders.h"
#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"

#include <QTest>

class TestOutputFrame : public QObject
{
    Q_OBJECT

    RecordingSimulation simulation;
    RecordingPlugins plugins {2};

private slots:
    void init()
    {
        SetDefaultConfig();
        // The tests below show slot 0 feeding the simulation and slots 1 and 2 feeding the plugin
        // recorder: with all three active, the simulation gets one frame and the recorder gets two
        // deliveries.
        Config.PluginActive = {true, true, true};
        CurrentFrame.Clear();
        LastFrame.Clear();
        TransitionPending = false;
        TransitionType = 0;
        simulation.Frames.clear();
        simulation.Showing = true;
        plugins.Deliveries.clear();
    }

    void deliversToEveryActiveSlotInOrderAndClears()
    {
        Config.PluginActive = {true, false, true};
        CurrentFrame.Set(3, 4, true);
        // Copied before the call, because OutputFrame clears CurrentFrame afterwards.
        const LedFrame shown = CurrentFrame;
        OutputFrame(false, false);

        QCOMPARE(simulation.Frames.size(), size_t(1));
        QCOMPARE(simulation.Frames[0], shown);
        QCOMPARE(plugins.Deliveries.size(), size_t(1));
        QCOMPARE(plugins.Deliveries[0].Slot, 2);
        QCOMPARE(plugins.Deliveries[0].Frame, shown);
        QCOMPARE(LastFrame, shown);
        QCOMPARE(CurrentFrame, LedFrame());
    }

    void udpModeHoldsOwnFramesButNotForcedOnes()
    {
        Config.InputMode = InputModeNames[1];
        // A pending transition must survive a held frame; the check on TransitionPending below
        // depends on it.
        TransitionPending = true;
        CurrentFrame.Set(1, 1, true);
        const LedFrame produced = CurrentFrame;

        OutputFrame(false, false);
        QVERIFY(simulation.Frames.empty());
        QVERIFY(plugins.Deliveries.empty());
        // Kept for the UDP input's hand-back; the next picture starts clean.
        QCOMPARE(ProducersFrame, produced);
        QCOMPARE(CurrentFrame, LedFrame());
        // LastFrame stays dark because nothing was shown.
        QCOMPARE(LastFrame, LedFrame());
        QVERIFY(TransitionPending);

        TransitionPending = false;
        // A true first argument makes OutputFrame deliver in this mode as well: one frame to the
        // simulation and one to each of the two plugin slots.
        OutputFrame(true, false);
        QCOMPARE(simulation.Frames.size(), size_t(1));
        QCOMPARE(plugins.Deliveries.size(), size_t(2));
    }

    void disabledOutputStillFollowsLastFrameAndKeepsCurrent()
    {
        // With output disabled nothing is sent, yet LastFrame still follows CurrentFrame, and
        // CurrentFrame is not cleared, so the second pixel is added to the first.
        Config.OutputEnabled = false;
        CurrentFrame.Set(2, 2, true);
        OutputFrame(false, false);
        CurrentFrame.Set(5, 5, true);
        OutputFrame(false, false);

        QVERIFY(simulation.Frames.empty());
        QVERIFY(plugins.Deliveries.empty());
        QVERIFY(CurrentFrame.IsLit(2, 2) && CurrentFrame.IsLit(5, 5));
        QCOMPARE(LastFrame, CurrentFrame);
    }

    void minimizedSimulationIsSkippedButPluginsGetTheFrame()
    {
        // A simulation that is not showing gets no frame, while the plugin slots still each get
        // one.
        simulation.Showing = false;
        OutputFrame(false, false);
        QVERIFY(simulation.Frames.empty());
        QCOMPARE(plugins.Deliveries.size(), size_t(2));
    }

    void noActiveSlotStillClears()
    {
        Config.PluginActive = {false, false, false};
        CurrentFrame.Set(9, 3, true);
        OutputFrame(false, false);
        QVERIFY(simulation.Frames.empty());
        QVERIFY(plugins.Deliveries.empty());
        QCOMPARE(CurrentFrame, LedFrame());
    }

    void pluginsGetPixelValuesUnchanged()
    {
        // Written through At rather than Set; the plugin must receive the raw value 1 unchanged,
        // not turned into another value.
        CurrentFrame.At(4, 4) = 1; // not a proper True
        OutputFrame(false, false);
        QCOMPARE(plugins.Deliveries[0].Frame.At(4, 4), LedBool(1));
    }

    void slotsBeyondTheActivationListAreInactive()
    {
        // An activation list shorter than the slot count leaves the slots past its end inactive,
        // so only the simulation gets the frame.
        Config.PluginActive = {true};
        OutputFrame(false, false);
        QCOMPARE(simulation.Frames.size(), size_t(1));
        QVERIFY(plugins.Deliveries.empty());
    }

    void clicksToggleCellsAndKeepThePicture_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        // CellIndex numbers cells column by column, eight per column, as (column - 1) * 8 + (row -
        // 1): column 18, row 8 gives 17 * 8 + 7 = 143.
        QTest::newRow("first cell") << 0 << 1 << 1;
        QTest::newRow("last of column 1") << 7 << 1 << 8;
        QTest::newRow("first of column 2") << 8 << 2 << 1;
        QTest::newRow("last cell") << 143 << 18 << 8;
    }
    void clicksToggleCellsAndKeepThePicture()
    {
        QFETCH(int, cell);
        QFETCH(int, column);
        QFETCH(int, row);
        QCOMPARE(CellIndex(column, row), cell);

        // Unlike OutputFrame, ToggleCell shows the picture to the simulation at once and keeps it
        // in CurrentFrame. The second toggle darkens the cell again, which makes the two recorded
        // frames.
        ToggleCell(cell);
        QVERIFY(CurrentFrame.IsLit(column, row));
        QVERIFY(simulation.Frames.back().IsLit(column, row));
        ToggleCell(cell);
        QCOMPARE(CurrentFrame, LedFrame());
        QCOMPARE(simulation.Frames.size(), size_t(2));
        QCOMPARE(simulation.Frames.back(), LedFrame());
    }
};

QTEST_GUILESS_MAIN(TestOutputFrame)
#include "TestOutputFrame.moc"
