#pragma once

#include "display/LedFrame.h"
#include "import/AreaScaler.h"
#include "import/ImportOptions.h"

#include <array>

using GreyHistogram = std::array<qint64, 256>;

void AddToHistogram(const GreyMatrix &grey, GreyHistogram *histogram);

// Otsu's method: the grey value that splits the histogram into the two classes of the largest
// variance between them; values from it up belong to the bright class. 128 when the histogram
// holds fewer than two different values, as there is nothing to split then.
int OtsuThreshold(const GreyHistogram &histogram);

// Lights the LEDs of one grey frame: by threshold (values of at least threshold light), or by
// the options' dithering, then inverted when asked.
LedFrame Quantize(const GreyMatrix &grey, const ImportOptions &options, int threshold);
