#pragma once

#include "import/MovieBuilder.h"

#include <QByteArray>
#include <QFile>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

// Movies sent to the web remote: "POST /api/movies?name=NAME" with a picture, an animation or a
// video clip as the body, converted with the import's default options into the movies folder.

inline const QString MoviesPath = QStringLiteral("/api/movies");

// Whether the request sends a movie to convert (its body is the file, not JSON).
bool IsMovieUpload(QByteArrayView method, QStringView path);

// The media types an upload is sent as: pictures, videos and application/octet-stream. A
// browser sends none of them to another site without a preflight, as it does text/plain and
// forms.
bool IsUploadMediaType(QByteArrayView contentType);

// A file name (without ".qlm") for the movie name: what could not be part of a file name or of
// a movie list item (a folder separator, parentheses, control characters, a leading dot) becomes
// "_"; "Upload" when nothing is left.
QString UploadFileBaseName(const QString &movieName);

struct UploadResult
{
    enum class Outcome { Saved, Unreadable, NotSaved };
    Outcome Result = Outcome::NotSaved;
    QString FileName; // the file written in the movies folder
    QString Error; // the decoder's or the file system's reason
};

// Converts one upload at a time on a thread of its own, so that the player goes on playing
// while a long clip is decoded; the movie is written on this object's thread, into the movies
// folder (never over an existing file). The upload is read from its file (see UploadReceiver).
class MovieUploadConverter : public QObject
{
    Q_OBJECT

public:
    // saved: told the file name of every movie written.
    explicit MovieUploadConverter(std::function<void(const QString &fileName)> saved);
    // Cancels a conversion and waits for its thread.
    ~MovieUploadConverter() override;

    bool IsBusy() const { return m_busy; }
    QFuture<UploadResult> Convert(std::shared_ptr<QFile> upload, const QString &movieName);

private:
    std::function<void(const QString &)> m_saved;
    QThreadPool m_thread;
    std::atomic<bool> m_cancel = false;
    bool m_busy = false;
};
