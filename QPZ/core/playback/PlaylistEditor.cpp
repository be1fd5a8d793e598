/*
 * Turns the editor's values into playlist rows and back. It adds, changes, deletes and moves the
 * selected row of a PlaylistModel and loads a row into the editor. MovieListKey yields the key:
 * the bracketed keys are built-in functions, and anything else is a movie file. FillValueColumns
 * and FillNameColumns derive the columns, so adding and changing follow the same rules. A scroll
 * text keeps its settings in its file name, which LoadEntryIntoEditor splits apart again.
 */
#include "playback/PlaylistEditor.h"

#include "config/ConfigRecord.h"
#include "log/UserMessages.h"
#include "movies/MovieList.h"
#include "movies/modQLM.h"
#include "playlists/PlaylistModel.h"
#include "util/TextNumbers.h"

#include <optional>

namespace {

const QString Scroll = QStringLiteral("[scroll]");
const QStringList TimedKeys = { QStringLiteral("[spectrumanalyzer]"), QStringLiteral("[vumeter]"),
                                QStringLiteral("[clock 1]"), QStringLiteral("[clock 2]") };
const QStringList ShuffleKeys = { QStringLiteral("[shuffledir]"), QStringLiteral("[shuffleweb]") };

bool IsBuiltIn(const QString &key)
{
    return key == Scroll || TimedKeys.contains(key) || ShuffleKeys.contains(key);
}

bool IsMovie(const QString &key)
{
    // Any key not starting with a bracket counts as a movie file name. Bracketed keys that are not
    // built-ins are refused by AddEditorEntry.
    return !key.startsWith(u'[');
}

// A number as decimal text with "." as separator and no decimals when it is whole.
QString DecimalText(double number)
{
    // Fifteen significant digits: 30.0 gives "30" and 2.5 gives "2.5". Very large or very small
    // numbers come out in exponent form.
    return QString::number(number, 'g', 15);
}

QString DescriptionOf(const QString &key, const EditorValues &values)
{
    if (key == QLatin1String("[spectrumanalyzer]"))
        return QStringLiteral("(Spectrum Analyzer)");
    if (key == QLatin1String("[vumeter]"))
        return QStringLiteral("(VU-Meter)");
    if (key == QLatin1String("[clock 1]"))
        return QStringLiteral("(Digitaluhr)");
    if (key == QLatin1String("[clock 2]"))
        return QStringLiteral("(Binäruhr)");
    if (key == QLatin1String("[shuffledir]"))
        return QStringLiteral("(Zufallsfilm aus Movie-Verzeichnis)");
    if (key == QLatin1String("[shuffleweb]"))
        return QStringLiteral("(Zufallsfilm von ") + GallerySiteName() + u')';
    if (key == Scroll)
        return QStringLiteral("(Scrolltext: ") + values.ScrollText + QStringLiteral(" | ")
            + values.Direction + u')';
    // A movie whose name cannot be read is listed under its file name.
    return GetMovieName(AddBackslash(Config.MoviesDir) + key).value_or(key);
}

// Description, Duration, Repetitions and Boost of a built-in function or a movie.
void FillValueColumns(PlaylistEntry &entry, const QString &key, const EditorValues &values)
{
    entry.Description = DescriptionOf(key, values);
    // Columns that do not apply show "-". A timed key gets only a Duration, a scroll text gets
    // none, and shuffle keys and movies get Repetitions and Boost. Where LenientNumber reads 30
    // and Boost is 150, these become "30s" or "30" and "150%".
    entry.Duration = entry.Repetitions = entry.Boost = QStringLiteral("-");
    if (TimedKeys.contains(key)) {
        entry.Duration = DecimalText(LenientNumber(values.DurationText)) + u's';
    } else if (key != Scroll) {
        entry.Repetitions = DecimalText(LenientNumber(values.RepetitionsText));
        entry.Boost = QString::number(values.Boost) + u'%';
    }
}

void FillNameColumns(PlaylistEntry &entry, const QString &key, const EditorValues &values)
{
    // A scroll entry stores its settings in the file name built by ScrollEntryName.
    // LoadEntryIntoEditor later splits that name at "|".
    entry.Filename = key == Scroll ? ScrollEntryName(values) : key;
    entry.Transition = values.TransitionText;
}

// The row moves to the new index as a fresh row: its position, check mark and texts go with
// it, the runner's played mark does not.
void MoveSelected(PlaylistModel &playlist, int offset)
{
    const int row = playlist.SelectedRow();
    const int target = row + offset;
    // With no selection (row -1), or a target outside the list, nothing changes. Moving the first
    // row up or the last row down therefore does nothing.
    if (row < 0 || target < 0 || target >= playlist.Count())
        return;
    PlaylistEntry moved = playlist.Entry(row);
    moved.Played = false;
    // Removing first shifts the later rows up. For a move down, inserting at row+1 puts the entry
    // just after its old neighbour.
    playlist.Remove(row);
    playlist.Insert(target, moved);
    playlist.SelectRow(target);
}

} // namespace

