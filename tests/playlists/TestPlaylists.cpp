/*
 * Tests INI reading and writing, and then the loading, saving and name lookup of playlist files
 * built on them. ReadIniValue and WriteIniValue each work on one section and key of a file.
 * LoadPlaylist fills a PlaylistModel from [General] and [EntryN] sections. LoadPlaylist and
 * SavePlaylist set the global CurrentPlaylistPath on success, so init clears it before every test.
 * A refused load must leave the model, the path and the file as they were, and report only through
 * the status lines or an error string. The last tests cover lookup across an ordered list of
 * folders, and the model's checks, headers and selection.
 */
#include "HostileFiles.h"
#include "Recorders.h"

#include "playlists/IniDocument.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistModel.h"
#include "playlists/PlaylistNames.h"
#include "playlists/modINI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Fixture(const char *name)
{
    // QStringLiteral needs a literal, so QPZ_TEST_DATA must expand to a string literal that joins
    // with the suffix.
    return QStringLiteral(QPZ_TEST_DATA "/playlists/") + QLatin1String(name);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sets four fields and leaves the others at PlaylistEntry's defaults; loadHandEditedFile compares
// a row built from defaults against one.
PlaylistEntry Row(const QString &position, bool checked, const QString &description,
                  const QString &filename)
{
    PlaylistEntry entry;
    entry.Position = position;
    entry.Checked = checked;
    entry.Description = description;
    entry.Filename = filename;
    return entry;
}

} // namespace

class TestPlaylists : public QObject
{
    Q_OBJECT

private slots:
    // CurrentPlaylistPath is global, so it is cleared here to let each test check whether a load
    // or save set it.
    void init() { CurrentPlaylistPath.clear(); }

