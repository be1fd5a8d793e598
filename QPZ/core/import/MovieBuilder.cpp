/*
 * Turns a GreyClip into an LED movie and writes it. BuildMovie picks one threshold for the whole
 * clip, quantizes each frame, merges runs of equal frames and rounds their summed times. The two
 * save functions pass the result to a MovieWriter through WriteMovie, which removes the file when
 * closing fails.
 */
#include "import/MovieBuilder.h"

#include "import/Quantizer.h"
#include "movies/MovieWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

bool WriteMovie(MovieWriter &writer, const ImportedMovie &movie, QString *error)
{
    // BuildMovie pushes exactly one duration per frame, so both vectors have the same length.
    for (size_t i = 0; i < movie.Frames.size(); ++i)
        writer.AddFrame(movie.Frames[i], movie.DurationsMs[i]);
    if (writer.Close(error))
        return true;
    // The file the writer left behind is removed, so a failed write leaves no partial movie.
    QFile::remove(writer.FilePath());
    return false;
}

} // namespace

int ClipThreshold(const GreyClip &clip, const ImportOptions &options)
{
    if (!options.AutoThreshold)
        return options.Threshold;
    // One histogram over every frame, so the whole clip is lit by the same threshold.
    GreyHistogram histogram {};
    for (const GreyMatrix &frame : clip.Frames)
        AddToHistogram(frame, &histogram);
    return OtsuThreshold(histogram);
}

ImportedMovie BuildMovie(const GreyClip &clip, const ImportOptions &options)
{
    const int threshold = ClipThreshold(clip, options);
    ImportedMovie movie;
    DisplayTimeRounder rounder;
    // Holds the summed time of the current run of equal frames until a different frame or the end
    // closes it.
    double pendingMs = 0;
    auto closePending = [&] {
        // For example, a run totalling 16 ms is still shown for MinImportFrameMs, 20 ms.
        movie.DurationsMs.push_back(std::max(MinImportFrameMs, rounder.Round(pendingMs)));
    };
    for (size_t i = 0; i < clip.Frames.size(); ++i) {
        const LedFrame frame = Quantize(clip.Frames[i], options, threshold);
        // Frames are compared after lighting, so grey frames that light the same LEDs merge. For
        // example, three equal frames of 40 ms become one of 120 ms.
        if (!movie.Frames.empty() && movie.Frames.back() == frame) {
            pendingMs += clip.DurationsMs[i];
            continue;
        }
        if (!movie.Frames.empty())
            closePending();
        movie.Frames.push_back(frame);
        pendingMs = clip.DurationsMs[i];
    }
    // An empty clip gives an empty movie.
    if (!movie.Frames.empty())
        closePending();
    return movie;
}

bool SaveMovieAs(const ImportedMovie &movie, const QString &path, const QString &movieName,
                 bool replace, QString *error)
{
    const QFileInfo target(path);
    auto exists = [&] {
        if (error)
            *error = QStringLiteral("%1: Datei gibt es schon").arg(path);
        return false;
    };
    if (!replace && target.exists())
        return exists();
    // Written beside the target under a hidden name, then renamed: the target never holds a
    // half-written movie, and a replaced one stays until the new one is complete.
    MovieWriter writer;
    // The hidden file sits in the target's own folder, so the rename stays inside one folder.
    if (!writer.Create(target.absolutePath(),
                       QStringLiteral(".%1.import").arg(target.completeBaseName()), movieName,
                       error)
        || !WriteMovie(writer, movie, error))
        return false;
    const QString written = writer.FilePath();
    bool renamed;
    if (replace)
        renamed = std::rename(QFile::encodeName(written).constData(),
                              QFile::encodeName(path).constData())
            == 0;
    else
        renamed = QFile::rename(written, path); // refuses an existing target
    if (renamed)
        return true;
    QFile::remove(written);
    // Without replace, a failed rename with the target now present is reported as the file already
    // existing.
    if (!replace && target.exists())
        return exists();
    if (error)
        *error = QStringLiteral("%1: kann nicht geschrieben werden").arg(path);
    return false;
}

bool SaveMovieInFolder(const ImportedMovie &movie, const QString &folder, const QString &baseName,
                       const QString &movieName, QString *savedPath, QString *error)
{
    MovieWriter writer;
    if (!writer.Create(folder, baseName, movieName, error) || !WriteMovie(writer, movie, error))
        return false;
    // savedPath is only set once the whole movie has been written.
    if (savedPath)
        *savedPath = writer.FilePath();
    return true;
}
