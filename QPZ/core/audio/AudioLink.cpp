#include "audio/AudioLink.h"

#include "log/DebugLog.h"
#include "timing/Pacing.h"

#include <algorithm>

namespace {

// An analysis older than this tells what played before, not what plays now.
constexpr std::chrono::milliseconds FreshAnalysisAge(100);
// How long the check waits for the next analysis when it has none that fresh, at least: the
// capture thread opens the stream meanwhile, and the link then tells how long it still awaits
// the first samples.
constexpr double AnalysisWaitMs = 200;
// Analyses come from the capture thread without an event that would end the wait: look this
// often.
constexpr double AnalysisPollMs = 5;

// How long the check waits for the media players' answers; one that hangs is taken by what it
// said before.
constexpr double AnswerWaitMs = 300;

AudioLink *currentLink = nullptr;
MediaPlayers *mediaPlayers = nullptr;

// Right after the capture has started there is no analysis of what plays now: wait a moment
// for the first one, and for the players' answers, keeping the event loop running, rather than
// take their absence for silence. An event handler may replace the link or the players
// meanwhile. Returns how long it waited, in milliseconds, for the log.
double AwaitAnswers()
{
    const double startMs = NowMs();
    const auto waiting = [startMs] {
        const double now = NowMs();
        const bool analysis = currentLink && !currentLink->AnalysedWithin(FreshAnalysisAge)
            && (now < startMs + AnalysisWaitMs || currentLink->AwaitingFirstAnalysis());
        const bool players
            = mediaPlayers && !mediaPlayers->Answered() && now < startMs + AnswerWaitMs;
        return analysis || players;
    };
    while (waiting())
        WaitUntil(NowMs() + AnalysisPollMs);
    return NowMs() - startMs;
}

// The debug log's line on what the check found and decided.
QString CheckDecision(std::optional<bool> playerSays, bool sound, double waitedMs)
{
    const QString players = !playerSays ? QStringLiteral("no media player")
        : *playerSays                   ? QStringLiteral("a media player plays")
                                        : QStringLiteral("no media player plays");
    return QStringLiteral("Audio check: %1, the output is %2 (waited %3 ms): %4")
        .arg(players, sound ? QStringLiteral("sounding") : QStringLiteral("silent"))
        .arg(qRound(waitedMs))
        .arg(playerSays.value_or(false) || sound ? QStringLiteral("playing")
                                                 : QStringLiteral("skipped"));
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

void SetMediaPlayers(MediaPlayers *players)
{
    mediaPlayers = players;
}

bool MediaPlayerPlaying()
{
    const CheckingCapture checking(currentLink);
    if (mediaPlayers)
        mediaPlayers->Ask();
    // The analysis is waited for also when a player says it plays, so the entry's first frame
    // shows the music.
    const double waitedMs = AwaitAnswers();
    // Either one is enough: a player may play without telling the bus, and a player that says
    // it is paused (a forgotten browser tab) says nothing about the music another one plays.
    const std::optional<bool> playerSays
        = mediaPlayers ? mediaPlayers->Playing() : std::optional<bool>();
    const bool sound = currentLink && currentLink->CarriesSound();
    const bool playing = playerSays.value_or(false) || sound;
    DebugLog(CheckDecision(playerSays, sound, waitedMs));
    // The entry about to play takes the capture over before the check lets it go.
    if (playing && currentLink)
        currentLink->KeepCapturing();
    return playing;
}
