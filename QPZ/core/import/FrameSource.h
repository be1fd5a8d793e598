#pragma once

#include "import/AreaScaler.h"

#include <QString>

// A picture, an animation or a video, frame by frame in grey. Frames are handed out one at a
// time and are valid until the next call, so no source holds more than the frame it decodes.
class FrameSource
{
public:
    enum class Step { Frame, End, Failed };

    virtual ~FrameSource() = default;
    // The next frame and how long it is shown, in milliseconds (fractions carried by the
    // caller). Failed leaves the reason in Error().
    virtual Step Next(GreyView *frame, double *durationMs) = 0;
    virtual QString Error() const = 0;
    // How much of the source has been read, 0..1; negative when unknown.
    virtual double Progress() const { return -1; }
};
