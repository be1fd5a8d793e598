/*
 * Builds the list shown when picking what a playlist entry plays: fixed items for the built-in
 * functions, a separator, then one item per readable movie file of the configured movies folder.
 * Each usable item carries its key in its last parentheses; MovieListKey gets that key back, and
 * PanelForKey maps it to the editor panel. A missing or empty movies folder is reported to the
 * user through ShowMessage, and the list then holds only the fixed items.
 */
#include "movies/MovieList.h"

#include "config/ConfigRecord.h"
#include "log/UserMessages.h"
#include "movies/modQLM.h"
#include "util/TextNumbers.h"

#include <QDir>

QString GallerySiteName()
{
    return QStringLiteral("QuarnoLights-Galerie");
}

QStringList BuiltInMovieListItems()
{
    // The separator has no "(", so MovieListKey gives none for it.
    return {
        QStringLiteral("Spectrum Analyzer ([spectrumanalyzer])"),
        QStringLiteral("VU-Meter ([vumeter])"),
        QStringLiteral("Scrolltext ([scroll])"),
        QStringLiteral("Zufallsfilm aus Movie-Verzeichnis ([shuffledir])"),
        QStringLiteral("Zufallsfilm von ") + GallerySiteName() + QStringLiteral(" ([shuffleweb])"),
        QStringLiteral("Digitaluhr ([clock 1])"),
        QStringLiteral("Binäruhr ([clock 2])"),
        QString(20, u'='),
    };
}

QStringList MovieFilesIn(const QString &folder)
{
    // Hidden files are listed too; the sort by name fixes the order.
    return QDir(folder).entryList({ QStringLiteral("*.qlm") }, QDir::Files | QDir::Hidden,
                                  QDir::Name);
}

bool CheckMoviesFolder()
{
    const QDir folder(Config.MoviesDir);
    // Any file counts here, not only "*.qlm", so a folder holding no movie is not reported.
    const bool anyFile
        = folder.exists() && !folder.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    if (!anyFile)
        ShowMessage(MessageIcon::Information, QStringLiteral("Movies-Verzeichnis nicht gefunden!"));
    return anyFile;
}

QStringList MovieListItems()
{
    QStringList items = BuiltInMovieListItems();
    if (!CheckMoviesFolder())
        return items;
    for (const QString &file : MovieFilesIn(Config.MoviesDir)) {
        // A file whose name cannot be read is left out.
        if (const auto name = GetMovieName(AddBackslash(Config.MoviesDir) + file))
            items.append(*name + QStringLiteral(" (") + file + u')');
    }
    return items;
}

std::optional<QString> MovieListKey(const QString &itemText)
{
    // The last "(" is used, because names may contain parentheses. Example: "Scrolltext
    // ([scroll])" has its "(" at 11, and the text from 12 of length 21 − 11 − 2 = 8 is "[scroll]".
    // An item ending in "(" gives an empty key.
    const qsizetype open = itemText.lastIndexOf(u'(');
    if (open < 0)
        return std::nullopt;
    return itemText.mid(open + 1, std::max<qsizetype>(0, itemText.size() - open - 2));
}

EditorPanel PanelForKey(const QString &key)
{
    if (key == QLatin1String("[scroll]"))
        return EditorPanel::Scroll;
    if (key == QLatin1String("[vumeter]") || key == QLatin1String("[spectrumanalyzer]")
        || key == QLatin1String("[clock 1]") || key == QLatin1String("[clock 2]"))
        return EditorPanel::Duration;
    // Every other key, movie file names included, opens the movie panel.
    return EditorPanel::Movie;
}
