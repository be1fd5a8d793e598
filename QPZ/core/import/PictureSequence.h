#pragma once

#include "import/FrameSource.h"
#include "import/PictureSource.h"

#include <QString>

#include <memory>

// Numbered pictures, one frame each, named by a pattern with a printf-style number such as
// "frame_%04d.png". The sequence starts at 0 or 1, whichever exists, and ends before the first
// number that is missing.
class PictureSequence : public FrameSource
{
public:
    PictureSequence(const QString &pattern, double framesPerSecond);

    // Whether the path names a sequence (holds exactly one "%d" or "%0Nd").
    static bool IsPattern(const QString &path);
    // The text around the pattern, without the separators next to it: "frame" for
    // "frame_%04d".
    static QString WithoutPattern(const QString &text);

    // False when not even the first picture is there.
    bool Open(QString *error);
    Step Next(GreyView *frame, double *durationMs) override;
    QString Error() const override { return m_error; }

private:
    QString FileName(int number) const;

    QString m_pattern;
    double m_frameMs;
    int m_next = 0;
    std::unique_ptr<PictureSource> m_current;
    QString m_error;
};
