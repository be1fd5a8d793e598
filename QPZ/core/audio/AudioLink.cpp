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
    // Either one is enough: a player may play without telling the bus, and a player that says
    // it is paused (a forgotten browser tab) says nothing about the music another one plays.
    if (mediaPlayerQuery && mediaPlayerQuery().value_or(false))
        return true;
    return currentLink && currentLink->CarriesSound();
}
