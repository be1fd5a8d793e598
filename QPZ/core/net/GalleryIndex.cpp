/*
 * Reads and writes the gallery index page with plain substring searches. ParseGalleryIndex finds
 * the gallery block, splits it at each paragraph tag and passes every paragraph to ParseParagraph.
 * ParseParagraph takes the file name between the link start and the fixed link tail, and the title
 * between the image end and the paragraph end. GalleryIndexPage writes the same markers, with the
 * tag followed by CR LF, so ParseGalleryIndex can read the pages it builds.
 */
#include "net/GalleryIndex.h"

namespace {

const QString GalleryTag = QStringLiteral("<div class=\"gallery\">");
// The line break after the tag is skipped with it.
constexpr qsizetype GalleryTagSkip = 23;
const QString BlockEnd = QStringLiteral("</div>");
const QString Paragraph = QStringLiteral("<p>");
const QString LinkStart = QStringLiteral("<a href=\"");
const QString LinkEnd = QStringLiteral(".de.html\" class=\"internal\"><img src");
const QString ImageEnd = QStringLiteral("\" /><br />");
const QString EntryEnd = QStringLiteral("</a></p>");

// Appends the entry of one paragraph, if it has every part.
void ParseParagraph(const QString &piece, GalleryList &list)
{
    const qsizetype linkStart = piece.indexOf(LinkStart);
    if (linkStart < 0)
        return;
    const qsizetype a = linkStart + LinkStart.size();
    const qsizetype b = piece.indexOf(LinkEnd, a);
    if (b < 0)
        return;
    // For a piece `<a href="clock.de.html" class="internal"><img src="clock.png" /><br
    // />Clock</a></p>`, the name between the markers is "clock", stored as "clock.qlm".
    const QString fileName = piece.mid(a, b - a) + QStringLiteral(".qlm");
    const qsizetype imageEnd = piece.indexOf(ImageEnd, b);
    if (imageEnd < 0)
        return;
    const qsizetype c = imageEnd + ImageEnd.size();
    // Searching from the end of the image tag keeps the image markup out of the title; the title
    // runs up to the first following end marker, "Clock" in the example above.
    const qsizetype d = piece.indexOf(EntryEnd, c);
    if (d < 0)
        return;
    // The cache keeps each movie under this name, so a name that points elsewhere would write
    // outside the cache folder.
    if (!IsPlainFileName(fileName))
        return;
    // Files and Titles are appended together, and only after every check has passed, so their
    // indexes stay paired.
    list.Files.append(fileName);
    list.Titles.append(piece.mid(c, d - c));
}

} // namespace

bool IsPlainFileName(const QString &fileName)
{
    return !fileName.contains(u'/') && !fileName.contains(u'\\');
}

GalleryList ParseGalleryIndex(const QString &indexText)
{
    GalleryList list;
    const qsizetype tag = indexText.indexOf(GalleryTag);
    if (tag < 0)
        return list;
    const qsizetype s = tag + GalleryTagSkip;
    const qsizetype e = indexText.indexOf(BlockEnd, s);
    if (e < 0)
        return list;
    const QStringList pieces = indexText.mid(s, e - s).split(Paragraph);
    // Piece 0 is the text before the first paragraph tag and holds no entry.
    for (qsizetype i = 1; i < pieces.size(); ++i)
        ParseParagraph(pieces[i], list);
    return list;
}

QString GalleryIndexPage(const QList<GalleryEntry> &entries)
{
    QString page
        = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head><meta charset=\"windows-1252\" />"
                         "<title>Galerie</title></head>\r\n<body>\r\n");
    page += GalleryTag + QStringLiteral("\r\n");
    for (const GalleryEntry &entry : entries) {
        // The image source written here (name plus ".png") is never read: the parser searches past
        // it for the image end.
        page += Paragraph + LinkStart + entry.Name + LinkEnd + QStringLiteral("=\"") + entry.Name
            + QStringLiteral(".png") + ImageEnd + entry.Title + EntryEnd + QStringLiteral("\r\n");
    }
    page += BlockEnd + QStringLiteral("\r\n</body>\r\n</html>\r\n");
    return page;
}
