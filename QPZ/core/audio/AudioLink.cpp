#include "audio/AudioLink.h"

namespace {

AudioLink *currentLink = nullptr;
MediaPlayerQuery mediaPlayerQuery;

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
    if (mediaPlayerQuery) {
        if (const std::optional<bool> playing = mediaPlayerQuery())
            return *playing;
    }
    return currentLink && currentLink->CarriesSound();
}
