#pragma once

#include <QString>

#include <optional>

// Reads INI text in one pass and hands on only what its caller asks for, so the memory used
// follows what is kept, not the size of the file, and the time is linear in it: a playlist of
// a million blank lines or section headers costs nothing but the reading. The rules are those
// of IniDocument: section and key names are trimmed and matched without regard to case,
// values are trimmed and lose one pair of enclosing quotes, ";" starts a comment line, a line
// ends at LF (a CR before it is dropped), text is Windows-1252.

// Section and key names longer than this are never ones a caller asks for.
inline constexpr int MaxIniNameLength = 255;

// A value as the scanner found it: trimmed, without one pair of enclosing quotes, cut to
// MaxIniValueLength characters. It becomes text only when a sink asks, so values nobody keeps
// cost nothing.
class IniValue
{
public:
    virtual QString Text() const = 0;

protected:
    ~IniValue() = default;
};

class IniSink
{
public:
    virtual ~IniSink() = default;
    // A section header. foldedName is the case-folded name, none when it is longer than
    // MaxIniNameLength. Returns whether the section's values are wanted.
    virtual bool WantSection(std::optional<QStringView> foldedName) = 0;
    // A key line of a wanted section, with its case-folded key. Keys longer than
    // MaxIniNameLength are left out. Every occurrence is handed on; the first of a name is the
    // one that counts.
    virtual void TakeValue(QStringView foldedKey, const IniValue &value) = 0;
};

// Reads the file at path. Only a regular file of at most IniDocument::MaxFileSize bytes is
// read; anything else, and a read that fails, gives false with the reason.
bool ScanIniFile(const QString &path, IniSink &sink, QString *error = nullptr);
