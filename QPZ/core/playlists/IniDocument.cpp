/*
 * Holds an INI file as sections of verbatim lines. Section 0 takes the lines before the first
 * header and has no header. Each section maps its folded keys to the line of their first
 * occurrence, and m_sectionIndex maps folded section names to the first section of that name.
 * Parse builds both maps, SetValue uses them to replace or insert one line, and ToBytes writes
 * everything back with CRLF line ends.
 */
#include "playlists/IniDocument.h"

#include "util/Ansi.h"
#include "util/RegularFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString TrimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only spaces and tabs are trimmed, not other whitespace.
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start).toString();
}

// The section name of a header line ("[name]"), or none when the line is not a header.
std::optional<QString> HeaderName(const QString &line)
{
    const QString trimmed = TrimBlanks(line);
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    // A header without "]" takes the rest of the line, and text after "]" is dropped: "[Main] x"
    // gives "Main".
    qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        close = trimmed.size();
    // "[ Main ]" has close 7, so mid(1, 6) is " Main ", trimmed to "Main".
    return TrimBlanks(QStringView(trimmed).mid(1, close - 1));
}

// The key of a "key=value" line, or none for blank, comment and other lines.
std::optional<QString> KeyOf(const QString &line)
{
    const qsizetype equals = line.indexOf(u'=');
    // A comment line gives no key even if it contains "="; "=x" gives an empty key.
    if (equals < 0 || TrimBlanks(line).startsWith(u';'))
        return std::nullopt;
    return TrimBlanks(QStringView(line).left(equals));
}

} // namespace

QString IniDocument::Fold(const QString &name)
{
    return name.toCaseFolded();
}

bool IniDocument::Load(const QString &path, QString *error)
{
    // Emptied first, so a failed open leaves one empty headerless section.
    Parse({});
    QFile file;
    if (!OpenRegularFile(file, path, MaxFileSize, error))
        return false;
    Parse(file.read(MaxFileSize));
    return true;
}

bool IniDocument::Save(const QString &path, QString *error) const
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit; any failed step gives its error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToBytes()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void IniDocument::Parse(const QByteArray &bytes)
{
    // A headerless first section always exists, so m_sections.back() is valid for the lines before
    // any header.
    m_sections.assign(1, Section {});
    m_sectionIndex.clear();
    if (bytes.isEmpty())
        return;
    const QString text = AnsiToUnicode(bytes);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    // A trailing newline makes split end with an empty piece; it is dropped so saving adds no
    // blank line: "a\nb\n" gives the lines "a" and "b".
    const qsizetype count = text.endsWith(u'\n') ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        QString line = lines[i].toString();
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (HeaderName(line)) {
            m_sections.push_back(Section { line, {}, {} });
            continue;
        }
        AddLine(m_sections.back(), line);
    }
    // The first section of a name wins: rebuild the index from the front.
    m_sectionIndex.clear();
    // Walks backwards and skips section 0, which has no header. With "[Main]" at 1 and 3, index 3
    // goes in first and is overwritten by 1.
    for (int i = int(m_sections.size()) - 1; i >= 1; --i)
        m_sectionIndex.insert(Fold(*HeaderName(m_sections[size_t(i)].header)), i);
}

void IniDocument::AddLine(Section &section, const QString &line)
{
    if (const auto key = KeyOf(line)) {
        const QString folded = Fold(*key);
        if (!section.keyLines.contains(folded))
            section.keyLines.insert(folded, int(section.lines.size()));
    }
    section.lines.push_back(line);
}

QByteArray IniDocument::ToBytes() const
{
    QString text;
    for (const Section &section : m_sections) {
        // Only section 0 has an empty header, so no empty line is written for it.
        if (!section.header.isEmpty())
            text += section.header + QStringLiteral("\r\n");
        for (const QString &line : section.lines)
            text += line + QStringLiteral("\r\n");
    }
    return UnicodeToAnsi(text);
}

void IniDocument::SetValue(const QString &section, const QString &key, const QString &value)
{
    QString cleanValue = value;
    cleanValue.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = key + u'=' + cleanValue;

    // A document that was never parsed has no sections; this adds the headerless one.
    if (m_sections.empty())
        m_sections.assign(1, Section {});
    auto s = m_sectionIndex.constFind(Fold(section));
    if (s == m_sectionIndex.constEnd()) {
        // A new section goes to the end, set off from the text before it by a blank line.
        Section &last = m_sections.back();
        // The blank line is added only after text, and only if the last line is not already blank.
        if (!last.header.isEmpty() || !last.lines.empty()) {
            if (last.lines.empty() || !last.lines.back().isEmpty())
                last.lines.push_back(QString());
        }
        m_sections.push_back(Section { u'[' + section + u']', {}, {} });
        s = m_sectionIndex.insert(Fold(section), int(m_sections.size()) - 1);
    }
    Section &target = m_sections[size_t(*s)];
    const auto k = target.keyLines.constFind(Fold(key));
    if (k != target.keyLines.constEnd()) {
        // An existing key keeps its position; only its line text changes.
        target.lines[size_t(*k)] = line;
        return;
    }
    // After the section's last non-blank line, so blank lines keep separating sections.
    qsizetype at = qsizetype(target.lines.size());
    // Only blank lines follow the insertion point, so no stored key index shifts. With lines
    // "a=1", "", "", at becomes 1 and the new key sits at index 1.
    while (at > 0 && TrimBlanks(target.lines[size_t(at - 1)]).isEmpty())
        --at;
    target.lines.insert(target.lines.begin() + at, line);
    target.keyLines.insert(Fold(key), int(at));
}
