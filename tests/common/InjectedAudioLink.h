#pragma once

#include "audio/AudioLink.h"

#include <array>
#include <vector>

// An audio link whose bands, levels, sound and analysis age the test sets; installed while it
// lives.
class InjectedAudioLink : public AudioLink
{
public:
    InjectedAudioLink() { SetAudioLink(this); }
    ~InjectedAudioLink() override { SetAudioLink(nullptr); }

    AudioLinkResult Install() override { return InstallResult; }
    void KeepCapturing() override { }
    void SetChecking(bool) override { }
    std::span<const quint8> Spectrum(int) override { return Bands; }
    qint16 Vu(int Channel) override { return Channel == 0 || Channel == 1 ? Levels[Channel] : 0; }
    bool CarriesSound() override { return Sound; }
    bool AnalysedWithin(std::chrono::milliseconds) override { return Fresh; }
    bool AwaitingFirstAnalysis() override { return false; }

    AudioLinkResult InstallResult = AudioLinkResult::Installed;
    std::vector<quint8> Bands;
    std::array<qint16, 2> Levels {};
    bool Sound = false;
    bool Fresh = true; // an analysis has just arrived
};
