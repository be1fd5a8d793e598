/*
 * Tests how ScrollText plays text across the LED frame, using a RecordingSimulation that keeps
 * every delivered frame. PlanScroll's start, end, step and frame count are checked, then each
 * recorded frame is compared with a window cut from a ReferenceStrip, which draws the whole text
 * at once with QPainter. Tests share some global state: the recorder, AbortItem, CurrentFrame and
 * the font that initTestCase puts on picText(). init clears the first three before each test, so
 * the recorder must exist, and the font must be set, before any test or strip runs.
 */
#include "TestScroll.h"

#include "Recorders.h"
#include "display/Transitions.h"
#include "playback/PlaybackFlags.h"
#include "text/TextSurface.h"
#include "text/modFont.h"
#include "text/modScroll.h"
#include "timing/FrameTimingReport.h"
#include "timing/Pacing.h"

#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Created once in initTestCase and emptied in init; its Frames list grows with each frame
// ScrollText delivers, and transitionIsNoLateness also hooks its OnFrame callback.
std::unique_ptr<RecordingSimulation> recorder;

const QString HalloWelt = QStringLiteral("Hallo Welt");

// The whole text drawn at once on a wide surface, to check the windows drawn per step.
class ReferenceStrip
{
public:
    // The margin left of the text (and half of it above), so negative offsets still index inside
    // the image: at x = -18, columns 1..18 read sx = 22..39, all left of the text at 40, giving a
    // dark frame.
    static constexpr int Lead = 40;

    explicit ReferenceStrip(const QString &text)
    {
        // Same font that ScrollRenderer uses, so this only matches after initTestCase has set it.
        QFont font = picText().Font();
        // Measures against a device with the same resolution as the strip image, so the measured
        // advance and ascent match what the painter draws.
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(3780);
        probe.setDotsPerMeterY(3780);
        const QFontMetrics metrics(font, &probe);
        // Wide enough for the text plus a Lead on each side; 40 rows leave room above and below
        // the 8 display rows.
        m_image = QImage(metrics.horizontalAdvance(text) + 2 * Lead, 40, QImage::Format_RGB32);
        m_image.setDotsPerMeterX(3780);
        m_image.setDotsPerMeterY(3780);
        m_image.fill(Qt::white);
        QPainter painter(&m_image);
        painter.setFont(font);
        // The baseline sits one ascent below row Lead / 2, so the text's top-left corner is at
        // (Lead, Lead / 2).
        painter.drawText(Lead, Lead / 2 + metrics.ascent(), text);
    }

    // The frame expected when the text's top-left corner is at (-x, -y) on the surface.
    LedFrame Frame(int x, int y, int top) const
    {
        // Rows and columns are 1-based; rows outside the text surface stay dark, and any pixel
        // that is not pure white counts as lit.
        LedFrame frame;
        for (int row = 1; row <= LedFrame::Rows; ++row) {
            const int surfaceRow = top + row;
            if (surfaceRow < 0 || surfaceRow >= TextSurface::Height)
                continue;
            for (int column = 1; column <= LedFrame::Columns; ++column) {
                const int sx = Lead + x + column - 1;
                const int sy = Lead / 2 + y + surfaceRow;
                if (sx >= 0 && sx < m_image.width() && sy >= 0 && sy < m_image.height()
                    && m_image.pixel(sx, sy) != qRgb(255, 255, 255))
                    frame.Set(column, row, true);
            }
        }
        return frame;
    }

private:
    QImage m_image;
};

int TextWidth(const QString &text)
{
    // Width as ScrollRenderer measures it with the font currently set on picText().
    return ScrollRenderer(picText(), text).TextWidth();
}

} // namespace

void TestScroll::initTestCase()
{
    // The display font must be installed, or every pixel comparison below would fail.
    QVERIFY(FontExists(DisplayFontFace));
    SetDefaultConfigWithSimulation();
    recorder = std::make_unique<RecordingSimulation>();
    QFont font(DisplayFontFace);
    font.setPointSizeF(6);
    // picText() is shared: every ScrollRenderer and ReferenceStrip in the tests picks up this 6 pt
    // font.
    picText().SetFont(font);
}

