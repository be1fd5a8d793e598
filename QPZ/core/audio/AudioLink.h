#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>
#include <span>

// What installing the audio link found: ready, no sound server to capture from, a server
// without the output to capture (none at all), or a server that refused the capture.
enum class AudioLinkResult { Installed, NotInstalled, NoSource, Failed };

// The link to the music that is playing: a spectrum of band values and a level per channel,
// taken from what the desktop's sound output plays. All calls are made on the GUI thread and
// return at once; none of them waits for the capture.
//
// The capture runs only while it is shown: it starts when an audio display or the audio check
// asks for it and ends once neither has for CaptureLinger, so the sound server may let the
// output sleep in between.
class AudioLink
{
public:
    // How long the capture goes on after the last frame of an audio display.
    static constexpr std::chrono::seconds CaptureLinger { 5 };

    virtual ~AudioLink() = default;

    // Connects to the sound server and checks that the source can be captured. Called once at
    // start-up. What it reports is the first attempt; without a server or source it tries again
    // in the background whenever an audio entry wants the capture, less often after each
    // failure.
    virtual AudioLinkResult Install() = 0;
    // An audio display shows a frame: the capture starts if it is not running and goes on for
    // CaptureLinger from now.
    virtual void KeepCapturing() = 0;
    // The audio check looks at the capture: while checking is true the capture runs; it ends
    // with the check unless an audio display has kept it within CaptureLinger.
    virtual void SetChecking(bool checking) = 0;
    // The newest band values of the channel, 0..255 on a logarithmic scale, lowest frequency
    // first, linearly spaced up to half the sample rate; empty without data. The values stay
    // valid until the next call of Spectrum on this link.
    virtual std::span<const quint8> Spectrum(int Channel) = 0;
    // The newest peak level of the channel (0 left, 1 right), 0..32767.
    virtual qint16 Vu(int Channel) = 0;
    // True when the captured output carried sound above the noise floor in the last moments.
    virtual bool CarriesSound() = 0;
    // True when the newest analysis of the captured sound is younger than maxAge. While the
    // server plays they follow each other closely; none for longer means that the capture has
    // just started, or that the server has left the output idle.
    virtual bool AnalysedWithin(std::chrono::milliseconds maxAge) = 0;
    // True while a capture has just opened and the server may still deliver its first samples:
    // an output that renders in long steps (a player that buffers seconds to save power) gives
    // the monitor nothing until its next step.
    virtual bool AwaitingFirstAnalysis() = 0;
};

// The link the generators read; none (the default) gives no bands and level 0.
void SetAudioLink(AudioLink *link);
AudioLink *CurrentAudioLink();

// The desktop's media players, asked whether one is playing. Nothing here waits: the question
// goes out, and the answers come in with the events.
class MediaPlayers
{
public:
    virtual ~MediaPlayers() = default;

    // Asks the players again (unless a question is still open).
    virtual void Ask() = 0;
    // Whether every player asked has answered, or been given up.
    virtual bool Answered() const = 0;
    // True or false when a player answered, no value when there is no media player to ask.
    virtual std::optional<bool> Playing() const = 0;
};

// The players the audio check asks; none (the default) counts as no media player.
void SetMediaPlayers(MediaPlayers *players);

// The audio check before the spectrum analyzer and the VU meter: a media player says it is
// playing, or the captured output carries sound. It asks the players and starts the capture,
// then waits, handling events, for their answers (up to 300 ms) and, without a fresh analysis
// yet, for the first one (at least 200 ms, and as long as the link awaits it); the entry that
// plays on its answer keeps the capture running, otherwise the check ends it. With "-debug" the
// decision is logged.
bool MediaPlayerPlaying();
