#pragma once

#include <QString>

// The help shown on the tab "WinAmp" (rich text): what the audio link captures and how the
// sound server and the output it listens to are chosen.
QString AudioLinkHelp();
