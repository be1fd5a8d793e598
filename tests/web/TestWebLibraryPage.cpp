// The page's movie library in headless chromium, on the real program: the movies with their
// frame counts, previews that play, renaming and deleting through the page's dialog (which
// names the playlists that show a movie before it goes) and an upload through the file field.
#include "../import/ImportMedia.h"
#include "HeadlessBrowser.h"
#include "PlayerUnderTest.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int WaitMs = 20000;

// The library item of a movie file, as a JavaScript expression.
QString Item(const QString &file)
{
    return QStringLiteral("document.querySelector('#library li[data-file=\"%1\"]')").arg(file);
}

QString ClickButton(const QString &file, const QString &caption)
{
    return QStringLiteral("[...%1.querySelectorAll('button')].find(b => b.textContent === '%2')"
                          ".click(), true")
        .arg(Item(file), caption);
}

const QString DialogOpen = QStringLiteral("document.getElementById('movie-dialog').open");
const QString DialogText
    = QStringLiteral("document.getElementById('movie-dialog-text').textContent");
const QString Confirm
    = QStringLiteral("document.getElementById('movie-dialog-confirm').click(), true");

} // namespace

class TestWebLibraryPage : public QObject
{
    Q_OBJECT

private:
    PlayerUnderTest m_player;
    HeadlessBrowser m_browser;
    QTemporaryDir m_media;

    bool MovieExists(const QString &file) const
    {
        return QFile::exists(QDir(m_player.Folder()).filePath(file));
    }

private slots:
    void initTestCase();
    void listsMoviesWithFrameCounts();
    void previewPlaysTheMovie();
    void renameThroughTheDialog();
    void deleteNamesThePlaylistsFirst();
    void uploadThroughTheFileField();
    void fitsPhoneAndDesktop();
};

void TestWebLibraryPage::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("chromium is not installed (scripts/install-deps.sh installs it)");
    QVERIFY2(m_player.Start(), m_player.Log().constData());
    QString error;
    QVERIFY2(m_browser.Open(m_player.Url("/"), &error), qPrintable(error));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate("document.querySelectorAll('#library li').length"),
                              QJsonValue(2), WaitMs);
}

void TestWebLibraryPage::listsMoviesWithFrameCounts()
{
    QCOMPARE(m_browser.Evaluate(Item("count.qlm") + ".querySelector('.title').textContent"),
             QJsonValue("count"));
    QCOMPARE(m_browser.Evaluate(Item("count.qlm") + ".querySelector('.details').textContent"),
             QJsonValue("Zaehler · 40 Bilder · 4 s"));
    QCOMPARE(m_browser.Evaluate(Item("other.qlm") + ".querySelector('.details').textContent"),
             QJsonValue("Anders · 20 Bilder · 2 s"));
    // Each button says which movie it acts on.
    QCOMPARE(m_browser.Evaluate(Item("count.qlm")
                                + ".querySelector('button').getAttribute('aria-label')"),
             QJsonValue("count jetzt abspielen"));
}

void TestWebLibraryPage::previewPlaysTheMovie()
{
    // The frame the preview says it shows, and the number its cells show: row 1 in binary,
    // column 1 the lowest bit, as the counting movie draws it. Read at one moment.
    const QString shown = "(() => { const p = " + Item("count.qlm")
        + ".querySelector('.preview'); return [Number(p.dataset.frame), "
          "[...p.querySelectorAll('.led')].slice(0, 6).reduce((n, c, i) => "
          "n + (c.classList.contains('on') ? 1 << i : 0), 0)]; })()";
    const auto frame = [&] { return m_browser.Evaluate(shown).toArray().at(0).toInt(); };
    // Previews play while they are in sight only.
    QCOMPARE(m_browser.Evaluate(Item("count.qlm") + ".scrollIntoView(), true"), QJsonValue(true));
    QTRY_VERIFY_WITH_TIMEOUT(frame() >= 1, WaitMs);
    const int first = frame();
    // It moves on by itself, and its cells show the frame it names.
    QTRY_VERIFY_WITH_TIMEOUT(frame() != first, WaitMs);
    const QJsonArray now = m_browser.Evaluate(shown).toArray();
    QCOMPARE(now.at(1).toInt(), now.at(0).toInt());
}

