// The import dialog opened from the main window: the preview shows the file lit by the options
// as they change and plays an animation; saving puts the movie into the movies folder and
// chooses it in the editor; a file that cannot be read says why.

#include "ImportMedia.h"

#include "config/ConfigRecord.h"
#include "gui/LedSimulation.h"
#include "gui/OleColors.h"
#include "gui/frmImport.h"
#include "gui/frmMain.h"
#include "movies/modQLM.h"
#include "playback/PlaylistRunner.h"
#include "playlists/PlaylistModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

// Each test gets a fresh main window and import dialog on a fresh config; m_playlist is declared
// before m_runner because members are built in declaration order and the runner is built from it.
class TestImportDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void previewFollowsTheOptionsAndSavingChoosesTheMovie();
    void previewPlaysAnAnimation();
    void unreadableFileIsExplained();

private:
    // Whether the preview lights exactly the columns given, 1..18, from top to bottom.
    bool PreviewLights(const QList<int> &columns) const;
    frmImport *OpenDialog();

    QTemporaryDir m_media;
    QTemporaryDir m_movies;
    PlaylistModel m_playlist;
    PlaylistRunner m_runner { m_playlist };
    frmMain *m_window = nullptr;
    frmImport *m_dialog = nullptr;
};

void TestImportDialog::initTestCase()
{
    // Paths are made by appending names to this, so it ends in a slash.
    const QString media = m_media.path() + u'/';
    for (const QStringList &arguments : QList<QStringList> {
             // Dark grey with a lighter third at the left; the display's shape.
             { "-size", "180x80", "xc:gray(20%)", "-fill", "gray(70%)", "-draw",
               "rectangle 0,0 59,79", media + "two-tone.png" },
             // The first column lit, then the ninth.
             { "-size",
               "36x16",
               "xc:black",
               "-fill",
               "white",
               "-draw",
               "rectangle 0,0 1,15",
               "(",
               "-size",
               "36x16",
               "xc:black",
               "-fill",
               "white",
               "-draw",
               "rectangle 16,0 17,15",
               ")",
               "-set",
               "delay",
               "10",
               media + "two.gif" },
             { "-size", "4x4", "xc:white", "-quality", "90", media + "cut.jpg" },
         }) {
        // A failure of convert stops initTestCase, and with it the whole run.
        const QString complaint = MakeMedia("convert", arguments);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    }
    // Cut to its first 10 bytes, the JPEG keeps its start but loses its image data, which the
    // reader reports.
    QFile cut(media + "cut.jpg");
    QVERIFY(cut.open(QIODevice::ReadWrite) && cut.resize(10));
}

