#include "import/PictureSource.h"

#include <QIODevice>

namespace {

// Bytes a reader may take for one decoded frame: the largest canvas in 32-bit colour.
constexpr int AllocationLimitMb = int(MaxImportCanvasPixels * 4 / (1024 * 1024)) + 1;

QString CanvasTooLarge(const QSize &size)
{
    return QStringLiteral("Bildfläche zu groß: %1 × %2 Pixel (höchstens %3 Megapixel)")
        .arg(size.width())
        .arg(size.height())
        .arg(MaxImportCanvasPixels / 1'000'000);
}

// A GIF ends with its trailer byte; without it the file was cut off, which the reader does not
// tell from the end of the animation. Some writers pad the file with zeros after it.
bool EndsWithGifTrailer(QIODevice &device)
{
    constexpr char Trailer = 0x3B;
    constexpr qint64 MaxPadding = 4096;
    for (qint64 at = device.size() - 1; at >= 0 && at >= device.size() - MaxPadding; --at) {
        char byte = 0;
        if (!device.seek(at) || !device.getChar(&byte))
            return false;
        if (byte != 0)
            return byte == Trailer;
    }
    return false;
}

bool CanvasFits(const QSize &size)
{
    return qint64(size.width()) * size.height() <= MaxImportCanvasPixels;
}

} // namespace

QImage GreyPicture(const QImage &picture)
{
    if (picture.format() == QImage::Format_Grayscale8)
        return picture;
    // The common 32-bit formats are read as they are; a converted copy of a large photo would
    // cost as much memory again.
    const bool direct = picture.format() == QImage::Format_RGB32
        || picture.format() == QImage::Format_ARGB32
        || picture.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage colour
        = direct ? picture : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool straightAlpha = colour.format() == QImage::Format_ARGB32;
    QImage grey(colour.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < colour.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(colour.constScanLine(y));
        uchar *out = grey.scanLine(y);
        for (int x = 0; x < colour.width(); ++x) {
            // Premultiplied colour is composed over black.
            const QRgb pixel = straightAlpha ? qPremultiply(in[x]) : in[x];
            out[x] = uchar((qRed(pixel) * 77 + qGreen(pixel) * 150 + qBlue(pixel) * 29 + 128) >> 8);
        }
    }
    return grey;
}

PictureSource::PictureSource(std::unique_ptr<QIODevice> device) : m_device(std::move(device))
{
    m_reader.setDevice(m_device.get());
    m_reader.setAutoTransform(true);
}

PictureSource::~PictureSource()
{
    m_reader.setDevice(nullptr);
}

bool PictureSource::Open(QString *error)
{
    QImageReader::setAllocationLimit(AllocationLimitMb);
    QString reason;
    if (!m_reader.canRead())
        reason = m_reader.errorString();
    else if (m_reader.size().isValid() && !CanvasFits(m_reader.size()))
        reason = CanvasTooLarge(m_reader.size());
    // Asked now: the reader forgets the format once it has no frame left.
    m_isGif = m_reader.format() == "gif";
    if (reason.isEmpty())
        return true;
    if (error)
        *error = reason;
    return false;
}

FrameSource::Step PictureSource::Next(GreyView *frame, double *durationMs)
{
    // An animation ends where the reader has no further frame; a broken frame is an error.
    if (m_framesRead > 0 && (m_still || !m_reader.canRead())) {
        if (m_isGif && !EndsWithGifTrailer(*m_device)) {
            m_error = QStringLiteral("Die Datei ist unvollständig");
            return Step::Failed;
        }
        return Step::End;
    }
    QImage picture;
    if (!m_reader.read(&picture)) {
        m_error = m_reader.errorString();
        return Step::Failed;
    }
    if (m_framesRead == 0)
        m_still = !m_reader.supportsAnimation() || m_reader.imageCount() == 1;
    ++m_framesRead;
    *durationMs = m_still ? StillPictureMs : m_reader.nextImageDelay();
    m_grey = GreyPicture(picture);
    *frame = { m_grey.constBits(), m_grey.width(), m_grey.height(), m_grey.bytesPerLine() };
    return Step::Frame;
}
