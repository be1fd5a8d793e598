#include "InjectedAudioLink.h"
#include "Recorders.h"
#include "TestSignals.h"

#include "audio/AudioAnalysis.h"
#include "audio/SnapshotExchange.h"
#include "generators/AudioDisplays.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>

using namespace TestSignals;

namespace {

constexpr double BandHz = double(AudioAnalysis::SampleRate) / AudioAnalysis::FftSize;

// The middle of the bands that reach the top value.
int LoudestBand(const AudioAnalysis::Snapshot &snapshot)
{
    const auto &bands = snapshot.Bands;
    const auto first = std::max_element(bands.begin(), bands.end());
    const auto last = std::find_if(first, bands.end(), [&](quint8 v) { return v != *first; });
    return int((first - bands.begin()) + (last - bands.begin()) - 1) / 2;
}

// The spectrum analyzer's column heights, averaged over a second of the signal (after the
// first tenth, which the transform needs to fill its window).
QList<double> MeanHeights(const std::vector<qint16> &samples)
{
    AudioAnalysis analysis;
    InjectedAudioLink link;
    SetDefaultConfig();
    SpectrumLevels.fill(0);
    QList<double> sums(18, 0.0);
    int frames = 0;
    const int blocks = int(samples.size() / 2 / 441);
    for (int block = 0; block < blocks; ++block) {
        analysis.Feed(samples.data() + 2 * 441 * block, 441);
        if (block < 10)
            continue;
        const auto &bands = analysis.Newest().Bands;
        link.Bands.assign(bands.begin(), bands.end());
        CurrentFrame.Clear();
        ShowSpectrum(0);
        for (int column = 1; column <= 18; ++column) {
            for (int row = 1; row <= 8; ++row)
                sums[column - 1] += CurrentFrame.IsLit(column, row);
        }
        ++frames;
    }
    for (double &sum : sums)
        sum = std::round(sum / frames * 10) / 10;
    return sums;
}

} // namespace

class TestAudioAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void tones_data()
    {
        QTest::addColumn<double>("hz");
        QTest::newRow("100 Hz") << 100.0;
        QTest::newRow("1 kHz") << 1000.0;
        QTest::newRow("5 kHz") << 5000.0;
        QTest::newRow("15 kHz") << 15000.0;
    }

    void tones()
    {
        QFETCH(double, hz);
        AudioAnalysis analysis;
        FeedInBlocks(analysis, Sine(hz, 0.5, 0.25, 4410));
        const AudioAnalysis::Snapshot &result = analysis.Newest();
        // Band k stands for (k + 1) x 44100 / 1152 Hz.
        const int loudest = LoudestBand(result);
        QVERIFY2(std::abs((loudest + 1) * BandHz - hz) < BandHz,
                 qPrintable(QString::number(loudest)));
        QCOMPARE(result.Bands[size_t(loudest)], quint8(255));
        // The window keeps the tone from leaking far: bands 12 and more away stay dark.
        for (int k = 0; k < AudioAnalysis::BandCount; ++k) {
            if (std::abs(k - loudest) >= 12)
                QVERIFY2(result.Bands[size_t(k)] == 0, qPrintable(QString::number(k)));
        }
        // The sampled sine may miss its crest by a hair.
        QVERIFY(result.Vu[0] >= 16370 && result.Vu[0] <= 16384);
        QVERIFY(result.Vu[1] >= 8180 && result.Vu[1] <= 8192);
        QVERIFY(result.Sound);
    }

    void levelsArePeaksOfTheBlock()
    {
        AudioAnalysis analysis;
        QCOMPARE(analysis.Newest().Sequence, quint64(0));
        const qint16 block[] = { -32768, 5, 100, -200, 0, 0 };
        analysis.Feed(block, 3);
        QCOMPARE(analysis.Newest().Vu[0], qint16(32767)); // -32768 has no positive twin
        QCOMPARE(analysis.Newest().Vu[1], qint16(200));
        const qint16 quiet[] = { 3, -4 };
        analysis.Feed(quiet, 1);
        QCOMPARE(analysis.Newest().Vu[0], qint16(3));
        QCOMPARE(analysis.Newest().Vu[1], qint16(4));
        QCOMPARE(analysis.Newest().Sequence, quint64(2));
    }

    void soundIsHeldForHalfASecond()
    {
        AudioAnalysis analysis;
        FeedInBlocks(analysis, Sine(1000, 0.5, 0.5, 4410));
        QVERIFY(analysis.Newest().Sound);
        // The tone leaves the window within 1152 frames; the sound is then held for 22050.
        FeedInBlocks(analysis, Sine(0, 0, 0, 1152 + 22050 - 441));
        QVERIFY(analysis.Newest().Sound);
        FeedInBlocks(analysis, Sine(0, 0, 0, 441));
        QVERIFY(!analysis.Newest().Sound);
        QCOMPARE(analysis.Newest().Bands, (std::array<quint8, 576> {}));

        FeedInBlocks(analysis, Sine(1000, 0.5, 0.5, 4410));
        analysis.Reset();
        QVERIFY(!analysis.Newest().Sound);
        QCOMPARE(analysis.Newest().Vu[0], qint16(0));
    }

    // The calibration of the band values: pink noise at -20 dB full scale (a normal listening
    // level) gives bars of about half height that rise to the right, as the height formula
    // weighs the higher columns more, and a full last column, which collects all the upper
    // bands; 10 dB louder fills most columns; silence and quiet noise stay dark.
    void calibrationWithPinkNoise()
    {
        const QList<double> normal = MeanHeights(PinkNoise(-20, 44100));
        const QList<double> expected = { 3.1, 2.9, 3.0, 3.5, 3.6, 3.8, 4.2, 4.1, 4.2,
                                         4.6, 4.7, 4.7, 5.3, 4.9, 5.0, 5.3, 5.4, 8.0 };
        for (int i = 0; i < 18; ++i)
            QVERIFY2(std::abs(normal[i] - expected[i]) <= 0.3,
                     qPrintable(QStringLiteral("column %1: %2").arg(i).arg(normal[i])));

        const QList<double> loud = MeanHeights(PinkNoise(-10, 44100));
        QVERIFY(std::accumulate(loud.begin(), loud.end(), 0.0) / 18 > 6.5);
        QCOMPARE(MeanHeights(PinkNoise(-60, 44100)), QList<double>(18, 0.0));
        QCOMPARE(MeanHeights(Sine(0, 0, 0, 44100)), QList<double>(18, 0.0));
    }

    // The GUI thread must always see a whole snapshot, never one half written over.
    void exchangeHandsOverWholeValues()
    {
        struct Value
        {
            std::array<int, 64> Words {};
        };
        SnapshotExchange<Value> exchange;
        std::atomic<bool> done = false;
        std::thread writer([&] {
            for (int n = 1; n <= 200000; ++n) {
                exchange.Back().Words.fill(n);
                exchange.Publish();
            }
            done = true;
        });
        int last = 0;
        bool torn = false;
        bool backwards = false;
        while (!done) {
            const Value &value = exchange.Newest();
            const int first = value.Words[0];
            torn = torn || std::any_of(value.Words.begin(), value.Words.end(),
                                       [first](int w) { return w != first; });
            backwards = backwards || first < last;
            last = first;
        }
        writer.join();
        QVERIFY(!torn);
        QVERIFY(!backwards);
        QCOMPARE(exchange.Newest().Words[63], 200000);
    }
};

QTEST_GUILESS_MAIN(TestAudioAnalysis)
#include "TestAudioAnalysis.moc"
