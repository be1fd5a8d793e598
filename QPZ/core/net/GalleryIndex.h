#pragma once

#include <QString>
#include <QStringList>

// The gallery's index page: which movies the gallery offers and what they are called. The
// player reads the page with plain text searches; the gallery command writes pages of the same
// shape for a folder of movies.

// The movies of one index, numbered alike: Files[i] is a file name ("<name>.qlm"), Titles[i]
// its title.
struct GalleryList
{
    QStringList Files;
    QStringList Titles;

    qsizetype Size() const { return Files.size(); }
    bool IsEmpty() const { return Files.isEmpty(); }
};

// Reads the paragraphs of the block <div class="gallery"> in order. An entry without every
// part it needs is left out, and so is one whose file name would leave the cache folder.
GalleryList ParseGalleryIndex(const QString &indexText);

// A file name that stays inside the folder it is stored in: no separator of either kind, so
// no parent reference either.
bool IsPlainFileName(const QString &fileName);

// One entry of the index: the file's name without ".qlm" and its title.
struct GalleryEntry
{
    QString Name;
    QString Title;
};

// The whole index page for the entries, as text, in the shape ParseGalleryIndex reads.
QString GalleryIndexPage(const QList<GalleryEntry> &entries);
