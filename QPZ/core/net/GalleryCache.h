#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The local copy of the web gallery: the folder "cache" in the program folder (an installed
// player keeps it in the user's cache folder, see config/ProgramFolders.h), with the last
// index read online ("gallery.dat") and one file per downloaded movie. The cache only grows;
// a file is replaced only by a complete new download, in one step.

inline const QString GalleryIndexFile = QStringLiteral("gallery.dat");

QString GalleryCacheFolder();
// Tests keep their cache elsewhere; an empty folder name restores the program's.
void SetGalleryCacheFolder(const QString &folder);

// Creates the folder when it holds no file (or is missing); errors are left to the writes.
void CheckCacheFolder();

QString CachePath(const QString &fileName);
bool IsInCache(const QString &fileName);

// Stores data followed by CR LF under fileName, replacing the file only once the new one is
// completely written. Returns false (and logs why) when it could not be written.
bool StoreInCache(const QString &fileName, const QByteArray &data);

// The cached index as text, every line ending in CR LF; none when there is no "gallery.dat".
std::optional<QString> ReadCachedIndex();
