#pragma once

#include "playlists/EditorValues.h"
#include "playlists/PlaylistEntry.h"

#include <QFont>
#include <QStringList>

class PlaylistModel;

// The row operations of the entry editor on the main window: what its values turn into, and
// the add, change, delete and move buttons. The selected row is the first selected one in list
// order; an operation without a usable selection or key does nothing.

// Appends the row the editor describes, checked, numbered with the new row count. Nothing is
// added without a key or for a key in brackets that names no built-in function (so a movie
// file whose name begins with "[" cannot be added). Returns whether a row was added.
bool AddEditorEntry(PlaylistModel &playlist, const EditorValues &values);

// Writes the editor's values into the selected row; its position stays. Without a selected
// row the user is told "Kein Eintrag ausgewählt!". A built-in function or a movie also checks
// the row again; an unknown key in brackets changes only the file name and the transition.
void ChangeSelectedEntry(PlaylistModel &playlist, const EditorValues &values);

// Removes the selected row and selects the one before it (none when it was the first).
// Positions are not renumbered.
void DeleteSelectedEntry(PlaylistModel &playlist);

// Moves the selected row one up or down, with its position, check mark and texts, and keeps it
// selected and current.
void MoveSelectedEntryUp(PlaylistModel &playlist);
void MoveSelectedEntryDown(PlaylistModel &playlist);

// What a click on a row puts into the editor.
struct EditorRowLoad
{
    EditorValues Values; // the editor's values with the row's parts written over them
    int MovieIndex = -1; // the movie-list item to choose; -1 leaves the list as it is
};

// The row's values for the editor, starting from what it holds now. The movie-list item is the
// last one whose text contains the row's file name ("[scroll]" for scroll texts).
EditorRowLoad LoadEntryIntoEditor(const PlaylistEntry &row, const EditorValues &current,
                                  const QStringList &movieItems);

// The caption of a font as the editor shows it: face, size in points and style letters, as
// "QPZ, 6pt, N" or "Arial, 10.5pt, BU" ("B", "I", "U", "S" in this order, "N" for none).
QString FontCaptionOf(const QFont &font);
