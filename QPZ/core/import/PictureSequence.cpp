/*
 * Reads numbered picture files as frames, one file per frame. FileName puts a number into the
 * pattern's place, Open finds the starting number, and Next reads files until a name is missing.
 * Each file goes through its own PictureSource, and every frame gets the same 1000 / fps display
 * time.
 */
#include "import/PictureSequence.h"

#include "util/RegularFile.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QRegularExpression &NumberPattern()
{
    // Matches "%d" or "%0Nd" only, so "%5d" is not a pattern. The static keeps a single compiled
    // expression.
    static const QRegularExpression pattern(QStringLiteral("%(0\\d+)?d"));
    return pattern;
}

// A single picture file is read whole by the readers at most; nothing larger is taken.
constexpr qint64 MaxPictureFileSize = 256 * 1024 * 1024;

} // namespace

PictureSequence::PictureSequence(const QString &pattern, double framesPerSecond)
    : m_pattern(pattern), m_frameMs(1000 / framesPerSecond)
{ }

bool PictureSequence::IsPattern(const QString &path)
{
    // Exactly one '%' is required, so names with "%%" or two patterns are not sequences.
    return path.count(u'%') == 1 && NumberPattern().match(path).hasMatch();
}

QString PictureSequence::WithoutPattern(const QString &text)
{
    static const QRegularExpression patternAndSeparators(
        QStringLiteral("[-_. ]*%(0\\d+)?d[-_. ]*"));
    return QString(text).replace(patternAndSeparators, QStringLiteral(" ")).trimmed();
}

QString PictureSequence::FileName(int number) const
{
    const QRegularExpressionMatch match = NumberPattern().match(m_pattern);
    // For example, "%04d" captures "04", so 7 becomes "0007"; plain "%d" has width 0, so 7 stays
    // "7".
    const int width = match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
    return QString(m_pattern).replace(match.capturedStart(), match.capturedLength(),
                                      QStringLiteral("%1").arg(number, width, 10, QChar(u'0')));
}

bool PictureSequence::Open(QString *error)
{
    // The sequence starts at 0 if that file exists, otherwise at 1; the error names file 1.
    m_next = QFile::exists(FileName(0)) ? 0 : 1;
    if (QFile::exists(FileName(m_next)))
        return true;
    if (error)
        *error = QStringLiteral("%1: kein Bild gefunden").arg(FileName(1));
    return false;
}

FrameSource::Step PictureSequence::Next(GreyView *frame, double *durationMs)
{
    const QString name = FileName(m_next);
    if (!QFile::exists(name))
        return Step::End;
    auto file = std::make_unique<QFile>();
    QString reason;
    if (!OpenRegularFile(*file, name, MaxPictureFileSize, &reason)) {
        m_error = reason;
        return Step::Failed;
    }
    // Kept as a member because the frame's bits point into its grey image. Replacing it on the
    // next call frees the previous picture.
    m_current = std::make_unique<PictureSource>(std::move(file));
    // The picture's own duration and any further frames of an animated file are not used.
    double ignored;
    if (!m_current->Open(&reason) || m_current->Next(frame, &ignored) != Step::Frame) {
        // An empty reason means Open succeeded and Next failed, so the source's own error is used.
        m_error = name + QStringLiteral(": ") + (reason.isEmpty() ? m_current->Error() : reason);
        return Step::Failed;
    }
    // Advanced only after a successful read.
    ++m_next;
    *durationMs = m_frameMs;
    return Step::Frame;
}
