/*
 * Pulls frames from a FrameSource until End and scales each to the matrix at once, so only the
 * frame being decoded and the small matrices are held. Every failure path goes through fail, which
 * empties the clip, so a caller never sees part of a clip.
 */
#include "import/ClipReader.h"

#include "import/FrameSource.h"

bool ReadClip(FrameSource &source, FitMode fit, GreyClip *clip, QString *error,
              const ImportProgress &progress)
{
    auto fail = [&](const QString &reason) {
        clip->Frames.clear();
        clip->DurationsMs.clear();
        if (error)
            *error = reason;
        return false;
    };
    clip->Frames.clear();
    clip->DurationsMs.clear();
    for (;;) {
        GreyView frame;
        double durationMs = 0;
        const FrameSource::Step step = source.Next(&frame, &durationMs);
        if (step == FrameSource::Step::Failed)
            return fail(source.Error());
        if (step == FrameSource::Step::End)
            break;
        // Checked before the frame is added, so a source with more than MaxImportFrames frames
        // fails as soon as it yields the next one.
        if (clip->Frames.size() >= size_t(MaxImportFrames))
            return fail(QStringLiteral("Zu viele Bilder (mehr als %1)").arg(MaxImportFrames));
        clip->Frames.push_back(ScaleToMatrix(frame, fit));
        clip->DurationsMs.push_back(durationMs);
        // Progress is asked after every frame, and a false answer discards everything read so far.
        if (progress && !progress(source.Progress()))
            return fail(ImportCancelledText);
    }
    if (clip->Frames.empty())
        return fail(QStringLiteral("Keine Bilder gefunden"));
    return true;
}
