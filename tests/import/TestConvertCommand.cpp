// qpz-convert end to end: pictures, animations and clips made by outside tools become movies
// with the expected frames and times (read back with the movie loader); bad input ends with a
// message and no movie; wrong use is told apart by the exit status.

#include "FreePorts.h"
#include "HostileFiles.h"
#include "ImportMedia.h"

#include "movies/modQLM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One frame as its lit columns, "1" for a column lit from top to bottom, "0" for a dark one;
// any other frame is "mixed".
QString Columns(const LedFrame &frame)
{
    // Counts the lit LEDs of each column from top to bottom; a column with some but not all of its
    // rows lit ends the scan at once with "mixed". A frame whose first column alone is fully lit
    // gives "1" followed by seventeen "0".
    QString columns;
    for (int column = 1; column <= LedFrame::Columns; ++column) {
        int lit = 0;
        for (int row = 1; row <= LedFrame::Rows; ++row)
            lit += frame.IsLit(column, row);
        if (lit != 0 && lit != LedFrame::Rows)
            return QStringLiteral("mixed");
        columns += lit ? u'1' : u'0';
    }
    return columns;
}

// A frame of the one lit column (1..18), or of none (0).
QString Column(int lit)
{
    // Starts with every column dark, so Column(0) is all "0"; Column(9) sets index 8, the ninth
    // character.
    QString columns(LedFrame::Columns, u'0');
    if (lit > 0)
        columns[lit - 1] = u'1';
    return columns;
}

// Whether a UDP socket of this machine is bound to the port (on any address).
bool UdpPortBound(quint16 port)
{
    // The tables list each socket's local address as a hex address, a colon and four upper-case
    // hex digits of the port, so port 5004 is matched as ":138C" at the end of the second field.
    const QByteArray hexPort = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char *table : { "/proc/net/udp", "/proc/net/udp6" }) {
        QFile file(QString::fromLatin1(table));
        // A table the kernel does not offer is skipped rather than failing the check.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The first line of each table is a header; after simplified() the first field is the slot
        // number and the second the local address.
        for (const QByteArray &line : file.readAll().split('\n').mid(1)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 1 && fields[1].endsWith(hexPort))
                return true;
        }
    }
    return false;
}

} // namespace

class TestConvertCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsMedia_data();
    void convertsMedia();
    void floydSteinbergLightsHalfOfMiddleGrey();
    void badInputLeavesNoMovie_data();
    void badInputLeavesNoMovie();
    void wrongUseIsStatus2_data();
    void wrongUseIsStatus2();
    void replacesOnlyWhenForced();
    void streamDescriptionOpensNoPort();

private:
    // Every file made in initTestCase lies in m_dir, which lives for the whole run, so later data
    // functions and tests read what initTestCase made.
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    int Convert(const QStringList &arguments, QString *messages = nullptr);

    QTemporaryDir m_dir;
};

