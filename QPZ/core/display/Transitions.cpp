/*
 * Plays the transition from LastFrame to the newly produced CurrentFrame. RunTransition saves that
 * target. Each step then starts from LastFrame, copies some target pixels, delivers through
 * OutputFrame and waits out its time. Because each delivery becomes LastFrame, the steps build up
 * the target picture bit by bit.
 */
#include "display/Transitions.h"

#include "display/modQuarnoleds.h"
#include "timing/Pacing.h"
#include "util/Rnd.h"

#include <array>
#include <functional>
#include <vector>

namespace {

// One step: the previous step's picture (LastFrame) plus the step's pixels taken from the
// target picture, delivered and held for at least the step's time, measured from its start.
template<typename CopyPixels>
void Step(FramePacer &pacer, double stepMs, const LedFrame &target, CopyPixels copyPixels)
{
    pacer.BeginFrame();
    // Starting from LastFrame rather than the cleared CurrentFrame carries earlier steps' pixels
    // forward.
    CurrentFrame = LastFrame;
    copyPixels(target);
    OutputFrame(false, false);
    pacer.SleepFrameEnd(stepMs);
}

void CopyColumn(const LedFrame &target, int column)
{
    for (int row = 1; row <= LedFrame::Rows; ++row)
        CurrentFrame.At(column, row) = target.At(column, row);
}

void RunColumnSteps(const LedFrame &target, int steps, double stepMs,
                    const std::function<std::vector<int>(int)> &columnsOfStep)
{
    FramePacer pacer;
    for (int x = 1; x <= steps; ++x) {
        Step(pacer, stepMs, target, [&](const LedFrame &t) {
            for (int column : columnsOfStep(x))
                CopyColumn(t, column);
        });
    }
}

void RunSinglePixels(const LedFrame &target)
{
    // Indexed [column][row]; marks pixels already taken so each of the 144 is copied once.
    std::array<std::array<bool, LedFrame::Rows + 1>, LedFrame::Columns + 1> changed {};
    FramePacer pacer;
    for (int step = 0; step < LedFrame::Columns * LedFrame::Rows; ++step) {
        int column = 0;
        int row = 0;
        // Redraws until an untaken pixel comes up, so late steps may need many draws.
        do {
            column = int(Rnd() * LedFrame::Columns) + 1;
            row = int(Rnd() * LedFrame::Rows) + 1;
        } while (changed[size_t(column)][size_t(row)]);
        changed[size_t(column)][size_t(row)] = true;
        // At 1 ms per pixel, the 144 steps last about 144 ms.
        Step(pacer, 1.0, target,
             [&](const LedFrame &t) { CurrentFrame.At(column, row) = t.At(column, row); });
    }
}

} // namespace

const QStringList &TransitionCaptions()
{
    static const QStringList captions = {
        QStringLiteral("[Kein]"),
        QStringLiteral("Wischen (Links->Rechts)"),
        QStringLiteral("Wischen (Rechts->Links)"),
        QStringLiteral("Blende schließen"),
        QStringLiteral("Blende öffnen"),
        QStringLiteral("Einzelne Pixel"),
        QStringLiteral("Zufällig"),
    };
    return captions;
}

void RunTransition(quint8 Type)
{
    if (Type == TransitionNone)
        return;
    // For Rnd 0.43 this gives int(2.15) + 1 = 3.
    if (Type == TransitionRandom)
        Type = quint8(int(Rnd() * 5) + 1);

    // Part of the display time of the frame being delivered: a frame due before it is over is
    // timed from its end, not counted late.
    const TransitionMark mark;
    // Saved because every step overwrites and clears CurrentFrame.
    const LedFrame target = CurrentFrame;
    switch (Type) {
    case TransitionWipeLeftToRight:
        // 18 steps of 15 ms, one column each.
        RunColumnSteps(target, 18, 15, [](int x) { return std::vector<int> { x }; });
        break;
    case TransitionWipeRightToLeft:
        RunColumnSteps(target, 18, 15, [](int x) { return std::vector<int> { 19 - x }; });
        break;
    case TransitionShutterClose:
        // Step x fills columns x and 19 - x: step 1 fills 1 and 18, step 9 fills 9 and 10.
        RunColumnSteps(target, 9, 30, [](int x) { return std::vector<int> { x, 19 - x }; });
        break;
    case TransitionShutterOpen:
        // Step 1 fills 9 and 10, step 9 fills 1 and 18.
        RunColumnSteps(target, 9, 30, [](int x) { return std::vector<int> { 10 - x, 9 + x }; });
        break;
    case TransitionSinglePixels:
        RunSinglePixels(target);
        break;
    default:
        break;
    }
    // Restores the target for the delivery that started the transition.
    CurrentFrame = target;
}