bool AddEditorEntry(PlaylistModel &playlist, const EditorValues &values)
{
    const std::optional<QString> key = MovieListKey(values.MovieText);
    if (!key || !(IsBuiltIn(*key) || IsMovie(*key)))
        return false;
    PlaylistEntry entry;
    // The new count, for example "4" for a list of three rows. The position then stays with the
    // entry when rows move.
    entry.Position = QString::number(playlist.Count() + 1);
    entry.Checked = true;
    FillValueColumns(entry, *key, values);
    FillNameColumns(entry, *key, values);
    playlist.Append(entry);
    return true;
}

void ChangeSelectedEntry(PlaylistModel &playlist, const EditorValues &values)
{
    const int row = playlist.SelectedRow();
    if (row < 0) {
        ShowMessage(MessageIcon::Information, QStringLiteral("Kein Eintrag ausgewählt!"));
        return;
    }
    const std::optional<QString> key = MovieListKey(values.MovieText);
    if (!key)
        return;
    PlaylistEntry entry = playlist.Entry(row);
    // A key that is neither built-in nor a movie keeps the row's old value columns and check mark.
    // It still takes the new file name and transition below.
    if (IsBuiltIn(*key) || IsMovie(*key)) {
        entry.Checked = true;
        FillValueColumns(entry, *key, values);
    }
    FillNameColumns(entry, *key, values);
    playlist.Replace(row, entry);
}

void DeleteSelectedEntry(PlaylistModel &playlist)
{
    const int row = playlist.SelectedRow();
    if (row < 0)
        return;
    playlist.Remove(row);
    // The row above becomes selected. Deleting row 0 leaves the selection to the model.
    if (row > 0)
        playlist.SelectRow(row - 1);
}

void MoveSelectedEntryUp(PlaylistModel &playlist)
{
    MoveSelected(playlist, -1);
}

void MoveSelectedEntryDown(PlaylistModel &playlist)
{
    MoveSelected(playlist, +1);
}

EditorRowLoad LoadEntryIntoEditor(const PlaylistEntry &row, const EditorValues &current,
                                  const QStringList &movieItems)
{
    // MovieIndex stays -1 when no movie-list item contains the name. In that case MovieText keeps
    // the editor's current text.
    EditorRowLoad load { current, -1 };
    EditorValues &values = load.Values;
    QString name = row.Filename;
    if (TimedKeys.contains(name)) {
        values.DurationText = DecimalText(LenientNumber(row.Duration));
    } else if (name.contains(QLatin1String("[scroll|"))) {
        // A name cut short gives empty parts instead of failing.
        const QStringList parts = name.split(u'|');
        const auto part = [&parts](int i) { return i < parts.size() ? parts[i] : QString(); };
        values.ScrollText = part(1);
        values.Direction = part(2);
        values.Speed = LenientInt(part(3));
        // Drops the last character of the fourth part, the bracket that closes the name. An empty
        // part stays empty instead of failing.
        values.FontCaption = part(4).chopped(qMin(qsizetype(1), part(4).size()));
        name = Scroll;
    } else {
        values.Boost = LenientInt(row.Boost);
        values.RepetitionsText = row.Repetitions;
    }
    // No break: the last item containing the name wins when several match.
    for (int i = 0; i < movieItems.size(); ++i)
        if (movieItems[i].contains(name))
            load.MovieIndex = i;
    if (load.MovieIndex >= 0)
        values.MovieText = movieItems[load.MovieIndex];
    values.TransitionText = row.Transition;
    return load;
}

QString FontCaptionOf(const QFont &font)
{
    QString style;
    if (font.bold())
        style += u'B';
    if (font.italic())
        style += u'I';
    if (font.underline())
        style += u'U';
    if (font.strikeOut())
        style += u'S';
    // For example, a bold italic 6-point font in family QPZ gives "QPZ, 6pt, BI", and a plain one
    // ends in "N".
    if (style.isEmpty())
        style = QStringLiteral("N");
    return font.family() + QStringLiteral(", ") + DecimalText(font.pointSizeF())
        + QStringLiteral("pt, ") + style;
}
