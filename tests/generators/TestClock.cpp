/*
 * Checks the clock generator's digital and binary faces pixel by pixel, using a time source that
 * returns a fixed QTime. It also checks that the single-digit drawing functions ignore values and
 * positions they cannot draw. Each test starts from a cleared CurrentFrame, and the fixed source
 * is replaced when the test case ends.
 */
#include "Recorders.h"

#include "display/modQuarnoleds.h"
#include "generators/modClock.h"

#include <QStringList>
#include <QTest>

namespace {

// A fully dark row of the 18-column display. The binary midnight and unknown-type cases expect
// eight of these.
const QString Dark = QStringLiteral("..................");

} // namespace

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void init() { CurrentFrame.Clear(); }
    // Installs an empty source so the fixed times from faces do not stay installed after this test
    // case.
    void cleanupTestCase() { SetClockTimeSource({}); }

    void faces_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("clockType");
        QTest::addColumn<QStringList>("rows");

        // One display row per line.
        // clang-format off
        QTest::newRow("digital 12:34, odd second: colon lit")
            << QTime(12, 34, 57) << 1 << QStringList {
            "..X.XXX....XXX.X.X",
            "..X...X.XX...X.X.X",
            "..X...X.XX...X.X.X",
            "..X.XXX....XXX.XXX",
            "..X.X...XX...X...X",
            "..X.X...XX...X...X",
            "..X.XXX....XXX...X",
            Dark,
        };
        QTest::newRow("digital 12:34, even second: colon dark")
            << QTime(12, 34, 56) << 1 << QStringList {
            "..X.XXX....XXX.X.X",
            "..X...X......X.X.X",
            "..X...X......X.X.X",
            "..X.XXX....XXX.XXX",
            "..X.X........X...X",
            "..X.X........X...X",
            "..X.XXX....XXX...X",
            Dark,
        };
        QTest::newRow("digital midnight")
            << QTime(0, 0, 0) << 1 << QStringList {
            "XXX.XXX....XXX.XXX",
            "X.X.X.X....X.X.X.X",
            "X.X.X.X....X.X.X.X",
            "X.X.X.X....X.X.X.X",
            "X.X.X.X....X.X.X.X",
            "X.X.X.X....X.X.X.X",
            "XXX.XXX....XXX.XXX",
            Dark,
        };
        QTest::newRow("digital 09:05, leading zero, 6-less 9")
            << QTime(9, 5, 7) << 1 << QStringList {
            "XXX.XXX....XXX.XXX",
            "X.X.X.X.XX.X.X.X..",
            "X.X.X.X.XX.X.X.X..",
            "X.X.XXX....X.X.XXX",
            "X.X...X.XX.X.X...X",
            "X.X...X.XX.X.X...X",
            "XXX...X....XXX.XXX",
            Dark,
        };
        QTest::newRow("digital 17:26")
            << QTime(17, 26, 0) << 1 << QStringList {
            "..X.XXX....XXX.X..",
            "..X...X......X.X..",
            "..X...X......X.X..",
            "..X...X....XXX.XXX",
            "..X...X....X...X.X",
            "..X...X....X...X.X",
            "..X...X....XXX.XXX",
            Dark,
        };
        QTest::newRow("digital 08:58")
            << QTime(8, 58, 0) << 1 << QStringList {
            "XXX.XXX....XXX.XXX",
            "X.X.X.X....X...X.X",
            "X.X.X.X....X...X.X",
            "X.X.XXX....XXX.XXX",
            "X.X.X.X......X.X.X",
            "X.X.X.X......X.X.X",
            "XXX.XXX....XXX.XXX",
            Dark,
        };
        // Each binary digit is a column pair: 1–2, 4–5, 7–8, 10–11, 13–14 and 16–17 for the six
        // digits. Bit 1 is in rows 6–7, bit 2 in rows 4–5, bit 4 in rows 2–3 and bit 8 in rows
        // 0–1. So the seconds' 5 lights rows 2–3 and 6–7 of columns 13–14.
        QTest::newRow("binary 12:34:57")
            << QTime(12, 34, 57) << 2 << QStringList {
            Dark,
            Dark,
            "..........XX.XX.XX",
            "..........XX.XX.XX",
            "....XX.XX.......XX",
            "....XX.XX.......XX",
            ".XX....XX....XX.XX",
            ".XX....XX....XX.XX",
        };
        QTest::newRow("binary 23:59:59")
            << QTime(23, 59, 59) << 2 << QStringList {
            "..........XX....XX",
            "..........XX....XX",
            ".......XX....XX...",
            ".......XX....XX...",
            ".XX.XX............",
            ".XX.XX............",
            "....XX.XX.XX.XX.XX",
            "....XX.XX.XX.XX.XX",
        };
        QTest::newRow("binary 16:48:06")
            << QTime(16, 48, 6) << 2 << QStringList {
            "..........XX......",
            "..........XX......",
            "....XX.XX.......XX",
            "....XX.XX.......XX",
            "....XX..........XX",
            "....XX..........XX",
            ".XX...............",
            ".XX...............",
        };
        // clang-format on
        QTest::newRow("binary midnight") << QTime(0, 0, 0) << 2 << QStringList(8, Dark);
        // Only types 1 and 2 draw. Any other type leaves the cleared frame dark.
        QTest::newRow("type 0 draws nothing") << QTime(12, 34, 57) << 0 << QStringList(8, Dark);
        QTest::newRow("type 3 draws nothing") << QTime(12, 34, 57) << 3 << QStringList(8, Dark);
    }

    void faces()
    {
        QFETCH(QTime, time);
        QFETCH(int, clockType);
        QFETCH(QStringList, rows);
        // The lambda captures this row's time, so ShowClock draws exactly that time instead of the
        // current one.
        SetClockTimeSource([time] { return time; });
        ShowClock(quint8(clockType));
        QCOMPARE(FrameRows(CurrentFrame), rows);
    }

    // Digits that do not exist and places beyond the display leave the frame alone.
    void digitsOutsideTheirRange()
    {
        DigitalDigit(10, 1);
        DigitalDigit(-1, 1);
        BinaryDigit(-3, 1);
        // None of the three calls may change the frame, which is compared against an empty frame.
        QCOMPARE(CurrentFrame, LedFrame {});

        DigitalDigit(8, 17); // the glyph's right column would be column 19
        BinaryDigit(15, 18); // all four bits, the second column beyond the edge
        BinaryDigit(15, -5);
        const QString both = QStringLiteral("................XX");
        // After the edge calls, rows 0–6 show the last two columns lit and row 7 only the last
        // one. Nothing falls outside the 18 columns.
        QCOMPARE(FrameRows(CurrentFrame),
                 QStringList({ both, both, both, both, both, both, both,
                               QStringLiteral(".................X") }));
    }
};

// No application object is created, since these tests draw only into CurrentFrame.
QTEST_APPLESS_MAIN(TestClock)
#include "TestClock.moc"
