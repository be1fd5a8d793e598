#pragma once

#include "display/LedFrame.h"
#include "import/ClipReader.h"
#include "import/ImportOptions.h"

#include <QString>

#include <vector>

// The frames of a movie made from a clip, with their display times in milliseconds.
struct ImportedMovie
{
    std::vector<LedFrame> Frames;
    std::vector<qint32> DurationsMs;
};

// Lights the clip's frames by the options. Frames that come out the same in a row become one,
// shown for their summed time; fractions of milliseconds are carried from frame to frame, and
// no frame is shown shorter than MinImportFrameMs.
ImportedMovie BuildMovie(const GreyClip &clip, const ImportOptions &options);

// The threshold the options choose for the clip: their own, or Otsu's over all its frames.
int ClipThreshold(const GreyClip &clip, const ImportOptions &options);

// Writes the movie as a new file at path (".qlm" included); an existing file is replaced only
// when replace is set, and then only once the new one is complete. No file is left behind
// when writing fails.
bool SaveMovieAs(const ImportedMovie &movie, const QString &path, const QString &movieName,
                 bool replace, QString *error);
// Writes the movie into folder as a new file named after baseName ("baseName-2" and on while
// taken); *savedPath is the file written.
bool SaveMovieInFolder(const ImportedMovie &movie, const QString &folder, const QString &baseName,
                       const QString &movieName, QString *savedPath, QString *error);
