/*
 * Tests the text helpers with data-driven tables: lenient number parsing, half-to-even rounding
 * with clamping, trailing path separators, and conversion between the one-byte code page and
 * Unicode in both directions.
 */
#include "util/Ansi.h"
#include "util/TextNumbers.h"

#include <QTest>

class TestUtil : public QObject
{
    Q_OBJECT

private slots:
    void lenientNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Parsing reads as much of a number as it can and ignores the rest, so a trailing unit, a
        // comma or a missing number does not fail; it just ends the value.
        QTest::newRow("unit after number") << "30s" << 30.0;
        QTest::newRow("negative percent") << "-50%" << -50.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("comma stops") << "2,5" << 2.0;
        QTest::newRow("fraction") << "12.5" << 12.5;
        QTest::newRow("leading blanks and tab") << " \t 250 ms" << 250.0;
        // Blanks are skipped even between digits, so "1 2 3" reads as 123.
        QTest::newRow("blanks between digits") << "1 2 3" << 123.0;
        QTest::newRow("line feed skipped") << "\n7" << 7.0;
        QTest::newRow("every decimal digit") << "9876543210" << 9876543210.0;
        QTest::newRow("hexadecimal") << "&H378" << 888.0;
        QTest::newRow("hexadecimal 9 and every letter") << "&H9abcdef" << 162254319.0;
        QTest::newRow("hexadecimal lower case") << "&hff" << 255.0;
        // The pattern is read as a signed 32-bit value: 0x8000000F is 2147483663, and subtracting
        // 2^32 gives -2147483633.
        QTest::newRow("hexadecimal 32-bit pattern") << "&H8000000F" << -2147483633.0;
        QTest::newRow("exponent") << "1.5e3" << 1500.0;
        QTest::newRow("negative exponent") << "25E-1x" << 2.5;
        // An exponent marker without digits is dropped rather than failing the number.
        QTest::newRow("e without digits") << "4e" << 4.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("plus sign") << "+6pt" << 6.0;
    }
    void lenientNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(LenientNumber(text), expected);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        // Exact halves go to the even neighbour, and values beyond int's range are clamped to its
        // limits.
        QTest::newRow("12.5 down") << 12.5 << 12;
        QTest::newRow("13.5 up") << 13.5 << 14;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.4999") << 2.4999 << 2;
        QTest::newRow("clamped high") << 1e12 << 2147483647;
        QTest::newRow("clamped low") << -1e12 << int(-2147483648LL);
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(RoundHalfEven(value), expected);
    }

    void addBackslash()
    {
        QCOMPARE(AddBackslash("/opt/qpz"), QString("/opt/qpz/"));
        QCOMPARE(AddBackslash("/opt/qpz/"), QString("/opt/qpz/"));
        // An empty path becomes the separator alone.
        QCOMPARE(AddBackslash(""), QString("/"));
    }

    void ansiConversion_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Hallo") << QString("Hallo");
        QTest::newRow("umlauts") << QByteArray("\xF6\xE4\xFC\xDF\xC4") << QString("öäüßÄ");
        QTest::newRow("euro and quotes") << QByteArray("\x80\x84\x93") << QString("€„“");
        // A byte with no mapping comes back as the code point of the same value and converts back
        // unchanged.
        QTest::newRow("unused byte kept") << QByteArray("\x81") << QString(QChar(0x81));
    }
    void ansiConversion()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(AnsiToUnicode(bytes), text);
        QCOMPARE(UnicodeToAnsi(text), bytes);
    }

    void everyByteSurvivesRoundTrip()
    {
        // Every byte value 0..255 must survive a round trip through Unicode.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(UnicodeToAnsi(AnsiToUnicode(all)), all);
    }

    void unrepresentableBecomesQuestionMark()
    {
        // A character outside the code page turns into '?' and does not affect its neighbours.
        QCOMPARE(UnicodeToAnsi(QString::fromUtf8("a\u4e2db")), QByteArray("a?b"));
    }
};

QTEST_GUILESS_MAIN(TestUtil)
#include "TestUtil.moc"
