#pragma once

#include <QtGlobal>

#include <array>
#include <span>

// The spectrum analyzer and the VU meter: one-frame generators that draw what the audio link
// (audio/AudioLink.h) reports into CurrentFrame. They only switch pixels on, neither deliver
// the frame nor wait.

// The smoothed level of each display column, carried from frame to frame and from one
// spectrum entry to the next for the whole run of the program.
extern std::array<qint32, 18> SpectrumLevels;

// The link's band values for the channel (0..255, lowest frequency first); none without a
// link. Valid until the next call.
std::span<const quint8> GetSpectrum(int Channel);

// The link's level for the channel (0 left, 1 right); negative levels and no link give 0.
qint16 GetVuLevel(int Channel);

// One frame of the spectrum analyzer: the bands mapped onto 18 columns (Config.Stretch spreads
// the lower bands, the rest add to the last column), smoothed with Config.Reaction and drawn
// as bars from the bottom.
void ShowSpectrum(int Channel);

// The channel marks ("L" beside rows 1-4, "R" beside rows 5-8) and the bar of one channel:
// rows 2-3 for channel 0, rows 6-7 for channel 1, one pixel per 2000 units, at most 14.
void ShowVuMeter(int Channel);
