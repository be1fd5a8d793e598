// The steps from a picture to the display, on pixels given here: area-averaged scaling in the
// three fits, Otsu's threshold, the lighting modes and the merging of equal frames. And a video
// frame, reduced while it is decoded, comes out as the same picture does (made by convert and
// ffmpeg).

#include "ImportMedia.h"
#include "import/AreaScaler.h"
#include "import/FrameSource.h"
#include "import/ImportSources.h"
#include "import/MovieBuilder.h"
#include "import/Quantizer.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A black picture with a white rectangle.
QImage PictureWithBlock(int width, int height, const QRect &white)
{
    QImage picture(width, height, QImage::Format_Grayscale8);
    picture.fill(0);
    for (int y = white.top(); y <= white.bottom(); ++y)
        for (int x = white.left(); x <= white.right(); ++x)
            picture.scanLine(y)[x] = 255;
    return picture;
}

GreyMatrix Scale(const QImage &picture, FitMode fit)
{
    return ScaleToMatrix(
        { picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine() }, fit);
}

// The matrix as rows of "." (black), "#" (white) and "+" (anything between).
QStringList Sketch(const GreyMatrix &grey)
{
    QStringList rows;
    for (int row = 0; row < GreyMatrix::Rows; ++row) {
        QString line;
        for (int column = 0; column < GreyMatrix::Columns; ++column) {
            const int value = grey.At(column, row);
            line += value == 0 ? u'.' : value == 255 ? u'#' : u'+';
        }
        rows << line;
    }
    return rows;
}

GreyMatrix Uniform(quint8 value)
{
    GreyMatrix grey;
    grey.Value.fill(value);
    return grey;
}

// Black frames without end, as a clip too long to wait for.
class EndlessSource : public FrameSource
{
public:
    Step Next(GreyView *frame, double *durationMs) override
    {
        *frame = { m_pixel, 1, 1, 1 };
        *durationMs = 20;
        return Step::Frame;
    }
    QString Error() const override { return {}; }

private:
    const uchar m_pixel[1] = { 0 };
};

} // namespace

class TestImportSteps : public QObject
{
    Q_OBJECT

private slots:
    void scalesByArea_data();
    void scalesByArea();
    void otsuSplitsBetweenTheTones_data();
    void otsuSplitsBetweenTheTones();
    void lightsHalfOfMiddleGrey_data();
    void lightsHalfOfMiddleGrey();
    void mergesEqualFramesInARow();
    void readingStopsWhenCancelled();
    void videoFrameScaledAsItsPicture_data();
    void videoFrameScaledAsItsPicture();
};

void TestImportSteps::scalesByArea_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("fit");
    QTest::addColumn<QStringList>("sketch");

    const QString dark = QString(18, u'.');
    // Two source pixels to each LED: a block of 2 x 2 is one LED exactly.
    QTest::newRow("stretch, whole LED")
        << PictureWithBlock(36, 16, { 2, 0, 2, 2 }) << int(FitMode::Stretch)
        << QStringList { ".#" + dark.left(16), dark, dark, dark, dark, dark, dark, dark };
    // A line one pixel wide covers half an LED: grey, where the nearest pixel would pick
    // either black or white.
    QTest::newRow("stretch, thin line is grey")
        << PictureWithBlock(36, 16, { 0, 0, 1, 16 }) << int(FitMode::Stretch)
        << QStringList(8, "+" + dark.left(17));
    // A square: 8 x 8 LEDs in the middle, 5 black columns on either side.
    QTest::newRow("fit, square between bars")
        << PictureWithBlock(16, 16, { 0, 0, 16, 16 }) << int(FitMode::Fit)
        << QStringList(8, QString(5, u'.') + QString(8, u'#') + QString(5, u'.'));
    // The square becomes 18 x 18 LEDs of which the middle 8 rows are shown: its top quarter,
    // 4.5 rows of LEDs, lies above the display.
    QTest::newRow("fill, top cut off")
        << PictureWithBlock(16, 16, { 0, 0, 16, 4 }) << int(FitMode::Fill) << QStringList(8, dark);
    QTest::newRow("stretch, top and a half row")
        << PictureWithBlock(16, 16, { 0, 0, 16, 5 }) << int(FitMode::Stretch)
        << QStringList {
               QString(18, u'#'), QString(18, u'#'), QString(18, u'+'), dark, dark, dark, dark, dark
           };
}

void TestImportSteps::scalesByArea()
{
    QFETCH(QImage, picture);
    QFETCH(int, fit);
    QFETCH(QStringList, sketch);
    QCOMPARE(Sketch(Scale(picture, FitMode(fit))), sketch);
}

void TestImportSteps::otsuSplitsBetweenTheTones_data()
{
    QTest::addColumn<QList<int>>("values"); // pairs of value and count
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    QTest::newRow("two tones") << QList<int> { 50, 100, 200, 44 } << 51 << 200;
    QTest::newRow("two tones and noise")
        << QList<int> { 20, 60, 25, 10, 230, 60, 225, 14 } << 26 << 225;
    QTest::newRow("one tone: middle") << QList<int> { 90, 144 } << 128 << 128;
}

