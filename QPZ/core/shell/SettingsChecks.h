#pragma once

#include <QString>

// The checks the settings dialog makes when the user leaves one of its text boxes. They live
// here, apart from the window, so they can be tested without one.

// The warning for a port typed into the dialog, or an empty text when the port can be taken:
// it must be a number (IsNumericText) whose value lies between 1 and 32768, both included.
QString PortTextProblem(const QString &text);

// Whether the movies folder named in the dialog exists. When it does, it becomes the program's
// current folder, so relative paths the user types afterwards start from there.
bool EnterMoviesDir(const QString &dir);

inline const QString MissingMoviesDirMessage
    = QStringLiteral("Das angegebene Movie-Verzeichnis existiert nicht.");
