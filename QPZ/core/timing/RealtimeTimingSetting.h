#pragma once

// The player's own setting "RealtimeTiming" in its section of the settings store: whether the
// frame pacing thread asks for real-time priority. On unless it is switched off there; it
// is read once at start-up, so a change takes effect at the next start.
bool LoadRealtimeTiming();
void SaveRealtimeTiming(bool wanted);
