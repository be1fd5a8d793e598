/*
 * Qt Test suite that drives the main window over a PlaylistModel and a PlaylistRunner, finding its
 * widgets by object name and simulating clicks and combo choices. Each test builds its own
 * playlist, runner and window on the stack, while init resets the global Config and points it at a
 * movie folder filled once for the whole suite. The tests cover four things: the editor panel that
 * follows the chosen movie item, play and stop from the play button, the editor and list buttons
 * that edit the playlist, and a long status text that is shortened beside the version label.
 * Playback started by a click runs a nested event loop, so checks during play are made from a
 * timer that fires inside it.
 */
#include "PlaybackFixture.h"

#include "config/ConfigRecord.h"
#include "gui/EntryEditor.h"
#include "gui/frmMain.h"
#include "playback/PlaybackFlags.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"
#include "shell/CommandLine.h"

#include "Tastux.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before every test, so one test's configuration changes never reach the next; the
        // movies folder is set after the defaults because resetting them would replace it.
        SetDefaultConfigWithSimulation();
        Config.MoviesDir = m_movies.Path();
    }

    void initTestCase()
    {
        // initTestCase runs once before all tests, so the folder's movies are written a single
        // time and only re-pointed by init.
        m_movies.AddMovie(QStringLiteral("a"), 1, 3, 30);
        // Long enough that the window is looked at while it plays, however slow the machine.
        m_movies.AddMovie(QStringLiteral("b"), 2, 30, 1000);
    }

    void movieListSwitchesPanels()
    {
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        frmMain window(runner);
        window.show();
        // The combo stays empty until this call, so the counts below depend on it.
        window.FillMovieList();
        auto *movies = window.findChild<QComboBox *>(QStringLiteral("cmbMovie"));
        // Ten items: the fixed entries and the separator at index 7, then the two fixture movies
        // at 8 and 9.
        QCOMPARE(movies->count(), 10);
        QCOMPARE(movies->itemText(9), QStringLiteral("b (b.qlm)"));
        auto *select = window.findChild<QLabel *>(QStringLiteral("lblSelect"));
        // With nothing chosen yet, the hint label is the one visible.
        QVERIFY(select->isVisible());

        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to run the window's handler.
        const auto choose = [movies](int index) {
            movies->setCurrentIndex(index);
            emit movies->activated(index);
        };
        // isVisible is true only for widgets in a shown window, which is why the window is shown
        // before these checks.
        const auto shown = [&window](const char *name) {
            return window.findChild<QWidget *>(QLatin1String(name))->isVisible();
        };
        choose(5); // Digitaluhr
        QVERIFY(!select->isVisible());
        QVERIFY(shown("picControlsDuration"));
        choose(2); // Scrolltext
        QVERIFY(shown("picControlsScroll"));
        choose(7); // the separator has no key: nothing changes
        QVERIFY(shown("picControlsScroll"));
        choose(8); // a movie
        QVERIFY(shown("picControlsMovie"));
        // Only one control panel is visible at a time: showing the movie panel hides the clock's
        // duration panel.
        QVERIFY(!shown("picControlsDuration"));
    }

    void playAndStopFromTheWindow()
    {
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        frmMain window(runner);
        window.show();
        // Positions count from 1 because each is taken from Count() before its own row is
        // appended.
        for (const char *file : { "a.qlm", "b.qlm" }) {
            PlaylistEntry entry;
            entry.Position = QString::number(playlist.Count() + 1);
            entry.Filename = QLatin1String(file);
            entry.Repetitions = QStringLiteral("1");
            playlist.Append(entry);
        }
        auto *play = window.findChild<Tastux *>(QStringLiteral("cmdPlayList"));
        auto *load = window.findChild<Tastux *>(QStringLiteral("cmdLoad"));
        auto *info = window.findChild<QPlainTextEdit *>(QStringLiteral("txtMovieInfo"));
        auto *list = window.findChild<QTreeView *>(QStringLiteral("lvPlaylist"));
        QCOMPARE(list->model()->columnCount(), 7);

        // Watches until the second movie plays (or a generous while has passed), notes what
        // the window shows, and stops playback whatever it saw, so a failed check cannot
        // leave the nested playback running.
        QStringList seen;
        QTimer watch;
        QElapsedTimer waited;
        waited.start();
        // Polls every 10 ms and returns early until row 1 is current or ten seconds have passed;
        // if time runs out, the snapshot holds whatever row was current and the comparison below
        // fails instead of hanging.
        connect(&watch, &QTimer::timeout, &window, [&] {
            if (list->currentIndex().row() != 1 && waited.elapsed() < 10000)
                return;
            // Stopped first so the timer cannot fire again while the second click is handled.
            watch.stop();
            seen = QStringList { play->Caption(), load->Enabled() ? "load on" : "load off",
                                 info->toPlainText(), QString::number(list->currentIndex().row()) };
            // The play button toggles, so it is clicked only while still playing; a click after
            // playback ended would start it again.
            if (runner.IsPlaying())
                QTest::mouseClick(play, Qt::LeftButton);
        });
        watch.start(10);
        QTest::mouseClick(play, Qt::LeftButton); // returns when playback has stopped
        // While the second movie plays, the button reads Stop, loading is disabled and the info
        // box holds b's movie comment.
        QCOMPARE(seen, QStringList({ "Stop", "load off", "name = b\n", "1" }));
        QCOMPARE(play->Caption(), QStringLiteral("Wiedergabe"));
        QVERIFY(load->Enabled());
        // Stopping leaves the global stop flag set, which the next test's init does not clear
        // here.
        QVERIFY(StopPlaylist);
    }

    // The editor's buttons and the row click work on the list; the switches follow the
    // playlist's flags; the settings button opens the dialog beside the window.
    void editorAndButtonsWorkTheList()
    {
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        frmMain window(runner);
        window.show();
        window.FillMovieList();
        auto *movies = window.findChild<QComboBox *>(QStringLiteral("cmbMovie"));
        auto *list = window.findChild<QTreeView *>(QStringLiteral("lvPlaylist"));
        const auto choose = [movies](int index) {
            movies->setCurrentIndex(index);
            emit movies->activated(index);
        };
        const auto click = [&window](const char *name) {
            QTest::mouseClick(window.findChild<QWidget *>(QLatin1String(name)), Qt::LeftButton);
        };

        choose(5); // Digitaluhr
        window.findChild<QLineEdit *>(QStringLiteral("txtDuration"))->setText(QStringLiteral("12"));
        click("cmdAdd");
        choose(9); // b
        click("cmdAdd");
        QCOMPARE(playlist.Count(), 2);
        // The duration typed as 12 is stored with its unit, as 12s.
        QCOMPARE(playlist.Entry(0).Duration, QStringLiteral("12s"));
        QCOMPARE(playlist.Entry(1).Description, QStringLiteral("b"));

        // Clicking the clock's row brings it back into the editor.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(playlist.index(0, PlaylistModel::NameColumn)).center());
        // Clicking the row's name cell loads the entry back: the combo returns to the clock item
        // and its duration panel shows.
        QCOMPARE(movies->currentIndex(), 5);
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("picControlsDuration"))->isVisible());
        click("cmdListDown");
        // Moving the selected clock row down leaves its filename, [clock 1], in row 1.
        QCOMPARE(playlist.Entry(1).Filename, QStringLiteral("[clock 1]"));
        click("cmdListDel");
        QCOMPARE(playlist.Count(), 1);

        auto *repeat = window.findChild<Tastux *>(QStringLiteral("chkRepeat"));
        // The repeat switch starts at 1, mirroring a new playlist's repeat flag; clicking it
        // writes the change into the model.
        QCOMPARE(repeat->Value(), 1);
        click("chkRepeat");
        QVERIFY(!playlist.Repeat());
        // Setting shuffle on the model, with no click, is enough to turn the switch on.
        playlist.SetShuffle(true);
        QCOMPARE(window.findChild<Tastux *>(QStringLiteral("chkShuffle"))->Value(), 1);

        click("cmdConfig");
        auto *settings = window.findChild<QDialog *>(QStringLiteral("frmConfig"));
        QVERIFY(settings && settings->isVisible() && !settings->isModal());
        click("cmdConfig"); // brought to the front, not opened twice
        QCOMPARE(window.findChildren<QDialog *>(QStringLiteral("frmConfig")).size(), 1);
    }

    void longNewsIsElidedBesideTheVersion()
    {
        PlaylistModel playlist;
        PlaylistRunner runner(playlist);
        frmMain window(runner);
        // Set before show, so the version label already holds AboutNotice() when the window is
        // first laid out.
        window.ShowAboutNotice(AboutNotice());
        window.show();
        // Elision needs the real label widths, which exist only once the window is exposed and
        // laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString news
            = QStringLiteral("Plugin 'Standard_QL_Parallel': Fehler in Init ").repeated(6)
            + QStringLiteral("Ende");
        ReportStatus(news);

        auto *status = window.findChild<QLabel *>(QStringLiteral("lblStatus"));
        auto *version = window.findChild<QLabel *>(QStringLiteral("lblCopy"));
        QVERIFY(status && version);
        // QTRY_VERIFY retries because the shortening can follow the status report only after
        // layout events are processed; the text then ends in an ellipsis character.
        QTRY_VERIFY(status->text().endsWith(QChar(0x2026)));
        // The shown text is the start of the news with its tail cut, and the tooltip keeps the
        // whole text.
        QVERIFY(news.startsWith(status->text().chopped(1)));
        QCOMPARE(status->toolTip(), news);
        QVERIFY(status->fontMetrics().horizontalAdvance(status->text())
                <= status->contentsRect().width());
        // The status label ends left of the version label, so the two never overlap.
        QVERIFY(status->geometry().right() < version->geometry().left());
        QCOMPARE(version->text(), AboutNotice());
        // Widening the window shows the whole text again.
        window.resize(status->fontMetrics().horizontalAdvance(news) * 2, window.height());
        QTRY_COMPARE(status->text(), news);
    }

private:
    // Shared by all tests; filled in initTestCase and given to Config by init.
    MovieFolder m_movies;
};

// QTEST_MAIN supplies main(), and the .moc include is needed because Q_OBJECT is declared in this
// .cpp file.
QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
