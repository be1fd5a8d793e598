#pragma once

#include "audio/AudioAnalysis.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// Test signals as interleaved 16-bit stereo at the analysis rate.
namespace TestSignals {

inline qint16 Sample(double value)
{
    return qint16(std::lround(std::clamp(value, -1.0, 32767.0 / 32768.0) * 32768.0));
}

// A sine of the given frequency; amplitudes relative to full scale, per channel.
inline std::vector<qint16> Sine(double hz, double leftAmplitude, double rightAmplitude,
                                int frames)
{
    std::vector<qint16> samples;
    samples.reserve(size_t(2 * frames));
    for (int i = 0; i < frames; ++i) {
        const double phase = 2 * std::numbers::pi * hz * i / AudioAnalysis::SampleRate;
        samples.push_back(Sample(leftAmplitude * std::sin(phase)));
        samples.push_back(Sample(rightAmplitude * std::sin(phase)));
    }
    return samples;
}

// Pink noise (equal energy per octave) with the given RMS level in dB relative to full
// scale, the same in both channels; a fixed seed makes every run hear the same noise.
inline std::vector<qint16> PinkNoise(double rmsDb, int frames)
{
    std::mt19937 random(1930);
    std::normal_distribution<double> white(0.0, 1.0);
    // Paul Kellet's filter: a sum of one-pole low-passes that falls 3 dB per octave.
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    std::vector<double> pink(static_cast<size_t>(frames));
    double sumSquares = 0;
    for (double &value : pink) {
        const double w = white(random);
        b0 = 0.99886 * b0 + w * 0.0555179;
        b1 = 0.99332 * b1 + w * 0.0750759;
        b2 = 0.96900 * b2 + w * 0.1538520;
        b3 = 0.86650 * b3 + w * 0.3104856;
        b4 = 0.55000 * b4 + w * 0.5329522;
        b5 = -0.7616 * b5 - w * 0.0168980;
        value = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
        b6 = w * 0.115926;
        sumSquares += value * value;
    }
    const double scale = std::pow(10.0, rmsDb / 20) / std::sqrt(sumSquares / frames);
    std::vector<qint16> samples;
    samples.reserve(size_t(2 * frames));
    for (const double value : pink) {
        samples.push_back(Sample(value * scale));
        samples.push_back(Sample(value * scale));
    }
    return samples;
}

// Feeds the samples in blocks of blockFrames, as the capture does.
inline void FeedInBlocks(AudioAnalysis &analysis, const std::vector<qint16> &samples,
                         int blockFrames = 441)
{
    const int frames = int(samples.size() / 2);
    for (int start = 0; start < frames; start += blockFrames)
        analysis.Feed(samples.data() + 2 * start, std::min(blockFrames, frames - start));
}

} // namespace TestSignals
