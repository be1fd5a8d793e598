/*
 * Exercises the main window's LED simulation widget through Qt Test. Before each test, init resets
 * the simulation config, clears CurrentFrame and builds a fresh shown window over the shared
 * runner; cleanup deletes that window. The tests click cells and check both the widget's colour
 * and CurrentFrame. They also check cell geometry at several window sizes, and push frames through
 * OutputFrame to check that colours reach the cells and the screen.
 */
#include "Recorders.h"

#include "config/ConfigRecord.h"
#include "display/modQuarnoleds.h"
#include "gui/LedSimulation.h"
#include "gui/OleColors.h"
#include "gui/frmMain.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"

#include <QApplication>
#include <QGroupBox>
#include <QPalette>
#include <QTest>

class TestLedSimulation : public QObject
{
    Q_OBJECT

    PlaylistModel playlist;
    // The runner is built from playlist, so playlist must stay declared above it to be constructed
    // first.
    PlaylistRunner runner {playlist};
    frmMain *window = nullptr;
    LedSimulation *leds = nullptr;

private slots:
    void init()
    {
        // Tests change Config colours and light cells, so both are reset here; otherwise one
        // test's state would leak into the next.
        SetDefaultConfigWithSimulation();
        CurrentFrame.Clear();
        window = new frmMain(runner);
        window->resize(900, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        leds = window->findChild<LedSimulation *>("picLEDs");
        QVERIFY(leds);
    }
    void cleanup() { delete window; }

    void emulationFrameCarriesCaptionAndTooltip()
    {
        auto *frame = window->findChild<QGroupBox *>("fraEmulation");
        QVERIFY(frame);
        QCOMPARE(frame->title(), QString("Emulation"));
        QCOMPARE(frame->toolTip(), QString("Klicken Sie in eines der Felder um die entsprechende "
                                           "LED ein- oder auszuschalten"));
    }

    void clickingCellsTogglesLeds_data()
    {
        QTest::addColumn<int>("cell");
        QTest::newRow("top left") << 0;
        QTest::newRow("column 1 bottom") << 7;
        QTest::newRow("middle") << 75;
        QTest::newRow("bottom right") << 143;
    }
    void clickingCellsTogglesLeds()
    {
        QFETCH(int, cell);
        const QColor on = ToQColor(Config.LedOnColor);
        const QColor off = QGuiApplication::palette().color(QPalette::Button);
        const QPoint centre = leds->CellRect(cell).center().toPoint();

        QTest::mouseClick(leds, Qt::LeftButton, {}, centre);
        QCOMPARE(leds->CellColor(cell), on);
        // Cell indices map to 1-based coordinates as (cell / 8 + 1, cell % 8 + 1). For example,
        // cell 75 gives (10, 4) and cell 143 gives (18, 8).
        QVERIFY(CurrentFrame.IsLit(cell / 8 + 1, cell % 8 + 1));
        for (int other : {0, 7, 75, 143})
            if (other != cell)
                QCOMPARE(leds->CellColor(other), off);

        QTest::mouseClick(leds, Qt::LeftButton, {}, centre);
        QCOMPARE(leds->CellColor(cell), off);
    }

    void cellsStaySquareAndEvenlySpacedAtAnySize()
    {
        for (const QSize size : {QSize(900, 600), QSize(1400, 1000)}) {
            window->resize(size);
            QApplication::processEvents();
            const QRectF first = leds->CellRect(0);
            // Cell 8 starts the next column and cell 1 is the next one down, so the check below
            // requires equal horizontal and vertical pitch.
            const QRectF next = leds->CellRect(8);
            const QRectF below = leds->CellRect(1);
            QVERIFY(qFuzzyCompare(first.width(), first.height()));
            QVERIFY(qFuzzyCompare(next.left() - first.left(), below.top() - first.top()));
            // The 0.01 slack absorbs floating-point rounding of the computed cell width.
            QVERIFY(first.width() >= 200.0 / 15.0 - 0.01);
            QVERIFY(leds->rect().toRectF().contains(leds->CellRect(143)));
        }
        // Between two cells nothing is hit.
        const QPointF gap(leds->CellRect(0).right() + 1, leds->CellRect(0).center().y());
        QCOMPARE(leds->CellAt(gap), -1);
    }

    void colourSettingsApplyWithTheNextFrame()
    {
        Config.LedOnColor = 0x00FF00; // green as 0x00BBGGRR
        // Colours are 0x00BBGGRR, so 0x000080 sets only red to 128; the comparison below expects
        // exactly that.
        Config.LedOffColor = 0x000080;
        CurrentFrame.Set(1, 1, true);
        OutputFrame(false, false);
        QCOMPARE(leds->CellColor(0), QColor(0, 255, 0));
        QCOMPARE(leds->CellColor(1), QColor(128, 0, 0));
    }

    // Every cell shows its own colour on screen, after frames that share cells, after a change
    // of colours and at another size.
    void screenShowsEachCellInItsColour()
    {
        // Shifting the lit pattern by step keeps some cells lit across frames; for example, cell 0
        // is lit at step 0 and cell 2 at step 1. Step 2 changes the off colour and step 3 the
        // size.
        for (int step = 0; step < 4; ++step) {
            if (step == 2)
                Config.LedOffColor = 0x000080;
            if (step == 3)
                window->resize(1400, 1000);
            for (int cell = 0; cell < LedFrame::Columns * LedFrame::Rows; ++cell)
                CurrentFrame.Set(cell / 8 + 1, cell % 8 + 1, (cell + step) % 3 == 0);
            OutputFrame(false, false);
            QApplication::processEvents();
            const QImage screen = leds->grab().toImage();
            for (int cell = 0; cell < LedFrame::Columns * LedFrame::Rows; ++cell) {
                const QPoint centre = leds->CellRect(cell).center().toPoint();
                // grab() returns device pixels, so the logical centre is scaled by the device
                // pixel ratio before sampling.
                QCOMPARE(screen.pixelColor(centre * screen.devicePixelRatio()),
                         leds->CellColor(cell));
            }
        }
        // The off colour set at step 2 still holds after the resize.
        QCOMPARE(leds->CellColor(1), QColor(128, 0, 0));
    }

    void minimizedWindowKeepsOldColours()
    {
        window->showMinimized();
        QApplication::processEvents();
        if (!window->isMinimized())
            QSKIP("the platform does not minimize windows");
        CurrentFrame.Set(1, 1, true);
        OutputFrame(false, false);
        // The cell keeps the button palette colour it had before any frame, so the frame output
        // while minimised did not repaint it.
        QCOMPARE(leds->CellColor(0), QGuiApplication::palette().color(QPalette::Button));
    }
};

QTEST_MAIN(TestLedSimulation)
#include "TestLedSimulation.moc"
