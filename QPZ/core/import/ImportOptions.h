#pragma once

#include <QString>

#include <optional>

// How a picture of any size becomes the 18 x 8 display.
enum class FitMode {
    Fit, // the whole picture, black bars where its shape differs
    Fill, // the display filled, the picture's overhang cut off
    Stretch, // the whole picture, distorted to the display's shape
};

// How grey becomes lit or dark.
enum class DitherMode {
    None, // a threshold: fixed, or chosen per clip by Otsu's method
    Bayer, // ordered 4 x 4
    Floyd, // Floyd-Steinberg error diffusion
};

struct ImportOptions
{
    FitMode Fit = FitMode::Fit;
    DitherMode Dither = DitherMode::None;
    // With DitherMode::None, grey values of at least Threshold light an LED; AutoThreshold
    // chooses the value for the whole clip instead.
    int Threshold = 128;
    bool AutoThreshold = true;
    bool Invert = false;
    // Video and picture sequences: samples a second (0: the clip's own rate, at most
    // MaxImportFps; picture sequences then take DefaultSequenceFps), where to start and how
    // much to take (0: up to the end), in seconds.
    double Fps = 0;
    double StartSeconds = 0;
    double LengthSeconds = 0;
};

inline constexpr double MaxImportFps = 50;
inline constexpr double DefaultSequenceFps = 10;
// The shortest display time of a movie frame.
inline constexpr int MinImportFrameMs = 20;
// A still picture's display time.
inline constexpr int StillPictureMs = 1000;

// Limits that keep a hostile file from exhausting memory or time: the largest canvas decoded (a
// large camera's photo), and the most frames taken from a clip (half an hour at the highest
// sampling rate).
inline constexpr qint64 MaxImportCanvasPixels = 36'000'000;
inline constexpr int MaxImportFrames = 90'000;

// The names used on the command line and in messages.
std::optional<FitMode> FitModeFromName(const QString &name);
std::optional<DitherMode> DitherModeFromName(const QString &name);
