#pragma once

#include <QString>

// Fetching every movie of the web gallery into the cache at once, shown by a window
// (frmDownloadAll) that the user may close to stop it.

// What the window shows of the download.
class DownloadAllView
{
public:
    virtual ~DownloadAllView() = default;
    virtual void SetStatus(const QString &text) = 0;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetProgress(int value) = 0;
};

// Set when the user closes the window: the download stops after the current movie.
inline bool DownloadCancel = false;

// Reads the index online (whatever the offline mode says), replaces "gallery.dat" and
// downloads every movie that is not cached yet. Returns when all are done, when the index
// could not be read (the view's status says why) or lists none, or after the movie during
// which DownloadCancel was set.
void DownloadAllGalleryMovies(DownloadAllView &view);