void TestWebLibraryPage::renameThroughTheDialog()
{
    QCOMPARE(m_browser.Evaluate(ClickButton("count.qlm", "Umbenennen")), QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(DialogOpen), QJsonValue(true), WaitMs);
    // The name field has the focus, and Escape leaves everything as it was.
    QCOMPARE(m_browser.Evaluate("document.activeElement.id"), QJsonValue("movie-dialog-name"));
    m_browser.PressKey("Escape", 27);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(DialogOpen), QJsonValue(false), WaitMs);
    QVERIFY(MovieExists("count.qlm"));

    QCOMPARE(m_browser.Evaluate(ClickButton("count.qlm", "Umbenennen")), QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(DialogOpen), QJsonValue(true), WaitMs);
    QCOMPARE(m_browser.Evaluate("document.getElementById('movie-dialog-name').value = 'Zahlen', "
                                "true"),
             QJsonValue(true));
    QCOMPARE(m_browser.Evaluate(Confirm), QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(Item("Zahlen.qlm") + " !== null"),
                              QJsonValue(true), WaitMs);
    QVERIFY(MovieExists("Zahlen.qlm"));
    QVERIFY(!MovieExists("count.qlm"));
    QCOMPARE(m_browser.Evaluate(Item("count.qlm")), QJsonValue(QJsonValue::Null));
    // The keyboard goes on where it was.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_browser.Evaluate("document.activeElement.getAttribute('aria-label')"),
        QJsonValue("Zahlen umbenennen"), WaitMs);
}

void TestWebLibraryPage::deleteNamesThePlaylistsFirst()
{
    const auto askDelete = [&] {
        QCOMPARE(m_browser.Evaluate(ClickButton("other.qlm", "Löschen")), QJsonValue(true));
        QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(DialogOpen), QJsonValue(true), WaitMs);
        QCOMPARE(m_browser.Evaluate(DialogText), QJsonValue("„other“ endgültig löschen?"));
        QCOMPARE(m_browser.Evaluate(Confirm), QJsonValue(true));
        // The player refuses; the page asks again, naming the playlists.
        QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(DialogText),
                                  QJsonValue("„other“ wird in den Playlists „second“, „show“ "
                                             "gezeigt. Trotzdem löschen?"),
                                  WaitMs);
        QCOMPARE(m_browser.Evaluate(DialogOpen), QJsonValue(true));
    };
    askDelete();
    m_browser.PressKey("Escape", 27);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(DialogOpen), QJsonValue(false), WaitMs);
    QVERIFY(MovieExists("other.qlm"));

    askDelete();
    QCOMPARE(m_browser.Evaluate(Confirm), QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(Item("other.qlm")), QJsonValue(QJsonValue::Null),
                              WaitMs);
    QVERIFY(!MovieExists("other.qlm"));
    QCOMPARE(m_browser.Evaluate("document.getElementById('library-status').textContent"),
             QJsonValue("„other“ wurde gelöscht."));
}

void TestWebLibraryPage::uploadThroughTheFileField()
{
    const QString gif = m_media.filePath("blink.gif");
    const QString failure
        = MakeMedia("convert", { "-size", "36x16", "-delay", "20", "xc:black", "xc:white", gif });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(m_browser.ChooseFile("#upload-file", gif));
    // The movie takes the file's name.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate("document.getElementById('upload-name').value"),
                              QJsonValue("blink"), WaitMs);
    QCOMPARE(m_browser.Evaluate("document.getElementById('upload').requestSubmit(), true"),
             QJsonValue(true));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate(Item("blink.qlm") + " !== null"), QJsonValue(true),
                              WaitMs);
    QVERIFY(MovieExists("blink.qlm"));
    QCOMPARE(m_browser.Evaluate(Item("blink.qlm") + ".querySelector('.details').textContent"),
             QJsonValue("2 Bilder · 0,4 s"));
}

void TestWebLibraryPage::fitsPhoneAndDesktop()
{
    // Screenshots for a look by eye go into the folder this names.
    const QString screenshots = qEnvironmentVariable("QPZ_PAGE_SCREENSHOTS");
    for (const auto &[name, width, height] :
         { std::tuple { "phone", 390, 844 }, std::tuple { "desktop", 1280, 900 } }) {
        m_browser.SetViewport(width, height);
        // Nothing sticks out sideways, and every movie's buttons are in reach.
        QTRY_COMPARE_WITH_TIMEOUT(m_browser.Evaluate("document.documentElement.scrollWidth"),
                                  QJsonValue(width), WaitMs);
        QCOMPARE(m_browser.Evaluate("[...document.querySelectorAll('#library button')].every(b => "
                                    "b.getBoundingClientRect().right <= innerWidth && "
                                    "b.getBoundingClientRect().height >= 44)"),
                 QJsonValue(true));
        if (!screenshots.isEmpty()) {
            m_browser.Evaluate("document.getElementById('upload-panel').scrollIntoView()");
            QFile file(QDir(screenshots).filePath(QStringLiteral("movies-%1.png").arg(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(m_browser.Screenshot());
        }
    }
}

QTEST_GUILESS_MAIN(TestWebLibraryPage)
#include "TestWebLibraryPage.moc"