// Runs the built converter and returns its exit code; -1 stands for a run that did not finish
// within two minutes or ended by a crash, so it never equals the 0, 1 and 2 the tests expect.
int TestConvertCommand::Convert(const QStringList &arguments, QString *messages)
{
    QProcess command;
    command.start(QStringLiteral(QPZ_BIN_DIR "/qpz-convert"), arguments);
    if (!command.waitForFinished(120'000))
        return -1;
    // Only standard error is kept; the tests look for the converter's messages there.
    if (messages)
        *messages = QString::fromUtf8(command.readAllStandardError());
    return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
}

void TestConvertCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // At 10 frames a second for 1.8 s the clip has 18 frames, one for each display column; the 18
    // pixel wide bar covers about one of the 18 columns of 320 pixels.
    const QString bar = QStringLiteral("color=white:s=18x240:r=10:d=1.8");
    // A white bar one display column wide, one column further every tenth of a second.
    const QStringList moving {
        "-f", "lavfi", "-i", bar, "-filter_complex", "[0][1]overlay=x='floor(t*10+0.5)*320/18':y=0"
    };
    // Order matters: three.webp is converted from three.gif, so the GIF has to be made first.
    const QList<QPair<QString, QStringList>> media {
        // Three frames of 36 x 16 pixels, two to an LED, shown 100, 250 and 500 ms: the first
        // column lit, the ninth, all.
        { "convert",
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
            "(",
            "-size",
            "36x16",
            "xc:white",
            ")",
            "-set",
            "delay",
            "%[fx:t==0?10:(t==1?25:50)]",
            Path("three.gif") } },
        // The same at 200 ms each (this convert writes other times a frame late).
        { "convert", { Path("three.gif"), "-set", "delay", "20", Path("three.webp") } },
        { "convert",
          { "-size", "36x16", "xc:black", "-fill", "white", "-draw", "rectangle 34,0 35,15",
            Path("frame_0001.png") } },
        { "convert",
          { "-size", "36x16", "xc:black", "-fill", "white", "-draw", "rectangle 0,0 1,15",
            Path("frame_0002.png") } },
        // Black at the left to white at the right; the display's shape.
        { "convert",
          { "-size", "80x180", "gradient:black-white", "-rotate", "-90", Path("ramp.png") } },
        // Dark grey with a lighter third at the left.
        { "convert",
          { "-size", "180x80", "xc:gray(20%)", "-fill", "gray(70%)", "-draw", "rectangle 0,0 59,79",
            Path("two-tone.png") } },
        { "convert", { "-size", "36x16", "xc:gray(50%)", Path("grey.png") } },
        { "ffmpeg",
          QStringList { "-v", "error", "-y", "-f", "lavfi", "-i",
                        "color=black:s=320x240:r=10:d=1.8" }
              + moving
              + QStringList { "-c:v", "libx264", "-pix_fmt", "yuv420p", Path("bar.mp4") } },
        { "ffmpeg",
          QStringList { "-v", "error", "-y", "-f", "lavfi", "-i",
                        "color=black:s=320x240:r=10:d=1.8" }
              + moving + QStringList { "-c:v", "libvpx-vp9", Path("bar.webm") } },
        { "ffmpeg",
          { "-v", "error", "-y", "-f", "lavfi", "-i", "color=white:s=64x48:r=25:d=2", "-c:v",
            "libx264", Path("still.mp4") } },
        // Six frames an hour apart.
        { "ffmpeg",
          { "-v", "error", "-y", "-f", "lavfi", "-i", "color=black:s=16x16:r=1/3600", "-t", "21600",
            "-c:v", "mpeg4", Path("six-hours.mkv") } },
    };
    // A tool that fails stops initTestCase, and QtTest then runs none of the tests.
    for (const auto &[program, arguments] : media) {
        const QString complaint = MakeMedia(program, arguments);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    }
}

