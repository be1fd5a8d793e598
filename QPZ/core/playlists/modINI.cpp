/*
 * Reads single INI values with a one-pass scan that keeps only the value asked for, and writes
 * them by loading the whole file into an IniDocument, changing one key and saving it, so the rest
 * of the file stays.
 */
#include "playlists/modINI.h"

#include "playlists/IniDocument.h"
#include "playlists/IniScanner.h"

#include <QFileInfo>

namespace {

// Keeps the first value of one key in the first section of one name.
class SingleValue : public IniSink
{
public:
    // Names are folded once here, so each comparison with the scanner's folded names is direct.
    SingleValue(const QString &section, const QString &key)
        : m_section(section.toCaseFolded()), m_key(key.toCaseFolded())
    { }

    bool WantSection(std::optional<QStringView> foldedName) override
    {
        // Only the first section of the name is wanted; later sections with the same name are
        // skipped.
        const bool wanted = !m_sectionSeen && foldedName && *foldedName == m_section;
        m_sectionSeen = m_sectionSeen || wanted;
        return wanted;
    }

    void TakeValue(QStringView foldedKey, const IniValue &value) override
    {
        // The first occurrence of the key wins.
        if (!m_value && foldedKey == m_key)
            m_value = value.Text();
    }

    const std::optional<QString> &Value() const { return m_value; }

private:
    QString m_section;
    QString m_key;
    bool m_sectionSeen = false;
    std::optional<QString> m_value;
};

} // namespace

QString IniValueOr(const std::optional<QString> &value, const QString &Default)
{
    // An empty value counts as missing, so "Key=" gives Default.
    return value && !value->isEmpty() ? *value : Default;
}

QString ReadIniValue(const QString &File, const QString &Section, const QString &Key,
                     const QString &Default)
{
    SingleValue value(Section, Key);
    // The scan result is ignored: a missing or unreadable file leaves no value, which gives
    // Default.
    ScanIniFile(File, value);
    return IniValueOr(value.Value(), Default);
}

bool WriteIniValue(const QString &File, const QString &Section, const QString &Key,
                   const QString &Value)
{
    IniDocument document;
    // A missing file is created. An existing file that cannot be read returns false and is not
    // written.
    if (!document.Load(File) && QFileInfo::exists(File))
        return false; // never replace a file that could not be read
    document.SetValue(Section, Key, Value);
    return document.Save(File);
}