void TestScroll::init()
{
    // Clears what the previous test left, so frame counts and abort flags start from nothing.
    recorder->Frames.clear();
    AbortItem = false;
    CurrentFrame.Clear();
}

void TestScroll::runs_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("frames");

    // Horizontal runs step by one column from Start to End inclusive: -18..43 gives 62 frames,
    // which is the width 43 plus 19.
    QTest::newRow("R->L: TW + 19 frames") << "R->L" << 43 << 8 << -18 << 43 << false << 62;
    QTest::newRow("L->R mirrors it") << "L->R" << 43 << 8 << 43 << -18 << false << 62;
    QTest::newRow("unknown word is R->L") << "rechts" << 43 << 8 << -18 << 43 << false << 62;
    // A width of 19 runs -18..19, giving 38 frames, which is again the width plus 19.
    QTest::newRow("no word is R->L") << "" << 19 << 8 << -18 << 19 << false << 38;
    // Vertical runs go from the text height to minus it: 8..-8 gives 17 frames.
    QTest::newRow("O->U: 2 TH + 1 frames") << "O->U" << 43 << 8 << 8 << -8 << true << 17;
    QTest::newRow("U->O") << "U->O" << 43 << 8 << -8 << 8 << true << 17;
    // Text no wider than the 18 columns stands still in one frame, but only horizontally, as the
    // last row shows.
    QTest::newRow("fits: one still frame") << "R->L" << 18 << 8 << 0 << 0 << false << 1;
    QTest::newRow("fits L->R: still too") << "L->R" << 15 << 8 << 0 << 0 << false << 1;
    QTest::newRow("fits but vertical: moves") << "O->U" << 15 << 8 << 8 << -8 << true << 17;
}

void TestScroll::runs()
{
    QFETCH(QString, direction);
    QFETCH(int, width);
    QFETCH(int, height);
    const ScrollRun run = PlanScroll(direction, width, height);
    QTEST(run.Start, "start");
    QTEST(run.End, "end");
    QTEST(run.Vertical, "vertical");
    QTEST(run.Frames(), "frames");

    // A hold shows up for speed 165 but not for 200 or 250, and never for zero width.
    QCOMPARE(ScrollHoldMs(165, 15), 1050);
    QCOMPARE(ScrollHoldMs(200, 15), 0);
    QCOMPARE(ScrollHoldMs(250, 15), 0);
    QCOMPARE(ScrollHoldMs(165, 0), 0);
}

void TestScroll::horizontalFramesFollowTheText_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("text");
    QTest::newRow("R->L") << "R->L" << HalloWelt;
    QTest::newRow("L->R") << "L->R" << HalloWelt;
    // Longer than one drawn piece, so pieces meet inside the window.
    QTest::newRow("pieces") << "R->L"
                            << "Größere Äpfel & Übermaß: 20 °C, 1.000 € [ok]";
}

void TestScroll::horizontalFramesFollowTheText()
{
    QFETCH(QString, direction);
    QFETCH(QString, text);
    // Speed 200 has no hold, so every recorded frame is a scroll step.
    ScrollText(text, 200, direction);

    const ScrollRenderer renderer(picText(), text);
    const ScrollRun run = PlanScroll(direction, renderer.TextWidth(), renderer.TextHeight());
    QCOMPARE(int(recorder->Frames.size()), renderer.TextWidth() + 19);
    const ReferenceStrip strip(text);
    // Walks the same positions as the run, so each recorded frame must equal the reference window
    // at that step; the renderer's piecewise drawing must match the text drawn whole.
    int pos = run.Start;
    for (const LedFrame &frame : recorder->Frames) {
        QCOMPARE(FrameRows(frame), FrameRows(strip.Frame(pos, 0, renderer.Top())));
        pos += run.Step;
    }
    // The run starts and ends with the text fully off the display.
    QCOMPARE(recorder->Frames.front(), LedFrame {});
    QCOMPARE(recorder->Frames.back(), LedFrame {});
}