void TestConvertCommand::convertsMedia_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("frames"); // as Columns()
    QTest::addColumn<QList<qint32>>("durations"); // each frame's, or one for all

    // In the 36 pixel wide frames two pixels make one column: pixels 0 and 1 light column 1,
    // pixels 16 and 17 column 9.
    const QStringList gif { Column(1), Column(9), QString(18, u'1') };
    QTest::newRow("gif frames and times")
        << "three.gif" << QStringList() << gif << QList<qint32> { 100, 250, 500 };
    // A single duration stands for every frame, since convertsMedia falls back to the last entry.
    QTest::newRow("webp frames and times")
        << "three.webp" << QStringList() << gif << QList<qint32> { 200 };
    // frame_0001.png comes first and lights column 18 (pixels 34 and 35), frame_0002.png lights
    // column 1; at 5 a second each lasts 200 ms.
    QTest::newRow("picture sequence at 5 a second")
        << "frame_%04d.png" << QStringList { "--fps", "5" } << QStringList { Column(18), Column(1) }
        << QList<qint32> { 200 };
    // After the rotation black lies at the left; with threshold 128 the brighter right half,
    // columns 10 to 18, is lit.
    QTest::newRow("ramp, threshold 128: right half")
        << "ramp.png" << QStringList { "--threshold", "128" }
        << QStringList { QString(9, u'0') + QString(9, u'1') } << QList<qint32> { 1000 };
    // The lighter 60 of 180 pixels are 6 of the 18 columns; the automatic threshold has to fall
    // between the two greys.
    QTest::newRow("two tones, automatic threshold")
        << "two-tone.png" << QStringList() << QStringList { QString(6, u'1') + QString(12, u'0') }
        << QList<qint32> { 1000 };
    QTest::newRow("two tones, inverted")
        << "two-tone.png" << QStringList { "--invert" }
        << QStringList { QString(6, u'0') + QString(12, u'1') } << QList<qint32> { 1000 };

    // everyColumn has the bar in each of the 18 columns in turn; everyOther keeps columns 1, 3 and
    // so on to 17, what 5 frames a second out of 10 shows.
    QStringList everyColumn, everyOther;
    for (int column = 1; column <= 18; ++column)
        everyColumn << Column(column);
    for (int column = 1; column <= 18; column += 2)
        everyOther << Column(column);
    // Stretching maps all 320 pixels onto the 18 columns, so each step of the bar lands on one
    // column, and threshold 128 lights it.
    const QStringList stretch { "--fit", "stretch", "--threshold", "128" };
    QTest::newRow("moving bar, h264")
        << "bar.mp4" << stretch << everyColumn << QList<qint32> { 100 };
    QTest::newRow("moving bar, vp9")
        << "bar.webm" << stretch << everyColumn << QList<qint32> { 100 };
    QTest::newRow("moving bar, 5 a second") << "bar.mp4" << stretch + QStringList { "--fps", "5" }
                                            << everyOther << QList<qint32> { 200 };
    // Frames at 0.5, 0.6 and 0.7 s carry the bar in columns 6, 7 and 8, entries 5 to 7 of
    // everyColumn.
    QTest::newRow("moving bar, start and length")
        << "bar.mp4" << stretch + QStringList { "--start", "0.5", "--length", "0.3" }
        << everyColumn.mid(5, 3) << QList<qint32> { 100 };
    // Fifty equal white frames of 40 ms each are expected to come out as one frame of 2000 ms.
    QTest::newRow("still clip: one frame")
        << "still.mp4" << QStringList { "--fit", "stretch" } << QStringList { QString(18, u'1') }
        << QList<qint32> { 2000 };
}

void TestConvertCommand::convertsMedia()
{
    QFETCH(QString, input);
    QFETCH(QStringList, options);
    QFETCH(QStringList, frames);
    QFETCH(QList<qint32>, durations);
    // The row's tag names the output, so every row writes its own movie in m_dir.
    const QString output = Path(QStringLiteral("%1.qlm").arg(QTest::currentDataTag()));
    QString messages;
    QCOMPARE(Convert(options + QStringList { "--force", Path(input), output }, &messages), 0);
    QVERIFY(LoadMovie(output));
    QStringList read;
    // Movie frames are counted from 1.
    for (qint32 f = 1; f <= MovieFrameCount; ++f)
        read << Columns(MovieFrames[f]);
    QCOMPARE(read, frames);
    for (qint32 f = 1; f <= MovieFrameCount; ++f)
        QCOMPARE(MovieDurations[size_t(f)], durations.value(f - 1, durations.constLast()));
}

