#pragma once

#include <QString>

#include <functional>

// Bringing the gallery into the cache: the index and single movies, each one request.
// whileWaiting runs once the request has started (the random-movie entry scrolls a status
// text meanwhile); the wait for the answer follows it.

// Reads the index online. A complete answer (header and body) replaces "gallery.dat" and is
// returned as text; a failed one leaves the cached index as it was, returns "" and tells why
// in error.
QString DownloadGalleryIndex(const std::function<void()> &whileWaiting = {},
                             QString *error = nullptr);

// Downloads the movie from the gallery's "qlm/" folder into the cache. Only a complete answer
// is stored. Returns whether the movie is in the cache afterwards.
bool DownloadMovieToCache(const QString &fileName, const std::function<void()> &whileWaiting = {});
