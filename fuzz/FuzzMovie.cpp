// Movie files: the whole loader and the name read from a file's head.
#include "movies/modQLM.h"

#include <QByteArray>
#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (LoadMovieData(bytes)) {
        // Every frame the loader counted must be readable.
        for (qint32 f = 0; f <= MovieFrameCount; ++f)
            (void)MovieFrames[f];
    }
    (void)MovieNameFromHead(bytes.left(200), QStringLiteral("fuzz.qlm"));
    return 0;
}
