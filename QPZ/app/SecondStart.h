#pragma once

#include "app/HandedFilePlayer.h"
#include "platform/InstanceChannel.h"

#include <functional>

class PlaylistModel;
class PlaylistRunner;
class SingleInstance;
struct CommandLine;
struct Shell;

// A start while the player already runs ends here, with exit code 0 and no window of its
// own: it asks the running player to come to the front (unless it is headless itself, as a
// service is) and hands over the playlist or movie named on its command line. A headless
// start says on standard error that a player runs; a windowed one says nothing.
int EndSecondStart(int argc, char *argv[], const CommandLine &commandLine,
                   const SingleInstance &instance);

// The running player's side: from start-up step 15 on it listens for second starts, comes to
// the front as its face does that and plays the files handed over.
class SecondStartServices
{
public:
    SecondStartServices(Shell &shell, const SingleInstance &instance, PlaylistModel &playlist,
                        PlaylistRunner &runner);

    // The window's way to the front; the headless player has none.
    void SetComeToFront(std::function<void()> comeToFront);

private:
    InstanceChannel m_channel;
    HandedFilePlayer m_files;
    std::function<void()> m_comeToFront;
};
