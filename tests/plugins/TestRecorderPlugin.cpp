// Recorder.out.so through the real loader: a movie played through it comes back frame for
// frame, a set length ends the recording, and its "Konfiguration".

#include "PluginTestSupport.h"
#include "Recorders.h"

#include "api/PluginSlots.h"
#include "display/modQuarnoleds.h"
#include "movies/PlayMovie.h"
#include "movies/modQLM.h"
#include "timing/Pacing.h"

#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

#include <numeric>
#include <optional>

namespace {

// The program's recorder, not the test plug-in of the same file name.
const QString RecorderFile = QStringLiteral(QPZ_BIN_DIR "/Recorder.out.so=Recorder.out.so");

struct Movie
{
    QList<LedFrame> Frames;
    QList<qint32> Durations;
};

Movie LoadedMovie(const QString &path)
{
    Movie movie;
    if (!LoadMovie(path))
        return movie;
    for (int f = 1; f <= MovieFrameCount; ++f) {
        movie.Frames << MovieFrames[f];
        movie.Durations << MovieDurations[size_t(f)];
    }
    return movie;
}

QStringList MoviesIn(const QString &folder)
{
    return QDir(folder).entryList({ "*.qlm" }, QDir::Files, QDir::Name);
}

} // namespace

class TestRecorderPlugin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordsAPlayedMovieFrameForFrame();
    void setLengthEndsTheRecording();
    void unwritableFolderIsReported();
    void dialogPicksFolderAndLength();

private:
    void StartRecorder(const QString &length = QStringLiteral("0"));

    std::optional<ScratchSettings> m_settings;
    std::optional<PluginFolder> m_folder;
    std::optional<QTemporaryDir> m_movies;
    RecordingMessages m_messages;
    RecordingStatus m_status;
};

void TestRecorderPlugin::init()
{
    m_settings.emplace();
    m_folder.emplace(QStringList { RecorderFile });
    m_movies.emplace();
    SetDefaultConfig();
    m_messages.Clear();
    m_status.Lines.clear();
}

void TestRecorderPlugin::cleanup()
{
    if (!Plugins.isEmpty())
        StopPluginSlots();
    QCOMPARE(m_messages.Texts, QStringList());
    QCOMPARE(m_status.Lines, QStringList());
}

void TestRecorderPlugin::StartRecorder(const QString &length)
{
    m_settings->Set("Recorder.out.so", "Active", "1");
    m_settings->Set("Recorder.out.so", "Folder", m_movies->filePath("Aufnahmen"));
    m_settings->Set("Recorder.out.so", "Length", length);
    StartPluginSlots(m_folder->Path());
    QCOMPARE(Config.PluginNames.value(1), QStringLiteral("Film-Aufnahme"));
}

void TestRecorderPlugin::recordsAPlayedMovieFrameForFrame()
{
    // Loaded but no frame yet: no file.
    StartRecorder();
    StopPluginSlots();
    QVERIFY(!QDir(m_movies->filePath("Aufnahmen")).exists()
            || MoviesIn(m_movies->filePath("Aufnahmen")).isEmpty());

    Movie original;
    QByteArray text = "# name = Vorlage\r\n";
    const QList<qint32> durations { 40, 17, 63, 25, 1, 50 };
    for (int f = 0; f < durations.size(); ++f) {
        text += "@" + QByteArray::number(durations[f]) + "\r\n";
        for (int row = 1; row <= 8; ++row) {
            QByteArray line(18, '0');
            line[(f * 3 + row) % 18] = '1';
            line[17 - f] = '1';
            text += line + "\r\n";
        }
    }
    const QString source = m_movies->filePath("Vorlage.qlm");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    original = LoadedMovie(source);
    QCOMPARE(original.Durations, durations);

    // The recorder must write the times the frames were really shown. Those are the movie's
    // own times on a quiet machine; a busy one may show a frame late, so the recording is
    // checked against the delivery times seen here, and the movie's times bound it from below.
    QList<double> shownAt;
    SetFrameListener([&shownAt](const LedFrame &) { shownAt << NowMs(); });
    StartRecorder();
    const auto stop = qScopeGuard([] {
        SetFrameListener({});
        if (!Plugins.isEmpty())
            StopPluginSlots();
    });
    QCOMPARE(PlayMovie(source, 0, 1), MovieOutcome::Played);
    // The recording ends with Term, right when the movie has ended.
    const double termCalled = NowMs();
    QVERIFY(Plugins[1].Instance->Term());
    const double termReturned = NowMs();
    StopPluginSlots();

    const QStringList made = MoviesIn(m_movies->filePath("Aufnahmen"));
    QCOMPARE(made.size(), 1);
    const QString path = m_movies->filePath("Aufnahmen/" + made.last());
    QVERIFY(GetMovieName(path).value_or("").startsWith("Aufnahme "));
    const Movie recorded = LoadedMovie(path);
    QCOMPARE(recorded.Frames.size(), original.Frames.size());
    QCOMPARE(shownAt.size(), original.Frames.size());
    for (int f = 0; f < original.Frames.size(); ++f)
        QCOMPARE(FrameRows(recorded.Frames[f]), FrameRows(original.Frames[f]));

    // Each time within a millisecond of the time shown (the rounding error is carried on), so
    // the whole recording is as long as the show was.
    shownAt << (termCalled + termReturned) / 2;
    const double termSlackMs = (termReturned - termCalled) / 2;
    qint64 recordedTotal = 0;
    for (int f = 0; f < durations.size(); ++f) {
        const double shownMs = shownAt[f + 1] - shownAt[f];
        const double slackMs = f + 1 == durations.size() ? 1 + termSlackMs : 1;
        QVERIFY2(std::abs(recorded.Durations[f] - shownMs) <= slackMs,
                 qPrintable(QStringLiteral("frame %1: recorded %2 ms, shown %3 ms")
                                .arg(f)
                                .arg(recorded.Durations[f])
                                .arg(shownMs)));
        recordedTotal += recorded.Durations[f];
        // Frames end on the movie's deadlines or later, never before: a late frame makes the
        // next one shorter, but the movie so far is never shorter than it should be.
        const qint64 plannedTotal
            = std::accumulate(durations.begin(), durations.begin() + f + 1, 0);
        QVERIFY(recordedTotal >= plannedTotal - 1);
    }
    QVERIFY(std::abs(recordedTotal - (shownAt.last() - shownAt.first())) <= 1 + termSlackMs);
}

