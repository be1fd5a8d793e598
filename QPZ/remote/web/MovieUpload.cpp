/*
 * Turns an uploaded picture, animation or clip into a movie in the movies folder without blocking
 * the thread that calls Convert. Convert marks the converter busy and runs ConvertUpload on the
 * one-thread pool, which opens the file by its path, reads it as an import source and builds the
 * movie, or gives back an error text. The continuation runs on the converter's own thread: it
 * clears the busy flag, saves the movie and passes the file name to the saved callback.
 */
#include "web/MovieUpload.h"

#include "config/ConfigRecord.h"
#include "import/ImportSources.h"

#include <QtConcurrent>

namespace {

// Shorter than the 100 characters a movie name may have, so a long name is cut for the file while
// the movie keeps it whole.
constexpr qsizetype MaxFileBaseNameLength = 60;

// What the worker hands back; a non-empty Error makes the upload Unreadable.
struct ConvertedBody
{
    ImportedMovie Movie;
    QString Error; // empty when Movie holds the frames
};

ConvertedBody ConvertUpload(const QString &path, const std::atomic<bool> &cancel)
{
    // Opened here, on the converting thread; clips are read frame by frame.
    auto file = std::make_unique<QFile>(path);
    const ImportOptions options;
    ConvertedBody result;
    if (!file->open(QIODevice::ReadOnly)) {
        result.Error = file->errorString();
        return result;
    }
    const std::unique_ptr<FrameSource> source
        = OpenImportDevice(std::move(file), options, &result.Error);
    if (!source)
        return result;
    GreyClip clip;
    // The callback ignores the progress value and answers false once the cancel flag is set.
    if (ReadClip(*source, options.Fit, &clip, &result.Error, [&cancel](double) { return !cancel; }))
        result.Movie = BuildMovie(clip, options);
    return result;
}

} // namespace

bool IsMovieUpload(QByteArrayView method, QStringView path)
{
    return method == "POST" && path == MoviesPath;
}

bool IsUploadMediaType(QByteArrayView contentType)
{
    // Only the part before any parameter counts, lower-cased: " Video/MP4; codecs=x" gives
    // "video/mp4".
    const QByteArray mediaType = contentType.toByteArray().split(';').first().trimmed().toLower();
    return mediaType.startsWith("image/") || mediaType.startsWith("video/")
        || mediaType == "application/octet-stream";
}

// "  ../a(b) " is trimmed to "../a(b)", its slash and parentheses become "_", then its leading
// dots do, giving "___a_b_".
QString UploadFileBaseName(const QString &movieName)
{
    QString name = movieName.trimmed().left(MaxFileBaseNameLength);
    for (QChar &c : name) {
        if (!(c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.'))
            c = u'_';
    }
    for (qsizetype i = 0; i < name.size() && name[i] == u'.'; ++i)
        name[i] = u'_';
    // Trimmed again because the 60-character cut can end on a space.
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Upload") : name;
}

MovieUploadConverter::MovieUploadConverter(std::function<void(const QString &)> saved)
    : m_saved(std::move(saved))
{
    // One worker thread, so a second Convert queues behind the running one.
    m_thread.setMaxThreadCount(1);
}

MovieUploadConverter::~MovieUploadConverter()
{
    m_cancel = true;
    m_thread.waitForDone();
}

QFuture<UploadResult> MovieUploadConverter::Convert(std::shared_ptr<QFile> upload,
                                                    const QString &movieName)
{
    m_busy = true;
    m_cancel = false;
    return QtConcurrent::run(
               &m_thread,
               [this, path = upload->fileName()] { return ConvertUpload(path, m_cancel); })
        // The upload's file is kept until its conversion ends, and let go on this thread.
        .then(this, [this, movieName, upload](const ConvertedBody &converted) {
            // Cleared before saving, whatever the outcome.
            m_busy = false;
            UploadResult result;
            if (!converted.Error.isEmpty()) {
                result.Result = UploadResult::Outcome::Unreadable;
                result.Error = converted.Error;
                return result;
            }
            QString path;
            // On failure the result stays NotSaved, with the saver's reason.
            if (!SaveMovieInFolder(converted.Movie, Config.MoviesDir, UploadFileBaseName(movieName),
                                   movieName, &path, &result.Error))
                return result;
            result.Result = UploadResult::Outcome::Saved;
            result.FileName = QFileInfo(path).fileName();
            if (m_saved)
                m_saved(result.FileName);
            return result;
        });
}
