#include "AnalyzerAtVolume.h"
#include "PrivatePulse.h"
#include "Recorders.h"

#include "generators/AudioDisplays.h"
#include "platform/PulseMonitorLink.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

// The columns (0..17) that one spectrum frame lights.
std::set<int> LitColumns()
{
    CurrentFrame.Clear();
    ShowSpectrum(0);
    std::set<int> lit;
    for (int column = 1; column <= LedFrame::Columns; ++column) {
        if (CurrentFrame.IsLit(column, LedFrame::Rows))
            lit.insert(column - 1);
    }
    return lit;
}

QStringList VuFrame()
{
    CurrentFrame.Clear();
    ShowVuMeter(0);
    ShowVuMeter(1);
    return FrameRows(CurrentFrame);
}

// Installs the link for the generators while it lives, also when a check fails half-way.
struct LinkInUse
{
    explicit LinkInUse(AudioLink &link) { SetAudioLink(&link); }
    ~LinkInUse() { SetAudioLink(nullptr); }
};

// A link that found nothing to capture at Install: it does not try again while nothing wants the
// capture, tries soon once the check wants it, and waits longer after that failure than after
// the first. The waits are only bounded from below, which a loaded machine cannot break.
void VerifyBackOff(PulseMonitorLink &link)
{
    QTest::qWait(2500);
    QCOMPARE(link.ConnectAttempts(), 1);
    // The second attempt comes after this, and the third two seconds after the second.
    QElapsedTimer sinceWanted;
    sinceWanted.start();
    link.SetChecking(true);
    QTRY_COMPARE_WITH_TIMEOUT(link.ConnectAttempts(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(link.ConnectAttempts(), 3, 10000);
    QVERIFY2(sinceWanted.elapsed() >= 1900, qPrintable(QString::number(sinceWanted.elapsed())));
    link.SetChecking(false);
}

const QStringList MarksOnly
    = { "X.................", "X.................", "X.................", "XXX...............",
        "XX................", "X.X...............", "XX................", "X.X..............." };

} // namespace

Q_DECLARE_METATYPE(PrivatePulse::Server)

class TestAudioCapture : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        SetDefaultConfig();
        SpectrumLevels.fill(0);
    }

    // Nothing to capture: start-up names the reason, and the capture tries again only while
    // an audio entry wants it, and less often after each failure.
    void noServerAndNoSource()
    {
        PulseMonitorLink nowhere(QByteArrayLiteral("unix:/nonexistent/qpz/native"));
        QCOMPARE(nowhere.Install(), AudioLinkResult::NotInstalled);
        QVERIFY(nowhere.Spectrum(0).size() == 576);
        QCOMPARE(nowhere.Vu(0), qint16(0));
        QVERIFY(!nowhere.CarriesSound());
        VerifyBackOff(nowhere);
        if (QTest::currentTestFailed())
            return;

        if (!PrivatePulse::Available())
            QSKIP("no pulseaudio program here: the capture needs a PulseAudio server");
        PrivatePulse pulse;
        QString error;
        QVERIFY2(pulse.Start(&error, PrivatePulse::Output::None), qPrintable(error));
        // A server without any output has no monitor to capture.
        PulseMonitorLink noOutput(pulse.Address().toUtf8());
        QCOMPARE(noOutput.Install(), AudioLinkResult::NoSource);
        VerifyBackOff(noOutput);
        PulseMonitorLink noSource(pulse.Address().toUtf8(), QByteArrayLiteral("no.such.source"));
        QCOMPARE(noSource.Install(), AudioLinkResult::NoSource);
    }

    void serverStartedAfterTheLink()
    {
        // A player started at boot, before the user's sound server: start-up reports no server,
        // and the capture begins once the server is there.
        if (!PrivatePulse::Available())
            QSKIP("no pulseaudio program here: the capture needs a PulseAudio server");
        PrivatePulse pulse;
        PulseMonitorLink link(pulse.Address().toUtf8());
        QCOMPARE(link.Install(), AudioLinkResult::NotInstalled);
        QVERIFY(!link.AnalysedWithin(std::chrono::milliseconds(100)));

        QString error;
        QVERIFY2(pulse.Start(&error), qPrintable(error));
        const QString tone = pulse.MakeSound("tone", { "synth", "8", "sine", "440", "gain", "-6" });
        QVERIFY2(!tone.isEmpty(), "sox made no tone");
        auto player = pulse.Play(tone);
        // As an audio display does, frame after frame.
        const auto analysedNow = [&link] {
            link.KeepCapturing();
            return link.AnalysedWithin(std::chrono::milliseconds(100));
        };
        QTRY_VERIFY_WITH_TIMEOUT(analysedNow(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(link.CarriesSound(), 5000);
        // Without a server no analysis is fresh for long: the audio check waits for the next.
        pulse.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!link.AnalysedWithin(std::chrono::milliseconds(100)), 5000);
    }

    void tonesThroughTheMonitor()
    {
        if (!PrivatePulse::Available())
            QSKIP("no pulseaudio program here: the capture needs a PulseAudio server");
        PrivatePulse pulse;
        QString error;
        QVERIFY2(pulse.Start(&error), qPrintable(error));
        const QString low = pulse.MakeSound("low", { "synth", "8", "sine", "100", "gain", "-6" });
        const QString high
            = pulse.MakeSound("high", { "synth", "8", "sine", "5000", "gain", "-6" });
        const QString stereo = pulse.MakeSound(
            "stereo", { "synth", "8", "sine", "1000", "remix", "1v0.5", "2v0.25" });
        QVERIFY2(!low.isEmpty() && !high.isEmpty() && !stereo.isEmpty(), "sox made no tones");

        PulseMonitorLink link(pulse.Address().toUtf8());
        QCOMPARE(link.Install(), AudioLinkResult::Installed);
        const LinkInUse inUse(link);

        // 100 Hz lies in the first column's bands, 5 kHz in the seventh's (with the default
        // stretch, 1.5, column c takes the bands of c x 817 Hz up to (c + 1) x 817 Hz).
        {
            auto player = pulse.Play(low);
            QTRY_VERIFY_WITH_TIMEOUT(LitColumns() == std::set<int> { 0 }, 5000);
            QVERIFY(link.CarriesSound());
        }
        {
            auto player = pulse.Play(high);
            // The first analyses after the tone starts still spread it over many columns; once
            // it is steady it lights the seventh and at most its neighbours.
            const auto aroundSeventh = [] {
                const std::set<int> lit = LitColumns();
                return lit.count(6) == 1 && *lit.begin() >= 5 && *lit.rbegin() <= 7;
            };
            QTRY_VERIFY_WITH_TIMEOUT(aroundSeventh(), 5000);
        }
        {
            // Left at half scale (16384: 8 pixels), right at a quarter (8192: 4 pixels).
            auto player = pulse.Play(stereo);
            QTRY_COMPARE_WITH_TIMEOUT(VuFrame()[1], QStringLiteral("X...XXXXXXXX......"), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(VuFrame()[5], QStringLiteral("X.X.XXXX.........."), 5000);
        }
        // Silence: the VU meter drops to its marks, the analyzer goes dark, and after a
        // moment the monitor no longer counts as carrying sound.
        QTRY_COMPARE_WITH_TIMEOUT(VuFrame(), MarksOnly, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(LitColumns().empty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!link.CarriesSound(), 5000);

        // The server going away leaves silence, not the last sound, on the display.
        {
            auto player = pulse.Play(stereo);
            QTRY_VERIFY_WITH_TIMEOUT(VuFrame() != MarksOnly, 5000);
            pulse.Stop();
            QTRY_COMPARE_WITH_TIMEOUT(VuFrame(), MarksOnly, 5000);
        }
    }

    // The record stream is open only while audio entries play: not after start-up, opened by
    // the audio check, kept by the frames, closed a while after the last one, and opened again
    // by the next check. A check that finds silence does not keep it either.
    void streamOnlyWhileShown()
    {
        if (!PrivatePulse::Available())
            QSKIP("no pulseaudio program here: the capture needs a PulseAudio server");
        PrivatePulse pulse;
        QString error;
        QVERIFY2(pulse.Start(&error), qPrintable(error));
        // It must still play at the second check, after waits that may together take 35 s on
        // a loaded machine; the player is stopped at the end of its block.
        const QString tone
            = pulse.MakeSound("tone", { "synth", "90", "sine", "440", "gain", "-6" });
        QVERIFY2(!tone.isEmpty(), "sox made no tone");
        PulseMonitorLink link(pulse.Address().toUtf8());
        QCOMPARE(link.Install(), AudioLinkResult::Installed);
        const LinkInUse inUse(link);
        QCOMPARE(pulse.RecordStreams(), 0);

        {
            auto player = pulse.Play(tone);
            // The first check may come before the player's first samples.
            QTRY_VERIFY_WITH_TIMEOUT(MediaPlayerPlaying(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!LitColumns().empty(), 5000);
            QCOMPARE(pulse.RecordStreams(), 1);
            QElapsedTimer sinceLastFrame;
            sinceLastFrame.start();
            QTRY_COMPARE_WITH_TIMEOUT(pulse.RecordStreams(), 0, 20000);
            QVERIFY(sinceLastFrame.elapsed() >= 4000);

            // The next audio entry; on a loaded machine the new stream's first analysis may
            // come later than the check waits for, and the next check finds it.
            QTRY_VERIFY_WITH_TIMEOUT(MediaPlayerPlaying(), 10000);
            QCOMPARE(pulse.RecordStreams(), 1);
            LitColumns();
        }
        QTRY_COMPARE_WITH_TIMEOUT(pulse.RecordStreams(), 0, 20000);
        QVERIFY(!MediaPlayerPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(pulse.RecordStreams(), 0, 20000);
    }

    // A player that keeps the server's default buffer lets PulseAudio's output render seconds
    // ahead, so a capture that opens meanwhile gets its first samples only with the next step.
    // The check waits for them rather than take the music for silence, and logs what it
    // decided. PipeWire renders in short steps anyway; the check must find the music there too.
    void firstSamplesOfALongBuffer_data()
    {
        QTest::addColumn<PrivatePulse::Server>("server");
        QTest::newRow("PulseAudio") << PrivatePulse::Server::PulseAudio;
        QTest::newRow("PipeWire") << PrivatePulse::Server::PipeWire;
    }
    void firstSamplesOfALongBuffer()
    {
        QFETCH(PrivatePulse::Server, server);
        if (!PrivatePulse::Available(server))
            QSKIP("the sound server's programs are not installed here");
        PrivatePulse pulse(server);
        QString error;
        QVERIFY2(pulse.Start(&error), qPrintable(error));
        const QString tone
            = pulse.MakeSound("tone", { "synth", "60", "sine", "440", "gain", "-6" });
        QVERIFY2(!tone.isEmpty(), "sox made no tone");
        PulseMonitorLink link(pulse.Address().toUtf8());
        QCOMPARE(link.Install(), AudioLinkResult::Installed);
        const LinkInUse inUse(link);

        auto player = pulse.Play(tone, PrivatePulse::Buffer::PlayersOwn);
        QTRY_COMPARE_WITH_TIMEOUT(pulse.PlaybackStreams(), 1, 10000);
        // Well inside the output's first step of two seconds.
        QTest::qWait(300);
        const RecordingLog log;
        QVERIFY(MediaPlayerPlaying());
        QVERIFY(!LitColumns().empty());
        QVERIFY2(log.Lines.size() == 1
                     && log.Lines[0].startsWith("Audio check: no media player, the output is "
                                                "sounding"),
                 qPrintable(log.Lines.join('\n')));
    }

    // The same music lights about as many pixels at every volume of the desktop's slider.
    void levelsIndependentOfTheVolume()
    {
        if (!PrivatePulse::Available())
            QSKIP("no pulseaudio program here: the capture needs a PulseAudio server");
        PrivatePulse pulse;
        QString error;
        QVERIFY2(pulse.Start(&error), qPrintable(error));
        const QString music = AnalyzerAtVolume::MakeMusic(pulse, 6);
        QVERIFY2(!music.isEmpty(), "sox made no music");
        PulseMonitorLink link(pulse.Address().toUtf8());
        QCOMPARE(link.Install(), AudioLinkResult::Installed);
        const LinkInUse inUse(link);

        QList<double> lit;
        for (const int volume : { 100, 60, 40 })
            lit << AnalyzerAtVolume::MeanLitPixels(pulse, music, volume, 2);
        const auto [least, most] = std::minmax_element(lit.begin(), lit.end());
        QVERIFY2(*least > 5,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(lit[0]).arg(lit[1]).arg(lit[2])));
        // Loose: without the compensation 40 % lights a small fraction of what 100 % does.
        QVERIFY2(*most < *least * 1.5,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(lit[0]).arg(lit[1]).arg(lit[2])));
    }
};

QTEST_GUILESS_MAIN(TestAudioCapture)
#include "TestAudioCapture.moc"
