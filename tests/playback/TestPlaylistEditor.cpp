/*
 * Tests the playlist editor helpers against a PlaylistModel. AddEditorEntry turns EditorValues
 * into a new row, and LoadEntryIntoEditor turns a row back into editor values.
 * DeleteSelectedEntry, the two move helpers and ChangeSelectedEntry act on the model's selected
 * row. FontCaptionOf renders a QFont as a caption. Each test builds its own model. init resets the
 * configuration, points Config.MoviesDir at a folder of movies made once in initTestCase, and
 * clears the recorded messages before every test.
 */
#include "PlaybackFixture.h"

#include "config/ConfigRecord.h"
#include "playback/PlaylistEditor.h"
#include "playlists/PlaylistModel.h"

#include <QTest>

namespace {

// The editor as it starts, with an item of the movie list chosen.
EditorValues Editor(const QString &movieText)
{
    EditorValues values;
    values.MovieText = movieText;
    // Tests overwrite only the fields they check; addedRows, for example, replaces this duration
    // with "2,5" or "2.5".
    values.DurationText = QStringLiteral("30");
    values.RepetitionsText = QStringLiteral("1");
    values.TransitionText = QStringLiteral("[Kein]");
    values.Direction = QStringLiteral("R->L");
    // The caption form is "family, size pt, style letters", with "N" when no style is set, as
    // fontCaption shows.
    values.FontCaption = QStringLiteral("QPZ, 6pt, N");
    return values;
}

// "Pos." and "Name" of every row, as "1 Name".
QStringList Rows(const PlaylistModel &playlist)
{
    QStringList rows;
    for (int i = 0; i < playlist.Count(); ++i)
        rows << playlist.Entry(i).Position + u' ' + playlist.Entry(i).Description;
    return rows;
}

// Adds three built-in rows through AddEditorEntry, numbered "1" to "3", with no row selected. It
// returns the same model so calls can be chained.
PlaylistModel &ThreeRows(PlaylistModel &playlist)
{
    // Each item has the form "Description ([key])"; the bracketed key becomes the row's Filename.
    for (const char *item :
         { "Digitaluhr ([clock 1])", "Binäruhr ([clock 2])", "VU-Meter ([vumeter])" })
        AddEditorEntry(playlist, Editor(QString::fromUtf8(item)));
    return playlist;
}

} // namespace

