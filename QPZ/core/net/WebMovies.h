#pragma once

// "[shuffleweb]": random movies of the web gallery, downloaded into the cache the first time
// they are drawn. In offline mode only the cached index and the cached movies are used.

// Plays Count random gallery movies, each once, at the entry's speed boost; ends early when
// the entry is stopped. Returns whether any movie was shown.
bool PlayWebMovies(int Boost, int Count);
