#pragma once

#include <QString>

// Lengths of texts as the home automation counts them: in characters (Unicode code points),
// where QString counts UTF-16 units and an emoji is two.

qsizetype CharacterCount(const QString &text);

// The first count characters of text; a character is never cut in two.
QString LeftCharacters(const QString &text, qsizetype count);
