#include "playlists/IniScanner.h"

#include "playlists/IniDocument.h"
#include "playlists/modINI.h"
#include "util/Ansi.h"
#include "util/RegularFile.h"

#include <QFile>

#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The case-folded name into a buffer used again for every line, so that the many names of a
// large file cost no allocation each.
void FoldInto(QString &folded, QByteArrayView name)
{
    folded.resize(name.size());
    QChar *out = folded.data();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const uchar c = uchar(name[i]);
        if (c >= 0x80) {
            folded = AnsiToUnicode(name.toByteArray()).toCaseFolded();
            return;
        }
        out[i] = QChar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
}

// A part of a line with its blanks at both ends trimmed, fed one byte at a time. Only the
// first Cap bytes are kept; beyond them only the length and the last character are tracked,
// which is all that trimming and removing quotes need.
template<int Cap> class TrimmedText
{
public:
    void Reset()
    {
        m_kept = 0;
        m_fed = 0;
        m_length = 0;
        m_last = 0;
    }

    void Add(char c)
    {
        const bool blank = IsBlank(c);
        if (m_fed == 0 && blank)
            return; // leading blanks
        if (m_kept < Cap)
            m_bytes[m_kept++] = c;
        ++m_fed;
        if (!blank) {
            m_length = m_fed;
            m_last = c;
        }
    }

    bool Overlong() const { return m_length > Cap; }
    qint64 Length() const { return m_length; }
    char First() const { return m_length > 0 ? m_bytes[0] : 0; }
    char Last() const { return m_last; }
    // Up to count bytes of the trimmed text from offset on.
    QByteArrayView Bytes(int offset = 0, qint64 count = Cap) const
    {
        const qint64 size = std::min({ count, m_length - offset, qint64(m_kept - offset) });
        return QByteArrayView(m_bytes + offset, std::max<qint64>(0, size));
    }

private:
    char m_bytes[Cap];
    int m_kept = 0;
    qint64 m_fed = 0;
    qint64 m_length = 0;
    char m_last = 0;
};

class IniScanner : private IniValue
{
public:
    explicit IniScanner(IniSink &sink) : m_sink(sink) { }

    void Feed(const char *data, qsizetype size)
    {
        qsizetype i = 0;
        while (i < size) {
            if (m_part == Part::Ignored) {
                // The rest of a line that cannot matter is skipped in one go.
                const void *lineEnd = std::memchr(data + i, '\n', size_t(size - i));
                if (!lineEnd)
                    return;
                i = static_cast<const char *>(lineEnd) - data;
            }
            const char c = data[i++];
            if (c == '\n') {
                m_pendingCr = false; // a CR right before the line end is dropped
                EndLine();
                continue;
            }
            if (m_pendingCr) {
                m_pendingCr = false;
                Handle('\r');
            }
            if (c == '\r')
                m_pendingCr = true;
            else
                Handle(c);
        }
    }

    // A last line without a line end counts as well.
    void Finish()
    {
        m_pendingCr = false;
        EndLine();
    }

private:
    enum class Part { LineStart, Header, AfterHeader, Key, Value, Ignored };

    void Handle(char c)
    {
        switch (m_part) {
        case Part::LineStart:
            if (IsBlank(c))
                return;
            if (c == '[') {
                m_part = Part::Header;
                m_name.Reset();
            } else if (c == ';' || !m_wanted) {
                m_part = Part::Ignored; // a comment, or a key of a section nobody asked for
            } else {
                m_part = Part::Key;
                m_key.Reset();
                Handle(c);
            }
            return;
        case Part::Header:
            if (c == ']')
                m_part = Part::AfterHeader;
            else
                m_name.Add(c);
            return;
        case Part::Key:
            if (c == '=') {
                m_part = Part::Value;
                m_value.Reset();
            } else {
                m_key.Add(c);
            }
            return;
        case Part::Value:
            m_value.Add(c);
            return;
        case Part::AfterHeader:
        case Part::Ignored:
            return;
        }
    }

    void EndLine()
    {
        switch (m_part) {
        case Part::Header:
        case Part::AfterHeader:
            if (m_name.Overlong()) {
                m_wanted = m_sink.WantSection(std::nullopt);
            } else {
                FoldInto(m_folded, m_name.Bytes());
                m_wanted = m_sink.WantSection(QStringView(m_folded));
            }
            break;
        case Part::Value:
            if (!m_key.Overlong()) {
                FoldInto(m_folded, m_key.Bytes());
                m_sink.TakeValue(m_folded, *this);
            }
            break;
        default:
            break; // blank lines, comments, lines without "="
        }
        m_part = Part::LineStart;
    }

    // The value of the current line without one pair of enclosing quotes, cut as
    // ReadIniValue cuts.
    QString Text() const override
    {
        const char first = m_value.First();
        const bool quoted
            = m_value.Length() >= 2 && (first == '"' || first == '\'') && m_value.Last() == first;
        const QByteArrayView bytes = quoted
            ? m_value.Bytes(1, std::min<qint64>(m_value.Length() - 2, MaxIniValueLength))
            : m_value.Bytes(0, MaxIniValueLength);
        return AnsiToUnicode(bytes.toByteArray());
    }

    IniSink &m_sink;
    Part m_part = Part::LineStart;
    bool m_pendingCr = false;
    bool m_wanted = false; // lines before the first header belong to no section
    TrimmedText<MaxIniNameLength> m_name;
    TrimmedText<MaxIniNameLength> m_key;
    TrimmedText<MaxIniValueLength + 1> m_value; // room for an opening quote
    QString m_folded;
};

} // namespace

bool ScanIniFile(const QString &path, IniSink &sink, QString *error)
{
    QFile file;
    if (!OpenRegularFile(file, path, IniDocument::MaxFileSize, error))
        return false;
    IniScanner scanner(sink);
    if (!ReadInChunks(
            file, IniDocument::MaxFileSize,
            [&scanner](const char *data, qint64 size) { scanner.Feed(data, size); }, error))
        return false;
    scanner.Finish();
    return true;
}
