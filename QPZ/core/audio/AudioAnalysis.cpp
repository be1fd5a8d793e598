/*
 * Turns blocks of captured stereo samples into published snapshots. Each Feed records the peak of
 * each channel and appends the mono mix to a ring of the last FftSize frames. It then windows that
 * ring oldest first, transforms it with FFTW and maps each bin's power onto 0..255. Publish
 * numbers and time-stamps the back slot and swaps it into the exchange; Reset publishes a zeroed
 * slot the same way. The buffers and the plan are made once and reused by every Analyse.
 */
#include "audio/AudioAnalysis.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

// The transform's buffers, aligned as FFTW wants them, and its plan.
struct AudioAnalysis::Transform
{
    float *input = nullptr;
    fftwf_complex *output = nullptr;
    fftwf_plan plan = nullptr;

    Transform()
    {
        input = fftwf_alloc_real(FftSize);
        // A real-to-complex transform yields FftSize / 2 + 1 = 577 bins; Analyse reads bins 1 to
        // 576.
        output = fftwf_alloc_complex(FftSize / 2 + 1);
        // The plan is tied to these two buffers, so Analyse must fill input in place before each
        // execute.
        plan = fftwf_plan_dft_r2c_1d(FftSize, input, output, FFTW_ESTIMATE);
    }
    ~Transform()
    {
        // The plan is destroyed before the buffers it refers to are freed.
        fftwf_destroy_plan(plan);
        fftwf_free(output);
        fftwf_free(input);
    }
};

AudioAnalysis::AudioAnalysis() : m_transform(std::make_unique<Transform>())
{
    // Periodic Hann window: it is 0 at n = 0 and 1 at n = 576.
    for (int n = 0; n < FftSize; ++n)
        m_window[n] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / FftSize));
}

AudioAnalysis::~AudioAnalysis() = default;

void AudioAnalysis::Feed(const qint16 *interleaved, int frames)
{
    // Frames past FftSize are dropped, so the stack array below always holds the block.
    frames = std::min(frames, FftSize);
    std::array<float, FftSize * Channels> samples;
    for (int i = 0; i < frames * Channels; ++i)
        samples[size_t(i)] = float(interleaved[i]) / 32768.0f;
    Feed(samples.data(), frames);
}

void AudioAnalysis::Feed(const float *interleaved, int frames)
{
    frames = std::min(frames, FftSize);
    // The back slot is filled in place; the reader cannot see it until Publish.
    Snapshot &out = m_exchange.Back();
    float peaks[Channels] = { 0, 0 };
    for (int i = 0; i < frames; ++i) {
        const float left = interleaved[2 * i];
        const float right = interleaved[2 * i + 1];
        peaks[0] = std::max(peaks[0], std::abs(left));
        peaks[1] = std::max(peaks[1], std::abs(right));
        m_history[m_next] = (left + right) / 2;
        m_next = (m_next + 1) % FftSize;
    }
    // Full scale reads 32767: -32768 has no positive twin.
    for (int c = 0; c < Channels; ++c)
        out.Vu[c] = qint16(std::min(std::lround(peaks[c] * 32768.0f), 32767L));
    Analyse(out);

    const bool heard = std::any_of(out.Bands.begin(), out.Bands.end(), [](quint8 v) { return v; });
    // Sound stays on until SoundHoldFrames (22050) silent frames have passed. With 512-frame
    // blocks, the 44th silent block turns it off.
    m_framesSinceSound = heard ? 0 : std::min(m_framesSinceSound + frames, SoundHoldFrames);
    out.Sound = m_framesSinceSound < SoundHoldFrames;
    Publish(std::chrono::steady_clock::now());
}

void AudioAnalysis::Reset()
{
    m_history.fill(0);
    // Starting at the cap keeps Sound false until something is heard.
    m_framesSinceSound = SoundHoldFrames;
    Snapshot &out = m_exchange.Back();
    out.Bands.fill(0);
    out.Vu.fill(0);
    out.Sound = false;
    Publish({});
}

void AudioAnalysis::Publish(std::chrono::steady_clock::time_point made)
{
    Snapshot &out = m_exchange.Back();
    // Pre-incremented, so the first snapshot published is 1 and 0 keeps meaning "nothing yet".
    out.Sequence = ++m_sequence;
    out.Made = made;
    m_exchange.Publish();
}

void AudioAnalysis::Analyse(Snapshot &out)
{
    float *input = m_transform->input;
    // Unrolled from m_next, the oldest frame, so the window's zero ends fall on the oldest and
    // newest samples rather than on the ring's seam.
    for (int n = 0; n < FftSize; ++n)
        input[n] = m_history[(m_next + n) % FftSize] * m_window[n];
    fftwf_execute(m_transform->plan);

    // A full-scale sine peaks at FftSize / 4 after the Hann window (its coherent gain is 1/2):
    // scale the power so that such a sine reads 0 dB.
    constexpr double fullScale = FftSize / 4.0;
    // fullScale is 288, so the power is divided by 82944.
    constexpr double powerScale = 1.0 / (fullScale * fullScale);
    constexpr double perDb = 255.0 / RangeDb;
    const fftwf_complex *bins = m_transform->output;
    // Band k is the transform's bin k + 1: the constant part (bin 0) is no frequency.
    for (int k = 0; k < BandCount; ++k) {
        const double re = bins[k + 1][0];
        const double im = bins[k + 1][1];
        const double power = (re * re + im * im) * powerScale;
        // The tiny offset keeps log10 finite for an all-zero bin; such a bin gives -300 dB, which
        // maps to 0.
        const double db = 10.0 * std::log10(power + 1e-30);
        // Example: -60 dB gives 0, -40 dB gives 20 × 6.375 = 127.5 and rounds to 128, and -20 dB
        // or louder gives 255.
        out.Bands[k] = quint8(std::clamp(std::lround((db - FloorDb) * perDb), 0L, 255L));
    }
}
