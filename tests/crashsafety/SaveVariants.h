#pragma once

#include <QString>

// Two versions of each file the player saves, for the test that kills a saving process: after
// every kill each file must be byte for byte one of the two. The versions differ in length so
// that a truncated or half-replaced file cannot pass for either.
namespace SaveVariants {

inline constexpr auto SettingsApp = "QPZCrashSafety";
inline constexpr auto PlaylistName = "list.qpp";
inline constexpr auto ConfigName = "QPZ.cfg";
QString SettingsFileName();

// Saves version 0 or 1 of QPZ.cfg, the playlist and the plug-in settings into folder (the
// settings go to $XDG_CONFIG_HOME, which the caller points at folder).
void SaveAll(const QString &folder, int version);

} // namespace SaveVariants