void TestScroll::halloWeltMidScroll()
{
    ScrollText(HalloWelt, 200, QStringLiteral("R->L"));
    // Frame count is TextWidth + 19, as for every horizontal run with no hold.
    QCOMPARE(int(recorder->Frames.size()), TextWidth(HalloWelt) + 19);
    // The 19th frame has the text's left edge in column 1; display row 1 is the cell's top.
    QCOMPARE(FrameRows(recorder->Frames[18]),
             QStringList({
                 "X...X......X..X...",
                 "X...X......X..X...",
                 "X...X..XX..X..X...",
                 "XXXXX....X.X..X..X",
                 "X...X..XXX.X..X..X",
                 "X...X.X..X.X..X..X",
                 "X...X..XXX..X..X..",
                 "..................",
             }));
}

void TestScroll::verticalRunsMoveShortText_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("enteringFrame"); // the first frame with a lit pixel
    QTest::addColumn<int>("enteringRow"); // its only lit row
    // "Hi" has nothing in the descender row 8: from above, its row 7 enters first.
    QTest::newRow("O->U enters at the top") << "O->U" << 2 << 1;
    QTest::newRow("U->O enters at the bottom") << "U->O" << 1 << 8;
}

void TestScroll::verticalRunsMoveShortText()
{
    QFETCH(QString, direction);
    QFETCH(int, enteringFrame);
    QFETCH(int, enteringRow);
    const QString text = QStringLiteral("Hi");
    ScrollText(text, 200, direction);

    const ScrollRenderer renderer(picText(), text);
    const int height = renderer.TextHeight();
    // A vertical run of a height-8 text goes 8..-8; frame index height is where the text sits in
    // place.
    QCOMPARE(int(recorder->Frames.size()), 2 * height + 1);
    const QStringList hi = { "X...X.X...........", "X...X.............", "X...X.X...........",
                             "XXXXX.X...........", "X...X.X...........", "X...X.X...........",
                             "X...X.X...........", ".................." };
    // The middle frame shows "Hi" unshifted; this is the reference for the entering rows.
    QCOMPARE(FrameRows(recorder->Frames[size_t(height)]), hi);

    const QString dark(LedFrame::Columns, u'.');
    QStringList entering(LedFrame::Rows, dark);
    // Going down, hi's row 7 (index 6) appears first in display row 1; going up, hi's row 1 (index
    // 0) appears first in row 8.
    entering[enteringRow - 1] = hi[enteringRow == 1 ? 6 : 0];
    QCOMPARE(FrameRows(recorder->Frames[size_t(enteringFrame)]), entering);
    // The frame just before entry must still be fully dark.
    QCOMPARE(FrameRows(recorder->Frames[size_t(enteringFrame - 1)]),
             QStringList(LedFrame::Rows, dark));

    const ScrollRun run = PlanScroll(direction, renderer.TextWidth(), height);
    const ReferenceStrip strip(text);
    int pos = run.Start;
    for (const LedFrame &frame : recorder->Frames) {
        // Vertical runs shift the strip window by pos rows, with x held at 0.
        QCOMPARE(FrameRows(frame), FrameRows(strip.Frame(0, pos, renderer.Top())));
        pos += run.Step;
    }
}

void TestScroll::stillTextIsHeld()
{
    const QString text = QStringLiteral("Hi");
    const int width = TextWidth(text);
    // Timed around the call, because the hold is measured only by elapsed time.
    const double start = NowMs();
    ScrollText(text, 190, QStringLiteral("R->L"));
    const double elapsed = NowMs() - start;

    // "Hi" fits within 18 columns, so only one still frame is delivered.
    QCOMPARE(int(recorder->Frames.size()), 1);
    // Row 4 holds the H's crossbar and the i's stem.
    QCOMPARE(FrameRows(recorder->Frames[0]).at(3), QStringLiteral("XXXXX.X..........."));
    // One step of 10 ms, then 2 x 10 ms per pixel of the width.
    QVERIFY2(elapsed >= 10 + 2 * 10 * width - 1, qPrintable(QString::number(elapsed)));
}

void TestScroll::emptyTextGivesOneDarkFrame()
{
    ScrollText(QString(), 200, QStringLiteral("R->L"));
    QCOMPARE(int(recorder->Frames.size()), 1);
    QCOMPARE(recorder->Frames[0], LedFrame {});
    // Zero speed with zero width gives no hold either.
    QCOMPARE(ScrollHoldMs(0, 0), 0);
}

