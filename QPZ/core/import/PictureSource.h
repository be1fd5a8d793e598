#pragma once

#include "import/FrameSource.h"

#include <QImage>
#include <QImageReader>

#include <memory>

class QIODevice;

// Pictures and animations through Qt's image readers: GIF and WebP with their own frame times,
// PNG, JPEG, BMP, SVG and the rest as one frame. Transparent parts count as black.
class PictureSource : public FrameSource
{
public:
    explicit PictureSource(std::unique_ptr<QIODevice> device);
    ~PictureSource() override;

    // Whether the data is a picture a reader knows; false with the reader's reason, also for
    // a canvas beyond MaxImportCanvasPixels (checked before anything is decoded).
    bool Open(QString *error);
    Step Next(GreyView *frame, double *durationMs) override;
    QString Error() const override { return m_error; }

private:
    std::unique_ptr<QIODevice> m_device;
    QImageReader m_reader;
    QImage m_grey;
    int m_framesRead = 0;
    bool m_still = false;
    bool m_isGif = false;
    QString m_error;
};

// The picture in eight-bit grey (luma), transparent parts over black.
QImage GreyPicture(const QImage &picture);
