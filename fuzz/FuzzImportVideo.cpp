// Video clips to import: the FFmpeg libraries fed from memory, the sampling at a rate from a
// start for a length, and the frames' way to a movie.
#include "import/ClipReader.h"
#include "import/MovieBuilder.h"
#include "import/VideoSource.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(reinterpret_cast<const char *>(data), qsizetype(size));
    buffer->open(QIODevice::ReadOnly);
    ImportOptions options;
    // Every other input is sampled at its own rate, the rest at a fixed one with a start.
    if (size % 2) {
        options.Fps = 7;
        options.StartSeconds = 0.1;
        options.LengthSeconds = 2;
    }
    VideoSource source(std::move(buffer), options);
    GreyClip clip;
    if (source.Open(nullptr) && ReadClip(source, FitMode::Fill, &clip, nullptr))
        (void)BuildMovie(clip, options);
    return 0;
}