void TestRecorderPlugin::setLengthEndsTheRecording()
{
    StartRecorder(QStringLiteral("1"));
    CurrentFrame = OnePixel(1, 1);
    OutputFrame(false, false);
    const double first = NowMs();
    QTest::qWait(100);
    CurrentFrame = OnePixel(2, 1);
    OutputFrame(false, false);
    // Past the second the recording has ended by itself: a later frame is left out, and the
    // frame shown at the end counts only up to it.
    QTest::qWait(1300);
    QVERIFY(NowMs() - first > 1000);
    CurrentFrame = OnePixel(3, 1);
    OutputFrame(false, false);
    StopPluginSlots();

    const QStringList made = MoviesIn(m_movies->filePath("Aufnahmen"));
    QCOMPARE(made.size(), 1);
    const Movie recorded = LoadedMovie(m_movies->filePath("Aufnahmen/" + made.first()));
    QCOMPARE(recorded.Frames.size(), 2);
    QCOMPARE(FrameRows(recorded.Frames[1]), FrameRows(OnePixel(2, 1)));
    QCOMPARE(recorded.Durations[0] + recorded.Durations[1], 1000);
}

void TestRecorderPlugin::unwritableFolderIsReported()
{
    QFile blocker(m_movies->filePath("Aufnahmen"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StartRecorder();
    for (int i = 0; i < 3; ++i)
        OutputFrame(false, false);
    StopPluginSlots();
    QCOMPARE(m_status.Lines.size(), 1);
    QVERIFY2(m_status.Lines[0].contains("Aufnahme nicht möglich"), qPrintable(m_status.Lines[0]));
    m_status.Lines.clear();
}

void TestRecorderPlugin::dialogPicksFolderAndLength()
{
    StartRecorder();
    QStringList warnings;
    QStringList shown;
    OnNextModal([&](QWidget *dialog) {
        auto *folder = dialog->findChild<QLineEdit *>("txtFolder");
        auto *length = dialog->findChild<QLineEdit *>("txtLength");
        shown = { dialog->windowTitle(), folder->text(), length->text() };
        QVERIFY(dialog->findChild<QWidget *>("txtFolderPick"));
        for (const char *bad : { "-1", "zwei", "86401" }) {
            length->setText(bad);
            CloseNextMessageBox(&warnings, dialog);
            Click(dialog, "cmdOK");
        }
        folder->setText(m_movies->filePath("Neu"));
        length->setText("30");
        Click(dialog, "cmdOK");
    });
    QVERIFY(Plugins[1].Instance->Configure());
    QCOMPARE(
        shown,
        QStringList({ "Konfiguration – Film-Aufnahme", m_movies->filePath("Aufnahmen"), "0" }));
    QCOMPARE(warnings, QStringList(3, "Eingegebene Länge ist ungültig!"));
    StopPluginSlots();
    QCOMPARE(m_settings->Get("Recorder.out.so", "Folder"), m_movies->filePath("Neu"));
    QCOMPARE(m_settings->Get("Recorder.out.so", "Length"), QStringLiteral("30"));
}

QTEST_MAIN(TestRecorderPlugin)
#include "TestRecorderPlugin.moc"