void TestImportDialog::init()
{
    // Config is global; it is reset before each test and the movies folder is pointed at the
    // temporary one.
    SetDefaultConfig();
    Config.MoviesDir = m_movies.path();
    // A movie under the name that saving two-tone.png would pick, with a name of its own inside,
    // so saving must not overwrite it.
    QFile existing(m_movies.filePath("two-tone.qlm"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("# name = schon da\r\n@100\r\n000000000000000001\r\n");
    existing.close();
    m_window = new frmMain(m_runner);
    // The movie list is filled from the folder, so the existing movie is listed before the import.
    m_window->FillMovieList();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // nullptr means the button or the dialog was not found, which fails the test here.
    m_dialog = OpenDialog();
    QVERIFY(m_dialog);
}

void TestImportDialog::cleanup()
{
    delete m_window; // and the dialog with it
    m_window = nullptr;
    // The folder is emptied and made again, so the next init starts without the movies this test
    // saved.
    QDir(m_movies.path()).removeRecursively();
    QDir().mkpath(m_movies.path());
}

frmImport *TestImportDialog::OpenDialog()
{
    auto *button = m_window->findChild<QPushButton *>("cmdImport");
    // The label is checked too, so a different button under that object name fails the test.
    if (!button || button->text() != QStringLiteral("Film importieren…"))
        return nullptr;
    button->click();
    // The dialog is looked up by its object name among the main window's children.
    return m_window->findChild<frmImport *>("frmImport");
}

bool TestImportDialog::PreviewLights(const QList<int> &columns) const
{
    // The preview's cells run column by column, 8 to a column, so cell / 8 + 1 is the column: cell
    // 9 lies in column 2.
    const auto *preview = m_dialog->findChild<LedSimulation *>("picPreview");
    const QColor on = ToQColor(Config.LedOnColor);
    for (int cell = 0; cell < LedFrame::Columns * LedFrame::Rows; ++cell)
        if ((preview->CellColor(cell) == on) != columns.contains(cell / 8 + 1))
            return false;
    return true;
}

void TestImportDialog::previewFollowsTheOptionsAndSavingChoosesTheMovie()
{
    m_dialog->OpenFile(m_media.filePath("two-tone.png"));
    // QTRY_VERIFY waits, since the preview may be drawn only after OpenFile returns.
    QTRY_VERIFY(PreviewLights({ 1, 2, 3, 4, 5, 6 }));
    // The dark grey is 20%, about 51 of 255; the automatic threshold must lie above it.
    QVERIFY(m_dialog->findChild<QSlider *>("sldThreshold")->value() > 51);

    m_dialog->findChild<QCheckBox *>("chkInvert")->setChecked(true);
    QVERIFY(PreviewLights({ 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }));
    m_dialog->findChild<QCheckBox *>("chkAutoThreshold")->setChecked(false);
    m_dialog->findChild<QSlider *>("sldThreshold")->setValue(20);
    QVERIFY(PreviewLights({})); // every LED reaches 20, and is inverted

    // With invert still on, 100 lies between the two greys, so the dark two thirds are lit: LED
    // (1, 1) dark, (18, 8) lit.
    m_dialog->findChild<QSlider *>("sldThreshold")->setValue(100);
    m_dialog->findChild<QPushButton *>("cmdSave")->click();
    // A new file beside the one of the same name.
    QVERIFY(LoadMovie(m_movies.filePath("two-tone-2.qlm")));
    QCOMPARE(MovieFrameCount, 1);
    QVERIFY(!MovieFrames[1].IsLit(1, 1) && MovieFrames[1].IsLit(18, 8));
    // The movie that was already there keeps its name.
    QCOMPARE(GetMovieName(m_movies.filePath("two-tone.qlm")), std::optional<QString>("schon da"));
    QTRY_VERIFY(!m_dialog->isVisible());
    // The editor shows the new movie by its name and its file.
    QCOMPARE(m_window->findChild<QComboBox *>("cmbMovie")->currentText(),
             QString("two-tone (two-tone-2.qlm)"));
}

void TestImportDialog::previewPlaysAnAnimation()
{
    m_dialog->OpenFile(m_media.filePath("two.gif"));
    // Two rounds show that the animation starts over after its last frame.
    for (int round = 0; round < 2; ++round) {
        QTRY_VERIFY(PreviewLights({ 1 }));
        QTRY_VERIFY(PreviewLights({ 9 }));
    }
}

void TestImportDialog::unreadableFileIsExplained()
{
    m_dialog->OpenFile(m_media.filePath("cut.jpg"));
    auto *status = m_dialog->findChild<QLabel *>("lblStatus");
    // Waits until reading has ended, whatever its outcome.
    QTRY_VERIFY(!status->text().startsWith(QStringLiteral("Wird gelesen")));
    QCOMPARE(status->text(), QStringLiteral("Unable to read image data")); // the reader's reason
    // Nothing can be saved from a file that could not be read, and the preview stays dark.
    QVERIFY(!m_dialog->findChild<QPushButton *>("cmdSave")->isEnabled());
    QVERIFY(PreviewLights({}));
}

QTEST_MAIN(TestImportDialog)
#include "TestImportDialog.moc"