class TestPlaylistEditor : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so Config changes and recorded messages never carry over from one
    // test to the next.
    void init()
    {
        SetDefaultConfigWithSimulation();
        Config.MoviesDir = m_movies.Path();
        m_messages.Clear();
    }

    // Runs once, before the first init, so the folder's path already exists when init hands it to
    // Config.
    void initTestCase()
    {
        m_movies.AddMovie(QStringLiteral("a"), 1);
        // A movie whose own name is in brackets; nothingToAdd shows that AddEditorEntry refuses
        // it.
        m_movies.AddMovie(QStringLiteral("[x]"), 2);
    }

    // Scroll and movie rows show "-" as the duration, while clock rows show the duration with an
    // "s". Only movie rows keep repetitions and boost.
    void addedRows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("durationText");
        QTest::addColumn<QStringList>("row"); // Description, Duration, Repetitions, Boost, Filename

        // The scroll row's Filename joins the key, text, direction, a number and the font caption
        // with "|".
        QTest::newRow("scroll text") << "Scrolltext ([scroll])"
                                     << "30"
                                     << QStringList { "(Scrolltext: Hallo | R->L)", "-", "-", "-",
                                                      "[scroll|Hallo|R->L|165|QPZ, 6pt, N]" };
        QTest::newRow("clock") << "Digitaluhr ([clock 1])"
                               << "30"
                               << QStringList { "(Digitaluhr)", "30s", "-", "-", "[clock 1]" };
        // Only the digits before the comma count, so "2,5" becomes "2s", while "2.5" keeps its
        // fraction.
        QTest::newRow("duration 2,5 stops at the comma")
            << "VU-Meter ([vumeter])"
            << "2,5" << QStringList { "(VU-Meter)", "2s", "-", "-", "[vumeter]" };
        QTest::newRow("duration 2.5")
            << "Binäruhr ([clock 2])"
            << "2.5" << QStringList { "(Binäruhr)", "2.5s", "-", "-", "[clock 2]" };
        QTest::newRow("movie") << "a (a.qlm)"
                               << "30" << QStringList { "a", "-", "2", "-50%", "a.qlm" };
        QTest::newRow("random movie from the gallery")
            << "Zufallsfilm ([shuffleweb])"
            << "30"
            << QStringList { "(Zufallsfilm von QuarnoLights-Galerie)", "-", "2", "-50%",
                             "[shuffleweb]" };
    }

    // Sets every field that some kind of row uses, so each data row shows which of them its kind
    // takes.
    void addedRows()
    {
        QFETCH(QString, item);
        QFETCH(QString, durationText);
        QFETCH(QStringList, row);

        PlaylistModel playlist;
        EditorValues values = Editor(item);
        values.ScrollText = QStringLiteral("Hallo");
        values.DurationText = durationText;
        // "2x" comes out as "2" for movies and is dropped ("-") for clocks and scroll text.
        values.RepetitionsText = QStringLiteral("2x");
        values.Boost = -50;
        values.TransitionText = QStringLiteral("Zufällig");
        QVERIFY(AddEditorEntry(playlist, values));
        const PlaylistEntry &entry = playlist.Entry(0);
        QCOMPARE((QStringList { entry.Description, entry.Duration, entry.Repetitions, entry.Boost,
                                entry.Filename }),
                 row);
        // The first row added gets position "1" and is checked.
        QCOMPARE(entry.Position, QStringLiteral("1"));
        QVERIFY(entry.Checked);
        QCOMPARE(entry.Transition, QStringLiteral("Zufällig"));
    }

    void nothingToAdd()
    {
        PlaylistModel playlist;
        // The separator, an unknown built-in name, and a movie named with a bracket, whose key
        // is taken for a built-in function.
        for (const QString &item : { QString(20, u'='), QStringLiteral("X ([unknown])"),
                                     QStringLiteral("[x] ([x].qlm)"), QString() })
            QVERIFY(!AddEditorEntry(playlist, Editor(item)));
        // A refused item must not leave a half-made row behind.
        QCOMPARE(playlist.Count(), 0);
    }

    void deleteThenAdd()
    {
        PlaylistModel playlist;
        ThreeRows(playlist);
        // Row 1 holds position "2".
        playlist.SelectRow(1);
        DeleteSelectedEntry(playlist);
        QCOMPARE(Rows(playlist), QStringList({ "1 (Digitaluhr)", "3 (VU-Meter)" }));
        // After the delete, the selection falls back to the row above.
        QCOMPARE(playlist.SelectedRow(), 0);
        AddEditorEntry(playlist, Editor(QStringLiteral("Digitaluhr ([clock 1])")));
        // The new row gets one past the row count (2 rows give "3"), not one past the highest
        // position, so two rows now read "3".
        QCOMPARE(playlist.Entry(2).Position, QStringLiteral("3"));

        // The first row leaves nothing selected; without a selection nothing goes.
        DeleteSelectedEntry(playlist);
        // Deleting row 0 removes the "1 (Digitaluhr)" row.
        QCOMPARE(Rows(playlist), QStringList({ "3 (VU-Meter)", "3 (Digitaluhr)" }));
        QCOMPARE(playlist.SelectedRow(), -1);
        DeleteSelectedEntry(playlist);
        QCOMPARE(playlist.Count(), 2);
    }

    void moveRows()
    {
        PlaylistModel playlist;
        ThreeRows(playlist);
        // The VU-Meter row is made unchecked and played so the test can see which flags survive
        // the moves.
        playlist.SetChecked(2, false);
        playlist.SetPlayed(2, true);
        playlist.SelectRow(2);
        MoveSelectedEntryUp(playlist);
        MoveSelectedEntryUp(playlist);
        // A third call at the top leaves the order as it is.
        MoveSelectedEntryUp(playlist); // already first
        QCOMPARE(Rows(playlist), QStringList({ "3 (VU-Meter)", "1 (Digitaluhr)", "2 (Binäruhr)" }));
        QCOMPARE(playlist.SelectedRow(), 0);
        // Both SelectedRow and the selection model's current index must follow the moved row.
        QCOMPARE(playlist.Selection()->currentIndex().row(), 0);
        QVERIFY(!playlist.Entry(0).Checked);
        // A move keeps Checked as it was but clears Played.
        QVERIFY(!playlist.Entry(0).Played);

        MoveSelectedEntryDown(playlist);
        QCOMPARE(Rows(playlist), QStringList({ "1 (Digitaluhr)", "3 (VU-Meter)", "2 (Binäruhr)" }));
        QCOMPARE(playlist.SelectedRow(), 1);
        playlist.SelectRow(2);
        MoveSelectedEntryDown(playlist); // already last
        // Moving the last row down leaves "(Binäruhr)", position "2", at the end.
        QCOMPARE(playlist.Entry(2).Position, QStringLiteral("2"));
    }

    void changeSelectedRow()
    {
        PlaylistModel playlist;
        ThreeRows(playlist);
        // With nothing selected, the call only shows an information message and changes no row.
        ChangeSelectedEntry(playlist, Editor(QStringLiteral("a (a.qlm)")));
        QCOMPARE(m_messages.Texts, QStringList { "Kein Eintrag ausgewählt!" });
        QCOMPARE(m_messages.Icons, QList<MessageIcon> { MessageIcon::Information });

        // A movie key re-checks the row and keeps its position.
        playlist.SetChecked(1, false);
        playlist.SelectRow(1);
        EditorValues movie = Editor(QStringLiteral("a (a.qlm)"));
        movie.TransitionText = QStringLiteral("Einzelne Pixel");
        ChangeSelectedEntry(playlist, movie);
        PlaylistEntry entry = playlist.Entry(1);
        QVERIFY(entry.Checked);
        // Duration "-", repetitions "1" and boost "0%" come from Editor's defaults, and position
        // "2" is kept.
        QCOMPARE((QStringList { entry.Position, entry.Description, entry.Duration,
                                entry.Repetitions, entry.Boost, entry.Transition, entry.Filename }),
                 QStringList({ "2", "a", "-", "1", "0%", "Einzelne Pixel", "a.qlm" }));

        // An unknown key in brackets changes only the file name and the transition.
        playlist.SetChecked(1, false);
        ChangeSelectedEntry(playlist, Editor(QStringLiteral("X ([unknown])")));
        entry = playlist.Entry(1);
        // Unlike a movie key, this key does not re-check the row; the description and repetitions
        // stay those of the movie.
        QVERIFY(!entry.Checked);
        QCOMPARE((QStringList { entry.Description, entry.Repetitions, entry.Transition,
                                entry.Filename }),
                 QStringList({ "a", "1", "[Kein]", "[unknown]" }));
    }

    // movieIndex is the item LoadEntryIntoEditor must pick, or -1 when none holds the file name.
    void rowIntoEditor_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<int>("movieIndex");

        // Both "a (a.qlm)" (2) and "ba (ba.qlm)" (3) contain "a.qlm", so the later item, 3, is
        // chosen.
        QTest::newRow("last item holding the name wins") << "a.qlm" << 3;
        // The speed 80.5 reads back as 80.
        QTest::newRow("scroll text") << "[scroll|Hallo|L->R|80.5|Arial, 9pt, BI]" << 1;
        QTest::newRow("clock") << "[clock 2]" << 0;
        QTest::newRow("no such item") << "gone.qlm" << -1;
    }

    void rowIntoEditor()
    {
        QFETCH(QString, filename);
        QFETCH(int, movieIndex);

        const QStringList items
            = { "Binäruhr ([clock 2])", "Scrolltext ([scroll])", "a (a.qlm)", "ba (ba.qlm)" };
        PlaylistEntry row;
        row.Filename = filename;
        row.Duration = QStringLiteral("2.5s");
        row.Repetitions = QStringLiteral("3x");
        row.Boost = QStringLiteral("-50%");
        row.Transition = QStringLiteral("Zufällig");
        // Fields a row does not supply keep these values.
        const EditorValues before = Editor(QStringLiteral("before"));
        const EditorRowLoad load = LoadEntryIntoEditor(row, before, items);
        QCOMPARE(load.MovieIndex, movieIndex);
        // Without a match, the editor's movie text stays as before.
        QCOMPARE(load.Values.MovieText, movieIndex < 0 ? before.MovieText : items[movieIndex]);
        QCOMPARE(load.Values.TransitionText, QStringLiteral("Zufällig"));
        // Clock rows give their duration without the "s" ("2.5s" becomes "2.5") and leave
        // repetitions alone. Movie rows give boost and repetitions and leave the duration alone.
        if (filename.startsWith(QLatin1String("[clock"))) {
            QCOMPARE(load.Values.DurationText, QStringLiteral("2.5"));
            QCOMPARE(load.Values.RepetitionsText, before.RepetitionsText);
        } else if (filename.startsWith(QLatin1String("[scroll"))) {
            QCOMPARE((QStringList { load.Values.ScrollText, load.Values.Direction,
                                    QString::number(load.Values.Speed), load.Values.FontCaption }),
                     QStringList({ "Hallo", "L->R", "80", "Arial, 9pt, BI" }));
        } else {
            QCOMPARE(load.Values.Boost, -50);
            QCOMPARE(load.Values.RepetitionsText, QStringLiteral("3x"));
            QCOMPARE(load.Values.DurationText, before.DurationText);
        }
    }

    void fontCaption()
    {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(10.5);
        // The letters follow the order B, I, U, S, and a fractional size keeps its fraction.
        QCOMPARE(FontCaptionOf(font), QStringLiteral("Arial, 10.5pt, N"));
        // setPointSize(12) replaces 10.5, so the caption shows "12pt".
        font.setPointSize(12);
        font.setBold(true);
        font.setUnderline(true);
        font.setStrikeOut(true);
        QCOMPARE(FontCaptionOf(font), QStringLiteral("Arial, 12pt, BUS"));
        font.setItalic(true);
        QCOMPARE(FontCaptionOf(font), QStringLiteral("Arial, 12pt, BIUS"));
    }

private:
    // Movie files shared by all tests; init points Config.MoviesDir at this folder.
    MovieFolder m_movies;
    // Collects message texts and icons; init empties it before each test.
    RecordingMessages m_messages;
};

// QTEST_MAIN creates a full application object, which the QFont used in fontCaption depends on.
QTEST_MAIN(TestPlaylistEditor)
#include "TestPlaylistEditor.moc"
