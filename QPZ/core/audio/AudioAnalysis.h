#pragma once

#include "audio/SnapshotExchange.h"

#include <QtGlobal>

#include <array>
#include <chrono>
#include <memory>

// The analysis of captured sound, 16-bit stereo at 44.1 kHz: for every block fed in, the
// spectrum of the newest FftSize frames (mono mix, Hann window) as BandCount band values and
// the peak level of each channel in the block.
//
// The band values are what the spectrum analyzer's column mapping and height formula were
// made for: 576 values linearly spaced up to half the sample rate, each the magnitude of its
// frequency in decibels mapped onto 0..255 over RangeDb above FloorDb (full-scale sine = 0 dB).
// The floor was calibrated with pink noise at a normal listening level (see the calibration
// test): loud music gives lively, nearly full bars, silence dark ones.
//
// Feed() runs on the capture thread, Newest() on the GUI thread; they share nothing but the
// lock-free exchange of finished snapshots. Nothing is allocated after construction.
class AudioAnalysis
{
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    static constexpr int FftSize = 1152;
    static constexpr int BandCount = FftSize / 2;
    static constexpr double FloorDb = -60.0;
    static constexpr double RangeDb = 40.0;
    // How long sound above the noise floor counts as present after it was last heard.
    static constexpr int SoundHoldFrames = SampleRate / 2;

    struct Snapshot
    {
        std::array<quint8, BandCount> Bands {};
        std::array<qint16, Channels> Vu {};
        bool Sound = false;
        quint64 Sequence = 0; // counts the blocks analysed; 0 before the first
        // When it was published; the clock's epoch before the first.
        std::chrono::steady_clock::time_point Made {};
    };

    // Plans the transform; make the analysis on the thread that plans every FFTW transform
    // (FFTW's planner is not thread-safe; its execution is).
    AudioAnalysis();
    ~AudioAnalysis();
    AudioAnalysis(const AudioAnalysis &) = delete;
    AudioAnalysis &operator=(const AudioAnalysis &) = delete;

    // Capture thread: takes a block of interleaved frames (left, right), at most FftSize
    // frames, analyses the newest FftSize frames heard and publishes the result.
    void Feed(const qint16 *interleaved, int frames);
    // The same with samples as fractions of full scale; a gain may have raised them beyond 1.
    void Feed(const float *interleaved, int frames);
    // Capture thread: forgets what was heard and publishes silence (the capture ended or broke
    // off). The silence is no analysis: its time is the clock's epoch.
    void Reset();

    // GUI thread: the newest published result.
    const Snapshot &Newest() { return m_exchange.Newest(); }

private:
    void Analyse(Snapshot &out);
    // Numbers and time-stamps the filled snapshot and hands it to the reader.
    void Publish(std::chrono::steady_clock::time_point made);

    struct Transform;
    std::unique_ptr<Transform> m_transform;
    std::array<float, FftSize> m_window {};
    std::array<float, FftSize> m_history {}; // mono mix, a ring; m_next is the oldest frame
    int m_next = 0;
    int m_framesSinceSound = SoundHoldFrames;
    quint64 m_sequence = 0;
    SnapshotExchange<Snapshot> m_exchange;
};