void TestConvertCommand::floydSteinbergLightsHalfOfMiddleGrey()
{
    const QString output = Path(QStringLiteral("floyd.qlm"));
    // grey.png is a uniform 50% grey of 36 x 16 pixels, one grey over all 144 LEDs.
    QCOMPARE(Convert({ "--dither", "floyd", Path("grey.png"), output }), 0);
    QVERIFY(LoadMovie(output));
    QCOMPARE(MovieFrameCount, 1);
    const int lit = MovieFrames[1].LitCount();
    // Error diffusion of middle grey should light about half of the 144 LEDs, 72, with four
    // allowed either way.
    QVERIFY2(lit >= 68 && lit <= 76, qPrintable(QString::number(lit)));
}

void TestConvertCommand::badInputLeavesNoMovie_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    // The hostile files are cut or patched from the good GIF and clip that initTestCase made.
    QFile gif(Path("three.gif")), clip(Path("bar.mp4"));
    QVERIFY(gif.open(QIODevice::ReadOnly) && clip.open(QIODevice::ReadOnly));
    const QByteArray gifBytes = gif.readAll(), clipBytes = clip.readAll();
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    };
    // The screen and the first frame claim 65535 x 65535 pixels.
    QByteArray huge = gifBytes;
    // In a GIF, bytes 6 to 9 hold the logical screen's width and height, two bytes each.
    huge.replace(6, 4, "\xff\xff\xff\xff");
    // The image separator is looked for after the graphic control extension, whose eight bytes are
    // skipped; the frame's width and height start 5 bytes into that descriptor.
    const qsizetype descriptor = huge.indexOf('\x2c', huge.indexOf("\x21\xf9") + 8);
    huge.replace(descriptor + 5, 4, "\xff\xff\xff\xff");
    write("huge.gif", huge);
    // Half the bytes: the GIF ends before its frames do.
    write("cut.gif", gifBytes.left(gifBytes.size() / 2));
    // The clip's index lies at its end.
    write("cut.mp4", clipBytes.left(clipBytes.size() / 2));
    // A ZIP archive with one text member, named as a picture.
    QVERIFY(MakeMedia("python3",
                      { "-c",
                        "import zipfile,sys; zipfile.ZipFile(sys.argv[1],'w')"
                        ".writestr('a.txt','text'*100)",
                        Path("zip.gif") })
                .isEmpty());
    // A named pipe with nothing writing to it, under a picture's name.
    QVERIFY(MakeFifo(Path("fifo.gif")));

    QTest::newRow("huge canvas") << "huge.gif" << QStringList() << "65535 × 65535";
    QTest::newRow("truncated gif") << "cut.gif" << QStringList() << "unvollständig";
    QTest::newRow("zip named gif") << "zip.gif" << QStringList() << "Weder Bild";
    QTest::newRow("truncated clip") << "cut.mp4" << QStringList() << "Invalid data";
    // Six hours at 50 frames a second would be 1,080,000 frames.
    QTest::newRow("too long at 50 a second")
        << "six-hours.mkv" << QStringList { "--fps", "50" } << "zu lang";
    QTest::newRow("missing") << "missing.gif" << QStringList() << "missing.gif";
    QTest::newRow("fifo") << "fifo.gif" << QStringList() << "fifo.gif";
    // No file matches the pattern; the message is expected to name the first one looked for,
    // none_001.
    QTest::newRow("sequence without pictures") << "none_%03d.png" << QStringList() << "none_001";
}

