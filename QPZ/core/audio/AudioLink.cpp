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

// Right after the capture has started there is no analysis of what plays now: wait a moment
// for the first one, keeping the event loop running, rather than take its absence for silence.
// An event handler may replace the link meanwhile.
void AwaitFreshAnalysis()
{
    const double deadlineMs = NowMs() + AnalysisWaitMs;
    while (currentLink && !currentLink->AnalysedWithin(FreshAnalysisAge) && NowMs() < deadlineMs)
        WaitUntil(std::min(NowMs() + AnalysisPollMs, deadlineMs));
}

// Holds the capture for the time of the check.
class CheckingCapture
{
public:
    explicit CheckingCapture(AudioLink *link) : m_link(link)
    {
        if (m_link)
            m_link->SetChecking(true);
    }
    ~CheckingCapture()
    {
        if (m_link && m_link == currentLink)
            m_link->SetChecking(false);
    }
    CheckingCapture(const CheckingCapture &) = delete;
    CheckingCapture &operator=(const CheckingCapture &) = delete;

private:
    AudioLink *m_link;
};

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
    const CheckingCapture checking(currentLink);
    // Either one is enough: a player may play without telling the bus, and a player that says
    // it is paused (a forgotten browser tab) says nothing about the music another one plays.
    const bool playerSaysPlaying = mediaPlayerQuery && mediaPlayerQuery().value_or(false);
    // Waited for also when a player says it plays, so the entry's first frame shows the music.
    AwaitFreshAnalysis();
    const bool playing = playerSaysPlaying || (currentLink && currentLink->CarriesSound());
    // The entry about to play takes the capture over before the check lets it go.
    if (playing && currentLink)
        currentLink->KeepCapturing();
    return playing;
}
