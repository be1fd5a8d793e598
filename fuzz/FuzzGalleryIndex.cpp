// The gallery's index page as the web server sends it.
#include "net/GalleryIndex.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const GalleryList gallery = ParseGalleryIndex(
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    // The list must never offer a name that leaves the cache folder.
    if (gallery.Files.size() != gallery.Titles.size())
        std::abort();
    for (const QString &file : gallery.Files) {
        if (!IsPlainFileName(file))
            std::abort();
    }
    return 0;
}
