#include "audio/AudioLink.h"

#include "timing/Pacing.h"

#include <algorithm>

namespace {

// An analysis older than this tells what played before, not what plays now.
constexpr std::chrono::milliseconds FreshAnalysisAge(100);
// How long the check waits for the next analysis when it has none that fresh.
constexpr double AnalysisWaitMs = 200;
// Analyses come from the capture thread without an event that would end the wait: look this
// often.
constexpr double AnalysisPollMs = 5;

AudioLink *currentLink = nullptr;
MediaPlayerQuery mediaPlayerQuery;

// Right after start-up, or after the capture was idle, there is no analysis of what plays now:
// wait a moment for the next one, keeping the event loop running, rather than take its absence
// for silence.
void AwaitFreshAnalysis()
{
    const double deadlineMs = NowMs() + AnalysisWaitMs;
    while (currentLink && !currentLink->AnalysedWithin(FreshAnalysisAge) && NowMs() < deadlineMs)
        WaitUntil(std::min(NowMs() + AnalysisPollMs, deadlineMs));
}

} // namespace

void SetAudioLink(AudioLink *link)
{
    currentLink = link;
}

AudioLink *CurrentAudioLink()
{
    return currentLink;
}

void SetMediaPlayerQuery(MediaPlayerQuery query)
{
    mediaPlayerQuery = std::move(query);
}

bool MediaPlayerPlaying()
{
    // Either one is enough: a player may play without telling the bus, and a player that says
    // it is paused (a forgotten browser tab) says nothing about the music another one plays.
    if (mediaPlayerQuery && mediaPlayerQuery().value_or(false))
        return true;
    AwaitFreshAnalysis();
    return currentLink && currentLink->CarriesSound();
}
