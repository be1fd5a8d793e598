#pragma once

#include "PrivatePulse.h"

#include "audio/AudioLink.h"
#include "display/modQuarnoleds.h"
#include "generators/AudioDisplays.h"
#include "timing/Pacing.h"

#include <QString>

// How brightly the spectrum analyzer shows one clip at different volumes of the private
// server's sink: the clip is played at each volume in turn while the analyzer draws a frame
// every 20 ms, as an entry does.
namespace AnalyzerAtVolume {

// A clip that the analysis takes for music: pink noise with a lifted bass, swelling and ebbing
// twice a second; the same samples on every run.
inline QString MakeMusic(const PrivatePulse &pulse, int seconds)
{
    const QString length = QString::number(seconds);
    return pulse.MakeSound(
        QStringLiteral("music"),
        { "synth", length, "pinknoise", "bass", "6", "tremolo", "2", "50", "gain", "-5" });
}

// The pixels one spectrum frame lights.
inline int LitPixels()
{
    CurrentFrame.Clear();
    ShowSpectrum(0);
    return CurrentFrame.LitCount();
}

// The mean lit pixels per frame over `seconds` of the clip played at volumePercent, counted
// from the first frame that shows sound plus half a second for the analyzer's smoothing to
// settle; 0 when no frame lit anything within 5 s, -1 when the volume could not be set.
inline double MeanLitPixels(const PrivatePulse &pulse, const QString &clip, int volumePercent,
                            double seconds)
{
    if (!pulse.SetVolume(volumePercent))
        return -1;
    const PrivatePulse::Player player = pulse.Play(clip);
    constexpr double FrameMs = 20;
    const double giveUp = NowMs() + 5000;
    while (LitPixels() == 0) {
        if (NowMs() > giveUp)
            return 0; // too quiet to light anything
        WaitUntil(NowMs() + FrameMs);
    }
    const double settled = NowMs() + 500;
    while (NowMs() < settled) {
        LitPixels();
        WaitUntil(NowMs() + FrameMs);
    }
    long lit = 0;
    int frames = 0;
    for (const double end = NowMs() + seconds * 1000; NowMs() < end; ++frames) {
        lit += LitPixels();
        WaitUntil(NowMs() + FrameMs);
    }
    return frames > 0 ? double(lit) / frames : -1;
}

} // namespace AnalyzerAtVolume
