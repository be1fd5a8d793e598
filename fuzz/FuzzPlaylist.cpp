// Playlist files: the loader reads a path, so the bytes go into an in-memory file that it
// opens through /proc; the editing document parses the same bytes directly.
#include "playlists/IniDocument.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int PlaylistFd()
{
    static const int fd = memfd_create("fuzz.qpp", 0);
    if (fd < 0)
        std::abort();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int fd = PlaylistFd();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    PlaylistModel playlist;
    (void)LoadPlaylist(playlist, QStringLiteral("/proc/self/fd/%1").arg(fd));

    IniDocument document;
    document.Parse(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    document.SetValue(QStringLiteral("General"), QStringLiteral("EntryCount"), QStringLiteral("1"));
    (void)document.ToBytes();
    return 0;
}
