// Pictures and animations to import (GIF, WebP, PNG, ...): Qt's readers behind the canvas and
// frame limits, the scaling, lighting and merging of every frame read.
#include "import/ClipReader.h"
#include "import/MovieBuilder.h"
#include "import/PictureSource.h"

#include <QBuffer>
#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The WebP reader is a plug-in, found through the application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(reinterpret_cast<const char *>(data), qsizetype(size));
    buffer->open(QIODevice::ReadOnly);
    PictureSource source(std::move(buffer));
    GreyClip clip;
    if (source.Open(nullptr) && ReadClip(source, FitMode(size % 3), &clip, nullptr)) {
        ImportOptions options;
        options.Dither = DitherMode(size / 3 % 3);
        (void)BuildMovie(clip, options);
    }
    return 0;
}
