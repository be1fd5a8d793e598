#pragma once

#include "schedule/ScheduleJson.h"

class SettingsStore;

// The schedule in the settings store's section [Zeitplan], one subsection per rule so that a
// person can read and edit it:
//   Aktiv=1                      Ausserhalb=zuletzt | dunkel
//   Regel1\Tage=Mo Di Mi Do Fr   Regel1\Von=08:00   Regel1\Bis=18:00   Regel1\Playlist=laden
//   Regel2\Tage=Mo Di Mi Do Fr Sa So   Regel2\Von=23:00   Regel2\Bis=07:00   Regel2\Dunkel=1
//   Sondertage1\Von=2026-12-24   Sondertage1\Bis=2026-12-26
//   Sondertage1\Regel1\Von=10:00 ... (Tage may be left out: every day of the range)
// Rules are read in the order of their numbers and checked as the JSON form is.
inline const QString ScheduleSection = QStringLiteral("Zeitplan");

// What the section holds; a refused rule is left out and named in the problems, so a
// hand-edited section never keeps the rest from running.
ScheduleParse LoadSchedule(const SettingsStore &store, const PlaylistNameCheck &playlistKnown = {});
// Replaces the section in one write of the file.
void SaveSchedule(SettingsStore &store, const SchedulePlan &plan);