void TestConvertCommand::badInputLeavesNoMovie()
{
    QFETCH(QString, input);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    // A fresh output folder, so any file in it afterwards, hidden ones too, came from this run.
    QTemporaryDir out;
    QString messages;
    // Bad input is exit status 1, set apart from wrong use, which is 2.
    QCOMPARE(Convert(options + QStringList { Path(input), out.filePath("out.qlm") }, &messages), 1);
    QVERIFY2(messages.contains(message), qPrintable(messages));
    // Neither the movie nor any hidden working file may be left behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestConvertCommand::wrongUseIsStatus2_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Every row that names an output names never.qlm, so wrongUseIsStatus2 can check that nothing
    // was written.
    const QString in = Path("three.gif"), out = Path("never.qlm");
    QTest::newRow("no files") << QStringList();
    QTest::newRow("one file") << QStringList { in };
    QTest::newRow("output not a movie") << QStringList { in, Path("never.gif") };
    QTest::newRow("unknown option") << QStringList { "--sharpen", in, out };
    QTest::newRow("fit") << QStringList { "--fit", "zoom", in, out };
    QTest::newRow("dither") << QStringList { "--dither", "random", in, out };
    QTest::newRow("threshold too high") << QStringList { "--threshold", "256", in, out };
    QTest::newRow("threshold not a number") << QStringList { "--threshold", "half", in, out };
    QTest::newRow("fps above 50") << QStringList { "--fps", "60", in, out };
    QTest::newRow("fps 0") << QStringList { "--fps", "0", in, out };
    QTest::newRow("negative start") << QStringList { "--start", "-1", in, out };
}

void TestConvertCommand::wrongUseIsStatus2()
{
    QFETCH(QStringList, arguments);
    // Every row must end with status 2 and leave no movie.
    QCOMPARE(Convert(arguments), 2);
    QVERIFY(!QFile::exists(Path("never.qlm")));
}

void TestConvertCommand::replacesOnlyWhenForced()
{
    // A file that is not a movie; its four bytes show whether it was overwritten.
    const QString output = Path("kept.qlm");
    QFile existing(output);
    QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("mine") == 4);
    existing.close();
    QString messages;
    // Without --force an existing output makes the run fail with status 1, and the message points
    // to --force.
    QCOMPARE(Convert({ Path("three.gif"), output }, &messages), 1);
    QVERIFY2(messages.contains("--force"), qPrintable(messages));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("mine"));
    existing.close();

    // With --force the same input replaces the file and stores the given name in the movie.
    QCOMPARE(Convert({ "--force", "--name", "Drei Bilder", Path("three.gif"), output }), 0);
    QVERIFY(LoadMovie(output));
    QCOMPARE(MovieFrameCount, 3);
    QCOMPARE(GetMovieName(output), std::optional<QString>("Drei Bilder"));
    // No hidden working file of the form .*.import* may remain in m_dir after the replacement.
    QCOMPARE(QDir(m_dir.path()).entryList({ ".*.import*" }, QDir::Files | QDir::Hidden),
             QStringList());
}


void TestConvertCommand::streamDescriptionOpensNoPort()
{
    // A session description for RTP on a free port, named as a picture: libavformat would
    // listen there for the stream it describes.
    const quint16 port = FreeUdpPort() & ~1;
    QFile description(Path("stream.gif"));
    QVERIFY(description.open(QIODevice::WriteOnly));
    // The session description offers an H.264 video stream on that port at the loopback address.
    description.write("v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=x\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                      "m=video " + QByteArray::number(port) + " RTP/AVP 96\r\n"
                      "a=rtpmap:96 H264/90000\r\n");
    description.close();
    QTemporaryDir out;
    // Started here rather than through Convert so that the ports can be watched while the
    // converter runs.
    QProcess command;
    command.start(QStringLiteral(QPZ_BIN_DIR "/qpz-convert"),
                  { Path("stream.gif"), out.filePath("out.qlm") });
    QVERIFY(command.waitForStarted());
    bool listened = false;
    // Both ports are checked every 20 ms while the converter runs; once a bind is seen, listened
    // stays true.
    while (!command.waitForFinished(20))
        listened = listened || UdpPortBound(port) || UdpPortBound(port + 1);
    QVERIFY2(!listened, "the converter listened on the port of the description");
    // It must end as bad input, status 1, with the same message the ZIP named as a GIF gets.
    QCOMPARE(command.exitCode(), 1);
    QVERIFY2(command.readAllStandardError().contains("Weder Bild"), "told as unreadable");
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestConvertCommand)
#include "TestConvertCommand.moc"