void TestScroll::longTextDrawsOnlyTheWindow()
{
    QString text;
    // Builds at least 100000 characters, far wider than the text surface, to force piecewise
    // drawing.
    for (int i = 0; text.size() < 100000; ++i)
        text += QStringLiteral("Zeile %1: Übermaß an Äpfeln, ").arg(i);
    ScrollRenderer renderer(picText(), text);

    // Near the end of the text, the window shows exactly what the end of the whole text shows.
    const QString tail = text.right(40);
    const int tailWidth = ScrollRenderer(picText(), tail).TextWidth();
    const ReferenceStrip strip(tail);
    for (const int back : { 30, 10, 0 }) {
        LedFrame frame;
        // Steps counted back from the right end must match the same distance back from the end of
        // the separately drawn tail.
        renderer.RenderStep(renderer.TextWidth() - back, 0, frame);
        QCOMPARE(FrameRows(frame), FrameRows(strip.Frame(tailWidth - back, 0, renderer.Top())));
    }
    // The shared surface keeps its fixed size, so the long text is never drawn onto it whole.
    QCOMPARE(picText().Image().size(), QSize(TextSurface::Width, TextSurface::Height));
}

void TestScroll::abortEndsTheScroll()
{
    const QString text = HalloWelt.repeated(20);
    // The timer can only fire if ScrollText handles events while it waits between steps.
    QTimer::singleShot(40, [] { AbortItem = true; });
    ScrollText(text, 190, QStringLiteral("R->L"));
    // An abort during the scroll leaves the flag set for the caller.
    QVERIFY(AbortItem);
    QVERIFY(!recorder->Frames.empty());
    // Stopped before the full run of TextWidth + 19 frames.
    QVERIFY(int(recorder->Frames.size()) < TextWidth(text) + 19);
}

void TestScroll::abortBeforeTheStartIsIgnored()
{
    // A flag already set on entry is cleared, and the full run is played.
    AbortItem = true;
    ScrollText(HalloWelt, 200, QStringLiteral("L->R"));
    QCOMPARE(int(recorder->Frames.size()), TextWidth(HalloWelt) + 19);
    QVERIFY(!AbortItem);
}

// A scroll entry's transition runs inside the delivery of its first step, whose 35 ms run out
// meanwhile: the step is not waited for, and the second one, due before the transition is
// over, is measured from its end.
void TestScroll::transitionIsNoLateness()
{
    // Resets the shared globals even when a failed check leaves the test early.
    const auto restore = qScopeGuard([] {
        recorder->OnFrame = {};
        TransitionPending = false;
        TransitionType = TransitionNone;
    });
    ResetFrameTiming();
    TransitionType = TransitionWipeLeftToRight;
    // The wipe's 18 steps and two of the text; the rest would only wait.
    constexpr size_t Deliveries = 18 + 2;
    // Frames keep piling up across entries, so the abort comes after every 20th delivery: 18 from
    // the wipe, then two scroll steps.
    recorder->OnFrame = [](const LedFrame &) {
        if (recorder->Frames.size() % Deliveries == 0)
            AbortItem = true;
    };
    constexpr int Entries = 5;
    for (int i = 0; i < Entries; ++i) {
        // Each entry gets its own transition, which runs inside its first step's delivery.
        TransitionPending = true;
        ScrollText(HalloWelt, 165, QStringLiteral("R->L"));
    }
    // 5 entries of 20 deliveries: 100 frames.
    QCOMPARE(recorder->Frames.size(), Entries * Deliveries);

    // Each second step starts right after a transition, with no wait in between, so a busy
    // machine hardly ever makes one late for another reason; one is let pass.
    const FrameStatistics &scroll = ProducerFrameStatistics(FrameProducer::ScrollText);
    // Only the two scroll steps of each entry count as scroll frames; the wipe's deliveries do
    // not.
    QCOMPARE(scroll.Frames(), quint64(2 * Entries));
    QVERIFY2(scroll.LateFrames() <= 1, qPrintable(FrameTimingReport()[1]));
    QVERIFY2(scroll.MedianMs() < 10, qPrintable(FrameTimingReport()[1]));
}