    // All rows read the same hand-edited fixture, and "<default>" stands for the fallback
    // ReadIniValue returns when it finds no value.
    void iniReading_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // "GENERAL" matches "[General]" and "entrycount" matches "EntryCount", because names are
        // compared without case.
        QTest::newRow("names ignore case") << "GENERAL"
                                           << "entrycount"
                                           << "3";
        QTest::newRow("value trimmed, quotes removed") << "Entry1"
                                                       << "Description"
                                                       << "Quoted";
        QTest::newRow("empty value gives the default") << "Entry1"
                                                       << "Duration"
                                                       << "<default>";
        QTest::newRow("missing key") << "Entry1"
                                     << "Nope"
                                     << "<default>";
        QTest::newRow("missing section") << "Entry9"
                                         << "Checked"
                                         << "<default>";
        QTest::newRow("first of two sections wins") << "Entry2"
                                                    << "Checked"
                                                    << "0";
        // The key is given in lower case, and of two keys that match, the first one's value is
        // taken.
        QTest::newRow("first of two equal keys wins") << "Entry1"
                                                      << "filename"
                                                      << "herz.qlm";
        QTest::newRow("Windows-1252") << "Entry1"
                                      << "Transition"
                                      << "Blende schließen";
        // A line starting with ";" is a comment, so its text never becomes a key.
        QTest::newRow("comment is no key") << "General"
                                           << "; hand-edited"
                                           << "<default>";
    }

    void iniReading()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(ReadIniValue(Fixture("hand_edited_mixed_case.qpp"), section, key,
                              QStringLiteral("<default>")),
                 value);
    }

    // The line forms a hand-edited or hostile file may hold, read for section "S", key "K".
    void iniLineForms_data()
    {
        // Each row writes raw bytes, so line ends, blanks and lengths reach the reader exactly as
        // given.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("value");
        const QByteArray longName(300, 'S');
        QTest::newRow("CR LF") << QByteArray("[S]\r\nK=v\r\n") << "v";
        // Only a CR directly before LF ends a line; a lone CR stays inside the value.
        QTest::newRow("CR inside a value stays") << QByteArray("[S]\nK=a\rb\n") << "a\rb";
        QTest::newRow("blanks before the CR") << QByteArray("[S]\nK= v \t\r\n") << "v";
        QTest::newRow("no line end at the end") << QByteArray("[S]\nK=v") << "v";
        // A header without a closing bracket still counts. Blanks around names are dropped, and
        // "s" and "k" match "S" and "K" without case.
        QTest::newRow("header with blanks, no bracket") << QByteArray("  [ s \n k =v\n") << "v";
        // A key above every header belongs to no section, so it is not found in [S].
        QTest::newRow("key before any section") << QByteArray("K=v\n[S]\n") << "<default>";
        // The first "K" wins even though its value is empty, and an empty value gives the default.
        QTest::newRow("first key wins, even empty") << QByteArray("[S]\nK=\nK=v\n") << "<default>";
        QTest::newRow("one quote is kept") << QByteArray("[S]\nK=\"abc\n") << "\"abc";
        // The paired quotes are removed first, and the 1500 characters are then cut to 1023.
        QTest::newRow("quotes, then cut")
            << QByteArray("[S]\nK='" + QByteArray(1500, 'x') + "'\n") << QString(1023, u'x');
        // The 300-character key does not match "K", so reading goes on to the real "K=v".
        QTest::newRow("overlong key is no match")
            << QByteArray("[S]\n" + QByteArray(300, 'K') + "=x\nK=v\n") << "v";
        // The 300-character header starts a section of its own, so the "K" below it is not in [S].
        QTest::newRow("overlong header is a section of its own")
            << QByteArray("[S]\n[" + longName + "]\nK=v\n") << "<default>";
        QTest::newRow("comment with =") << QByteArray("[S]\n;K=v\n") << "<default>";
    }
    void iniLineForms()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, value);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("forms.ini"));
        QVERIFY(WriteFile(path, text));
        QCOMPARE(ReadIniValue(path, QStringLiteral("S"), QStringLiteral("K"),
                              QStringLiteral("<default>")),
                 value);
    }

    void iniWriting()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("new.ini"));
        // Starts from no file; the first write creates it.
        QVERIFY(
            WriteIniValue(path, QStringLiteral("A"), QStringLiteral("One"), QStringLiteral("1")));
        QVERIFY(
            WriteIniValue(path, QStringLiteral("B"), QStringLiteral("Two"), QStringLiteral("Ü")));
        QVERIFY(
            WriteIniValue(path, QStringLiteral("a"), QStringLiteral("Three"), QStringLiteral("3")));
        // "ONE" replaces "One=1" and keeps the spelling just written. The newline in "x\ny"
        // becomes a space.
        QVERIFY(WriteIniValue(path, QStringLiteral("A"), QStringLiteral("ONE"),
                              QStringLiteral("x\ny")));
        // Lines end in CR LF, a blank line separates sections, and "Ü" is stored as one byte.
        QCOMPARE(ReadAll(path), QByteArray("[A]\r\nONE=x y\r\nThree=3\r\n\r\n[B]\r\nTwo=\xdc\r\n"));

        // Everything else a file holds stays as it was.
        QVERIFY(WriteFile(path, "; keep me\n[Other]\nk = v ; not a comment\n[A]\nOne=1\n"));
        // Only the "One" line changes, but every line of the rewritten file now ends in CR LF.
        QVERIFY(
            WriteIniValue(path, QStringLiteral("A"), QStringLiteral("One"), QStringLiteral("2")));
        QCOMPARE(ReadAll(path),
                 QByteArray("; keep me\r\n[Other]\r\nk = v ; not a comment\r\n"
                            "[A]\r\nOne=2\r\n"));
        // Inside a value, ";" starts no comment, so the whole rest of the line comes back.
        QCOMPARE(ReadIniValue(path, QStringLiteral("other"), QStringLiteral("K"), QString()),
                 QStringLiteral("v ; not a comment"));

        // At most 1023 characters of a value come back.
        QVERIFY(
            WriteIniValue(path, QStringLiteral("A"), QStringLiteral("Long"), QString(1500, u'y')));
        // The 1500-character value is written in full, but a read returns only 1023 characters.
        QCOMPARE(ReadIniValue(path, QStringLiteral("A"), QStringLiteral("Long"), QString()).size(),
                 1023);
    }

    void loadHandEditedFile()
    {
        PlaylistModel playlist;
        QVERIFY(LoadPlaylist(playlist, Fixture("hand_edited_mixed_case.qpp")));
        // The path is stored as it was passed in.
        QCOMPARE(CurrentPlaylistPath, Fixture("hand_edited_mixed_case.qpp"));
        QVERIFY(!playlist.Repeat());
        QVERIFY(playlist.Shuffle());
        QCOMPARE(playlist.Count(), 3);

        // Fields not set here, Checked and Duration among them, must equal PlaylistEntry's
        // defaults in the loaded row.
        PlaylistEntry first;
        first.Position = QStringLiteral("1");
        first.Description = QStringLiteral("Quoted");
        first.Repetitions = QStringLiteral("2");
        first.Boost = QStringLiteral("-50%");
        first.Transition = QStringLiteral("Blende schließen");
        first.Filename = QStringLiteral("herz.qlm");
        QCOMPARE(playlist.Entry(0), first);

        QVERIFY(!playlist.Entry(1).Checked);
        QCOMPARE(playlist.Entry(1).Duration, QStringLiteral("2.5s"));
        // A row the file names but does not hold is made of defaults.
        QCOMPARE(playlist.Entry(2), Row(QStringLiteral("3"), true, QString(), QString()));
    }

    void loadEdgeCases()
    {
        PlaylistModel playlist;
        playlist.Append(Row(QStringLiteral("1"), true, QStringLiteral("kept"), QString()));
        // Repeat is turned off so a later load can be seen turning it back on.
        playlist.SetRepeat(false);

        // A missing file changes nothing.
        QVERIFY(!LoadPlaylist(playlist, Fixture("does_not_exist.qpp")));
        QCOMPARE(playlist.Count(), 1);
        QVERIFY(CurrentPlaylistPath.isEmpty());

        // Only "General": empty list, repeat on, shuffle off.
        playlist.SetShuffle(true);
        QVERIFY(LoadPlaylist(playlist, Fixture("only_general_no_entrycount.qpp")));
        QCOMPARE(playlist.Count(), 0);
        QVERIFY(playlist.Repeat());
        QVERIFY(!playlist.Shuffle());

        // An absurd count is bounded and said so.
        RecordingStatus status;
        QVERIFY(LoadPlaylist(playlist, Fixture("absurd_entrycount.qpp")));
        // Rows beyond MaxPlaylistEntries are not read, but the load still succeeds.
        QCOMPARE(playlist.Count(), MaxPlaylistEntries);
        QCOMPARE(playlist.Entry(0).Description, QStringLiteral("Erster"));
        QCOMPARE(status.Lines.size(), 1);
    }

    // Files that are no playlist would only empty the show: they are refused with a reason.
    void filesWithoutGeneralAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a host name") << QByteArray("zorvik\n");
        QTest::newRow("a password file") << QByteArray("root:x:0:0:root:/root:/bin/bash\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("entries without General") << QByteArray("[Entry1]\nFilename=count.qlm\n");
        QTest::newRow("count in another section") << QByteArray("[Other]\nEntryCount=1\n");
    }
    void filesWithoutGeneralAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        // The file name does not matter; refusal rests on the file's content alone.
        const QString path = folder.filePath(QStringLiteral("hostname"));
        QVERIFY(WriteFile(path, bytes));
        PlaylistModel playlist;
        playlist.Append(Row(QStringLiteral("1"), true, QStringLiteral("kept"), QString()));
        RecordingStatus status;

        // The out-parameter receives the same text that goes to the status line.
        QString error;
        QVERIFY(!LoadPlaylist(playlist, path, &error));
        QCOMPARE(playlist.Count(), 1);
        QVERIFY(CurrentPlaylistPath.isEmpty());
        QCOMPARE(error,
                 QStringLiteral("Keine Playlist: %1 (der Abschnitt [General] fehlt)").arg(path));
        QCOMPARE(status.Lines, QStringList { error });
        // The file a refused load names stays as it was.
        QCOMPARE(ReadAll(path), bytes);
    }

    void nonRegularAndOversizedFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "device";
        QTest::newRow("larger than the cap") << "huge";
    }
    void nonRegularAndOversizedFilesAreRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("x.qpp"));
        // A FIFO, a link to an endless device, and a sparse file exactly IniDocument::MaxFileSize
        // bytes long, so a size equal to the cap is already refused.
        if (kind == QLatin1String("fifo"))
            QVERIFY(MakeFifo(path));
        else if (kind == QLatin1String("device"))
            QVERIFY(LinkToEndlessDevice(path));
        else
            QVERIFY(MakeSparseFile(path, IniDocument::MaxFileSize));
        PlaylistModel playlist;
        playlist.Append(Row(QStringLiteral("1"), true, QStringLiteral("kept"), QString()));
        RecordingStatus status;

        QVERIFY(!LoadPlaylist(playlist, path));
        QCOMPARE(playlist.Count(), 1);
        QVERIFY(CurrentPlaylistPath.isEmpty());
        // Only a regular file too large to be a playlist is worth a word; the others are
        // skipped as a missing file is.
        QCOMPARE(status.Lines.size(), kind == QLatin1String("huge") ? 1 : 0);

        // Reading, saving and writing refuse these files just as loading does.
        QCOMPARE(ReadIniValue(path, "General", "EntryCount", "<default>"), QString("<default>"));
        QVERIFY(!SavePlaylist(playlist, path));
        QVERIFY(!WriteIniValue(path, "General", "Repeat", "1"));
        QVERIFY(CurrentPlaylistPath.isEmpty());
    }

    void saveThenLoadRoundTrips()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("list.qpp"));
        PlaylistModel playlist;
        PlaylistEntry movie
            = Row(QStringLiteral("7"), false, QStringLiteral("Herz"), QStringLiteral("herz.qlm"));
        movie.Repetitions = QStringLiteral("3");
        movie.Boost = QStringLiteral("-50%");
        movie.Transition = QStringLiteral("Blende öffnen");
        PlaylistEntry clock = Row(QStringLiteral("2"), true, QStringLiteral("(Digitaluhr)"),
                                  QStringLiteral("[clock 1]"));
        clock.Duration = QStringLiteral("2.5s");
        const PlaylistEntry scroll
            = Row(QStringLiteral("1"), true, QStringLiteral("(Scrolltext: Hallo | R->L)"),
                  QStringLiteral("[scroll|Hallo=Welt; \"x\"|R->L|165|QPZ, 6pt, N]"));
        playlist.Append(movie);
        playlist.Append(clock);
        playlist.Append(scroll);
        playlist.SetRepeat(false);
        playlist.SetShuffle(true);

        QVERIFY(SavePlaylist(playlist, path));
        QCOMPARE(CurrentPlaylistPath, path);
        PlaylistModel loaded;
        QVERIFY(LoadPlaylist(loaded, path));
        QCOMPARE(loaded.Count(), 3);
        QVERIFY(!loaded.Repeat());
        QVERIFY(loaded.Shuffle());
        for (int i = 0; i < 3; ++i) {
            PlaylistEntry expected = playlist.Entry(i);
            // Positions 7, 2 and 1 are not stored; they come back as 1, 2 and 3.
            expected.Position = QString::number(i + 1); // positions become 1..N
            QCOMPARE(loaded.Entry(i), expected);
        }
        const QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.startsWith("[General]\r\nEditor="));
        // An entry's keys are written in the order Checked, Description, Duration, Repitions,
        // Boost, Transition and Filename, in CR LF lines.
        QVERIFY(bytes.contains("\r\n\r\n[Entry1]\r\nChecked=0\r\nDescription=Herz\r\nDuration=-\r\n"
                               "Repitions=3\r\nBoost=-50%\r\nTransition=Blende \xf6"
                               "ffnen\r\n"
                               "Filename=herz.qlm\r\n"));

        // A shorter list saved over a longer one: the old sections stay, unread.
        PlaylistModel five;
        for (int i = 1; i <= 5; ++i)
            five.Append(Row(QString::number(i), true, QStringLiteral("Film %1").arg(i), QString()));
        QVERIFY(SavePlaylist(five, path));
        QVERIFY(SavePlaylist(playlist, path));
        // EntryCount is rewritten to 3, which limits the load to three rows even though [Entry4]
        // and [Entry5] remain.
        QCOMPARE(ReadIniValue(path, "General", "EntryCount", QString()), QStringLiteral("3"));
        QCOMPARE(ReadIniValue(path, "Entry5", "Description", QString()), QStringLiteral("Film 5"));
        QVERIFY(LoadPlaylist(loaded, path));
        QCOMPARE(loaded.Count(), 3);
    }

    // A hand-edited file holding a name twice: saving over it writes into the occurrence that
    // loading reads (the first), so the saved playlist is what loads back.
    void saveOverNamesGivenTwice_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("two equal keys")
            << QByteArray("[Entry1]\nFilename=alt.qlm\nFilename=zweit.qlm\n");
        // Keys are matched ignoring case and surrounding blanks, so the save must hit the first
        // "filename" line.
        QTest::newRow("equal keys in other case, with blanks")
            << QByteArray("[Entry1]\r\n  filename = alt.qlm\r\nFILENAME=zweit.qlm\r\n");
        QTest::newRow("the first of two equal keys empty")
            << QByteArray("[Entry1]\nDescription=\nDescription=Zweit\n");
        QTest::newRow("two equal sections")
            << QByteArray("[Entry1]\nFilename=alt.qlm\n[entry1]\nFilename=zweit.qlm\n");
        // Both EntryCount and Repeat are given twice, so the save must change the first of each
        // for the new count and repeat to load.
        QTest::newRow("equal keys in General")
            << QByteArray("[General]\nEntryCount=1\nENTRYCOUNT=5\nRepeat=1\nrepeat=1\n");
    }
    void saveOverNamesGivenTwice()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("hand.qpp"));
        QVERIFY(WriteFile(path, text));
        PlaylistModel playlist;
        playlist.Append(
            Row(QStringLiteral("1"), false, QStringLiteral("Neu"), QStringLiteral("neu.qlm")));
        playlist.Append(
            Row(QStringLiteral("2"), true, QStringLiteral("Herz"), QStringLiteral("herz.qlm")));
        playlist.SetRepeat(false);

        QVERIFY(SavePlaylist(playlist, path));
        PlaylistModel loaded;
        QVERIFY(LoadPlaylist(loaded, path));
        QCOMPARE(loaded.Count(), 2);
        QVERIFY(!loaded.Repeat());
        QCOMPARE(loaded.Entry(0), playlist.Entry(0));
        // A row equal to the one saved shows that the later duplicate, which the reader ignores,
        // was not the one written.
        QCOMPARE(loaded.Entry(1), playlist.Entry(1));
    }

    void saveEmptyWritesNothing()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("empty.qpp"));
        PlaylistModel playlist;
        // An empty model is not saved: the call fails, no file is created and no path is set.
        QVERIFY(!SavePlaylist(playlist, path));
        QVERIFY(!QFile::exists(path));
        QVERIFY(CurrentPlaylistPath.isEmpty());
    }

    // A name is looked for folder by folder, as it is and then with ".qpp"; not found, it is
    // reported with ".qpp" in the first folder. The names offered are those that lead to a file.
    void playlistsAreFoundByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        // "show" exists in program and user; the earlier folder wins.
        QTest::newRow("program folder first") << "show"
                                              << "program/show.qpp" << true;
        QTest::newRow("demo folder") << "demo"
                                     << "demo/demo.qpp" << true;
        QTest::newRow("user's folder") << "mine"
                                       << "user/mine.qpp" << true;
        // Both "demo/plain" and "demo/plain.qpp" exist, and the name as given is tried first.
        QTest::newRow("exact name first") << "plain"
                                          << "demo/plain" << true;
        QTest::newRow("with extension") << "mine.qpp"
                                        << "user/mine.qpp" << true;
        // Only "Upper.QPP" exists, and ".qpp" is matched with its case, so the name is not found
        // and is reported under program.
        QTest::newRow("extension in capitals") << "Upper"
                                               << "program/Upper.qpp" << false;
        QTest::newRow("missing") << "gone"
                                 << "program/gone.qpp" << false;
        // A name holding a path is returned as given and never found.
        QTest::newRow("path") << "../user/mine"
                              << "../user/mine" << false;
    }

    void playlistsAreFoundByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, found);
        QTemporaryDir root;
        for (const char *file :
             { "program/show.qpp", "demo/demo.qpp", "demo/plain", "demo/plain.qpp", "user/mine.qpp",
               "user/show.qpp", "user/Upper.QPP" }) {
            QVERIFY(QDir(root.path()).mkpath(QFileInfo(file).path()));
            // Empty files are enough, since only their names are looked up.
            QFile(root.filePath(file)).open(QIODevice::WriteOnly);
        }
        const QStringList folders
            = { root.filePath("program"), root.filePath("demo"), root.filePath("user") };
        const NamedPlaylist playlist = FindNamedPlaylist(name, folders);
        QCOMPARE(playlist.Found, found);
        QCOMPARE(playlist.Path, path.startsWith("..") ? path : root.filePath(path));
        // Each name appears once and in sorted order: "plain" has two files, "show" has two
        // folders, and "Upper.QPP" is left out.
        QCOMPARE(LoadablePlaylistNames(folders), (QStringList { "demo", "mine", "plain", "show" }));
        // A found ".qpp" file gives back its base name; the exact match "demo/plain" gives an
        // empty name.
        if (found)
            QCOMPARE(LoadableNameOf(playlist.Path, folders),
                     playlist.Path.endsWith(".qpp") ? QFileInfo(playlist.Path).completeBaseName()
                                                    : QString());
        // user/show.qpp is hidden by program/show.qpp, so no name leads to it.
        QCOMPARE(LoadableNameOf(root.filePath("user/show.qpp"), folders), QString());
    }

    void modelChecksAndSelection()
    {
        PlaylistModel playlist;
        for (int i = 1; i <= 3; ++i)
            playlist.Append(Row(QString::number(i), true, QString(), QString()));
        QCOMPARE(
            playlist.headerData(PlaylistModel::TransitionColumn, Qt::Horizontal, Qt::DisplayRole),
            QVariant(QStringLiteral("Überblendung")));
        // The check box lives in the position column.
        const QModelIndex check = playlist.index(1, PlaylistModel::PositionColumn);
        QVERIFY(playlist.flags(check) & Qt::ItemIsUserCheckable);
        QVERIFY(playlist.setData(check, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!playlist.Entry(1).Checked);
        QCOMPARE(playlist.data(check, Qt::CheckStateRole), QVariant(Qt::Unchecked));

        QCOMPARE(playlist.SelectedRow(), -1);
        playlist.Selection()->select(playlist.index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        playlist.Selection()->select(playlist.index(1, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // With rows 2 and 1 both selected, the lower row number is returned, not the row selected
        // last.
        QCOMPARE(playlist.SelectedRow(), 1); // the first in list order
        // SelectRow replaces the earlier two-row selection.
        playlist.SelectRow(0);
        QCOMPARE(playlist.SelectedRow(), 0);
    }
};

// QTEST_GUILESS_MAIN creates only a core application, which these file and model tests need.
QTEST_GUILESS_MAIN(TestPlaylists)
#include "TestPlaylists.moc"
