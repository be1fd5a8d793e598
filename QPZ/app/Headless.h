#pragma once

class SingleInstance;
struct CommandLine;

// The player without windows: "qpz --headless [PLAYLIST]", for a machine that only drives the
// display, started by systemd say. The engine runs as in the windowed player (plug-ins, remote
// control, UDP input, display server, the given or last playlist playing at once), but no
// widget is made: there is no simulation (slot 0 receives nothing), no tray and no debug
// window. Every message box becomes a line on standard error, so nothing waits for a click.
// SIGTERM and SIGINT run the ordinary shutdown, which saves the configuration and the last
// playlist and ends the process with exit code 0.
//
// Text is drawn with QtGui, which needs a platform plug-in: "offscreen" is used unless the
// user chose one, so no display server is needed. Returns only if the event loop ends by
// itself; the shutdown ends the process.
int RunHeadless(int argc, char *argv[], const CommandLine &commandLine, SingleInstance &instance);
