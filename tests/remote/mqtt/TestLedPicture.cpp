// The display's picture for the home automation: drawn as dots, and sent at most once an
// interval with the latest frame.
#include "mqtt/LedPicture.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

namespace {

LedFrame FrameWithLit(int column, int row)
{
    LedFrame frame;
    frame.Set(column, row, true);
    return frame;
}

} // namespace

class TestLedPicture : public QObject
{
    Q_OBJECT

private slots:
    void DrawsLitAndDarkDots()
    {
        const QImage image = QImage::fromData(LedPicturePng(FrameWithLit(18, 8)), "PNG");
        QVERIFY(!image.isNull());
        // 18 x 8 cells of 20 pixels with a border of 6.
        QCOMPARE(image.size(), QSize(372, 172));
        const QColor lit = image.pixelColor(6 + 17 * 20 + 10, 6 + 7 * 20 + 10);
        const QColor dark = image.pixelColor(6 + 10, 6 + 10);
        const QColor between = image.pixelColor(6 + 20, 6 + 20);
        QVERIFY(lit.red() > 200 && lit.green() < 120);
        QVERIFY(dark.red() < 100 && dark.red() > 0);
        QCOMPARE(between, QColor(Qt::black));
    }

    // A burst of frames: the first goes out at once, the last once the interval is over, the
    // ones between never; the same picture again is not sent. Interval 0 sends nothing.
    void SendsAtMostOnceAnInterval()
    {
        constexpr int intervalMs = 300;
        LedPictureFeed feed;
        feed.SetInterval(intervalMs);
        QSignalSpy pictures(&feed, &LedPictureFeed::Picture);
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        for (int column = 1; column <= 5; ++column)
            feed.Offer(FrameWithLit(column, 1));
        QCOMPARE(pictures.count(), 1);
        QCOMPARE(pictures[0][0].toByteArray(), LedPicturePng(FrameWithLit(1, 1)));
        QTRY_COMPARE(pictures.count(), 2);
        QVERIFY(sinceFirst.elapsed() >= intervalMs - 1);
        QCOMPARE(pictures[1][0].toByteArray(), LedPicturePng(FrameWithLit(5, 1)));
        QTest::qWait(intervalMs + 100);
        feed.Offer(FrameWithLit(5, 1));
        QCOMPARE(pictures.count(), 2);

        feed.SetInterval(0);
        feed.Offer(FrameWithLit(7, 1));
        QTest::qWait(intervalMs + 100);
        QCOMPARE(pictures.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestLedPicture)
#include "TestLedPicture.moc"
