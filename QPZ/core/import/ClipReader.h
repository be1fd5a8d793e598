#pragma once

#include "import/AreaScaler.h"
#include "import/ImportOptions.h"

#include <QString>

#include <functional>
#include <vector>

class FrameSource;

// A clip scaled to the display, still in grey: what the lighting options work on, so that
// changing them needs no second decoding.
struct GreyClip
{
    std::vector<GreyMatrix> Frames;
    std::vector<double> DurationsMs;
};

// Told how far reading has come (0..1, negative when unknown); returning false cancels.
using ImportProgress = std::function<bool(double fraction)>;

// Reads every frame of the source into the clip, at most MaxImportFrames. False with the
// reason when the source fails, the clip is empty or too long, or progress cancels.
bool ReadClip(FrameSource &source, FitMode fit, GreyClip *clip, QString *error,
              const ImportProgress &progress = {});

inline const QString ImportCancelledText = QStringLiteral("Abgebrochen");