void TestImportSteps::otsuSplitsBetweenTheTones()
{
    QFETCH(QList<int>, values);
    QFETCH(int, low);
    QFETCH(int, high);
    GreyHistogram histogram {};
    for (int i = 0; i < values.size(); i += 2)
        histogram[size_t(values[i])] += values[i + 1];
    const int threshold = OtsuThreshold(histogram);
    QVERIFY2(threshold >= low && threshold <= high, qPrintable(QString::number(threshold)));
}

void TestImportSteps::lightsHalfOfMiddleGrey_data()
{
    QTest::addColumn<int>("dither");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    QTest::newRow("bayer") << int(DitherMode::Bayer) << false << 72 << 72;
    QTest::newRow("floyd") << int(DitherMode::Floyd) << false << 68 << 76;
    QTest::newRow("threshold") << int(DitherMode::None) << false << 144 << 144;
    QTest::newRow("threshold inverted") << int(DitherMode::None) << true << 0 << 0;
}

void TestImportSteps::lightsHalfOfMiddleGrey()
{
    QFETCH(int, dither);
    QFETCH(bool, invert);
    QFETCH(int, low);
    QFETCH(int, high);
    ImportOptions options;
    options.Dither = DitherMode(dither);
    options.Invert = invert;
    const int lit = Quantize(Uniform(128), options, 128).LitCount();
    QVERIFY2(lit >= low && lit <= high, qPrintable(QString::number(lit)));
}

void TestImportSteps::mergesEqualFramesInARow()
{
    GreyClip clip;
    const GreyMatrix dark = Uniform(0), bright = Uniform(255);
    clip.Frames = { dark, dark, bright, dark, bright, bright };
    clip.DurationsMs = { 10.4, 10.4, 5, 30, 33.3, 33.3 };
    ImportOptions options;
    options.AutoThreshold = false;
    const ImportedMovie movie = BuildMovie(clip, options);
    QCOMPARE(movie.Frames.size(), size_t(4));
    QCOMPARE(movie.Frames[0].LitCount(), 0);
    QCOMPARE(movie.Frames[1].LitCount(), 144);
    QCOMPARE(movie.Frames[2].LitCount(), 0);
    QCOMPARE(movie.Frames[3].LitCount(), 144);
    // 20.8 rounds to 21 and passes -0.2 on, so 66.6 becomes 66; 5 ms is shown for the shortest
    // time instead.
    QCOMPARE(movie.DurationsMs, (std::vector<qint32> { 21, 20, 30, 66 }));
}

void TestImportSteps::readingStopsWhenCancelled()
{
    EndlessSource source;
    GreyClip clip;
    QString error;
    int calls = 0;
    QVERIFY(!ReadClip(source, FitMode::Fit, &clip, &error, [&](double) { return ++calls < 3; }));
    QCOMPARE(calls, 3);
    QCOMPARE(error, ImportCancelledText);
    QVERIFY(clip.Frames.empty());
}

void TestImportSteps::videoFrameScaledAsItsPicture_data()
{
    QTest::addColumn<int>("fit");
    QTest::newRow("fit") << int(FitMode::Fit);
    QTest::newRow("fill") << int(FitMode::Fill);
    QTest::newRow("stretch") << int(FitMode::Stretch);
}

void TestImportSteps::videoFrameScaledAsItsPicture()
{
    QFETCH(int, fit);
    // A gradient with a block and thin lines, of a shape that the reduction cannot keep exactly;
    // as a grey clip without loss.
    QTemporaryDir folder;
    const QString picture = folder.filePath("picture.png");
    const QString clip = folder.filePath("clip.mkv");
    QString failure = MakeMedia("convert",
                                { "-size", "997x701", "gradient:gray20-gray80", "-fill", "white",
                                  "-draw", "rectangle 101,93 333,611", "-stroke", "black", "-draw",
                                  "line 500,0 500,700", "-draw", "line 0,350 996,350", "-depth",
                                  "8", "-colorspace", "Gray", picture });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    failure = MakeMedia(
        "ffmpeg", { "-v", "error", "-y", "-i", picture, "-c:v", "ffv1", "-pix_fmt", "gray", clip });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const ImportOptions options;
    const auto scaled = [&](const QString &path) {
        QString error;
        const std::unique_ptr<FrameSource> source = OpenImportFile(path, options, &error);
        GreyView frame;
        double durationMs = 0;
        if (!source || source->Next(&frame, &durationMs) != FrameSource::Step::Frame)
            qWarning() << path << error;
        return ScaleToMatrix(frame, FitMode(fit));
    };
    const GreyMatrix fromPicture = scaled(picture);
    const GreyMatrix fromClip = scaled(clip);
    // The reduction keeps the picture's shape to within a pixel: the edges of the bars may
    // move by a hundredth of an LED.
    for (size_t i = 0; i < fromPicture.Value.size(); ++i)
        QVERIFY2(std::abs(fromPicture.Value[i] - fromClip.Value[i]) <= 4,
                 qPrintable(QStringList(Sketch(fromPicture) + Sketch(fromClip)).join('\n')));
}

QTEST_GUILESS_MAIN(TestImportSteps)
#include "TestImportSteps.moc"
