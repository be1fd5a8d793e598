/*
 * Chooses the FrameSource for a path or an open device. A path holding a number pattern becomes a
 * PictureSequence. Otherwise the file is opened and its data tried first as a picture through
 * QImageReader, then as a video. Opened turns a source whose Open fails into null, leaving that
 * Open's reason in error.
 */
#include "import/ImportSources.h"

#include "import/PictureSequence.h"
#include "import/PictureSource.h"
#include "import/VideoSource.h"
#include "util/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <limits>

template<typename Source>
static std::unique_ptr<FrameSource> Opened(std::unique_ptr<Source> source, QString *error)
{
    if (!source->Open(error))
        return nullptr;
    // The unique_ptr to the concrete source converts to one to FrameSource.
    return source;
}

std::unique_ptr<FrameSource> OpenImportFile(const QString &path, const ImportOptions &options,
                                            QString *error)
{
    if (PictureSequence::IsPattern(path))
        return Opened(
            std::make_unique<PictureSequence>(
                path, options.Fps > 0 ? std::min(options.Fps, MaxImportFps) : DefaultSequenceFps),
            error);
    // Clips are streamed, so their size is not limited; only what is not a file is refused.
    auto file = std::make_unique<QFile>();
    if (!OpenRegularFile(*file, path, std::numeric_limits<qint64>::max(), error))
        return nullptr;
    return OpenImportDevice(std::move(file), options, error);
}

std::unique_ptr<FrameSource> OpenImportDevice(std::unique_ptr<QIODevice> device,
                                              const ImportOptions &options, QString *error)
{
    QString pictureReason;
    {
        // The probe lives only in this block, so it no longer refers to the device once that is
        // rewound and handed to the video source.
        QImageReader probe(device.get());
        if (probe.canRead())
            return Opened(std::make_unique<PictureSource>(std::move(device)), error);
        pictureReason = probe.errorString();
    }
    // Rewound because probing has read from the start of the data.
    device->seek(0);
    auto video = std::make_unique<VideoSource>(std::move(device), options);
    QString videoReason;
    if (video->Open(&videoReason))
        return video;
    if (error)
        *error = video->IsContainer()
            ? videoReason
            : QStringLiteral("Weder Bild (%1) noch Video (%2)").arg(pictureReason, videoReason);
    return nullptr;
}

QString ImportMovieName(const QString &path)
{
    // completeBaseName drops only the last extension. For example, "/clips/frame_%04d.png" gives
    // "frame_%04d", which then becomes "frame".
    QString name = QFileInfo(path).completeBaseName();
    if (PictureSequence::IsPattern(name))
        name = PictureSequence::WithoutPattern(name);
    return name;
}
