/*
 * Loads and saves playlist files. Loading scans the file once with PlaylistValues, which keeps the
 * General keys and the first occurrence of each entry key for sections Entry1 to
 * Entry<MaxPlaylistEntries>. It then builds rows, using defaults for missing or empty values, and
 * hands them to the model in one reset. Saving loads the whole file into an IniDocument,
 * overwrites the General and entry keys and writes it back, so other content stays. Both record
 * the absolute path and notify the single listener only when that path changed.
 */
#include "playlists/PlaylistFile.h"

#include "log/DebugLog.h"
#include "log/UserMessages.h"
#include "playlists/IniDocument.h"
#include "playlists/IniScanner.h"
#include "playlists/PlaylistModel.h"
#include "playlists/modINI.h"
#include "util/TextNumbers.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

QString CurrentPlaylistPath;

namespace {

// A function-local static is built on first use, so setting the listener never depends on the
// order in which globals of different files are initialised.
std::function<void()> &PathListener()
{
    static std::function<void()> listener;
    return listener;
}

void RememberPlaylistPath(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Reloading or resaving the same file leaves the path alone and does not call the listener.
    if (absolute == CurrentPlaylistPath)
        return;
    CurrentPlaylistPath = absolute;
    if (PathListener())
        PathListener()();
}

const QString General = QStringLiteral("General");

QString EntrySection(int number)
{
    // For example, 3 gives "Entry3". Names are matched without regard to case, so the loader's
    // folded "entry3" is the same section.
    return QStringLiteral("Entry") + QString::number(number);
}

bool IsOn(const QString &text)
{
    // Any nonzero number counts as on, so "1" and the "-1" that SavePlaylist writes for Checked
    // both give true.
    return LenientNumber(text) != 0;
}

// The keys of an entry section, in the order of PlaylistEntry's stored fields.
enum EntryKey {
    KeyChecked,
    KeyDescription,
    KeyDuration,
    KeyRepitions,
    KeyBoost,
    KeyTransition,
    KeyFilename,
    KeyCount
};
// The names are lower case because the scanner hands on case-folded keys. "repitions" is spelled
// as SavePlaylist writes it.
const std::array<QString, KeyCount> EntryKeys = {
    QStringLiteral("checked"),   QStringLiteral("description"), QStringLiteral("duration"),
    QStringLiteral("repitions"), QStringLiteral("boost"),       QStringLiteral("transition"),
    QStringLiteral("filename"),
};
enum GeneralKey { KeyRepeat, KeyShuffle, KeyEntryCount, GeneralKeyCount };
const std::array<QString, GeneralKeyCount> GeneralKeys
    = { QStringLiteral("repeat"), QStringLiteral("shuffle"), QStringLiteral("entrycount") };

// A linear search over a few keys. It returns -1 for an unknown key, and TakeValue then ignores
// that key.
template<size_t N> int IndexOf(const std::array<QString, N> &keys, QStringView key)
{
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() ? -1 : int(found - keys.begin());
}

// The values a playlist load uses, and nothing else: "General" and the sections "Entry1" up
// to "Entry<MaxPlaylistEntries>", the first section and the first key of a name counting.
// Whatever else a file holds is read past without being kept.
class PlaylistValues : public IniSink
{
public:
    using Values = std::array<std::optional<QString>, KeyCount>;

    bool WantSection(std::optional<QStringView> foldedName) override
    {
        // The section number becomes the target of the keys that follow. Any section other than
        // General or Entry<n>, or a name too long to fold, gives -1, and its keys are skipped.
        m_current = foldedName ? SectionNumber(*foldedName) : -1;
        // A repeated section is refused, so only the first "[Entry3]" of a file counts.
        if (m_current < 0 || m_seen[size_t(m_current)]) {
            m_current = -1;
            return false;
        }
        m_seen[size_t(m_current)] = true;
        // The table grows only to the highest entry number met. For example, a file with only
        // [Entry5] gets five slots, and Entry1 to Entry4 fall back to defaults. General (0) never
        // grows it.
        if (m_current > 0 && size_t(m_current) > m_entries.size())
            m_entries.resize(size_t(m_current));
        return true;
    }

    void TakeValue(QStringView foldedKey, const IniValue &value) override
    {
        std::optional<QString> *slot = nullptr;
        if (m_current == 0) {
            const int key = IndexOf(GeneralKeys, foldedKey);
            slot = key < 0 ? nullptr : &m_general[size_t(key)];
        } else {
            const int key = IndexOf(EntryKeys, foldedKey);
            slot = key < 0 ? nullptr : &m_entries[size_t(m_current - 1)][size_t(key)];
        }
        // Only the first occurrence of a key fills its slot. Text is built only for keys that are
        // kept.
        if (slot && !*slot)
            *slot = value.Text();
    }

    QString GeneralValue(GeneralKey key, const QString &Default) const
    {
        return IniValueOr(m_general[size_t(key)], Default);
    }
    bool HasGeneral() const { return m_seen[0]; }
    QString EntryValue(int number, EntryKey key, const QString &Default) const
    {
        // number must be 1 or more. Rows above the highest section met get the default: with
        // EntryCount 8 and sections up to Entry5, rows 6 to 8 are defaults.
        if (size_t(number) > m_entries.size())
            return Default;
        return IniValueOr(m_entries[size_t(number - 1)][size_t(key)], Default);
    }

private:
    // 0 for "General", i for "Entry<i>" (written without leading zeros), -1 for the rest.
    static int SectionNumber(QStringView name)
    {
        if (name == QLatin1String("general"))
            return 0;
        const QLatin1String prefix("entry");
        // Refuses "entry" alone, more than five digits and a leading zero, so "entry03" is not
        // Entry3. Five digits keep the number far from int overflow before the MaxPlaylistEntries
        // bound is checked.
        if (!name.startsWith(prefix) || name.size() == prefix.size()
            || name.size() > prefix.size() + 5 || name[prefix.size()] == u'0')
            return -1;
        int number = 0;
        for (qsizetype i = prefix.size(); i < name.size(); ++i) {
            if (name[i] < u'0' || name[i] > u'9')
                return -1;
            // For example, "entry42" gives 4, then 4 * 10 + 2 = 42.
            number = number * 10 + (name[i].unicode() - u'0');
        }
        return number <= MaxPlaylistEntries ? number : -1;
    }

    int m_current = -1;
    // Index 0 is General and index i is Entry<i>; the vector is sized for every number
    // SectionNumber can return.
    std::vector<bool> m_seen = std::vector<bool>(MaxPlaylistEntries + 1);
    std::array<std::optional<QString>, GeneralKeyCount> m_general;
    std::vector<Values> m_entries; // grown to the highest entry section met
};

} // namespace

bool LoadPlaylist(PlaylistModel &playlist, const QString &Path, QString *error)
{
    // A missing path or a folder returns false with no status message and no change to the model.
    if (!QFileInfo(Path).isFile())
        return false;

    // Each refusal goes to the status bar and, when error is given, to the caller as well.
    const auto refuse = [&](const QString &message) {
        ReportStatus(message);
        if (error)
            *error = message;
        return false;
    };
    PlaylistValues file;
    QString readError;
    // A file too large to be a playlist (or unreadable) is refused; the playlist stays.
    if (!ScanIniFile(Path, file, &readError))
        return refuse(
            QStringLiteral("Playlist konnte nicht gelesen werden: %1 (%2)").arg(Path, readError));
    // Every playlist has the section "General" (even an empty one); any other file (a text, a
    // configuration file) would only empty the show.
    if (!file.HasGeneral())
        return refuse(
            QStringLiteral("Keine Playlist: %1 (der Abschnitt [General] fehlt)").arg(Path));

    // A missing or empty EntryCount gives "0" and so an empty list. A negative count clamps to 0.
    const int count = LenientInt(file.GeneralValue(KeyEntryCount, QStringLiteral("0")));
    const int rows = std::clamp(count, 0, MaxPlaylistEntries);
    // Only an oversized count is reported. For example, 12000 loads 10000 rows and says so.
    if (count > rows) {
        ReportStatus(QStringLiteral("Die Playlist nennt %1 Einträge; geladen werden die ersten %2.")
                         .arg(count)
                         .arg(rows));
    }
    // Repeat defaults to on and shuffle to off when the key is missing or empty.
    playlist.SetRepeat(IsOn(file.GeneralValue(KeyRepeat, QStringLiteral("1"))));
    playlist.SetShuffle(IsOn(file.GeneralValue(KeyShuffle, QStringLiteral("0"))));

    // Rows are built apart from the model and set in one reset, so views see one change instead of
    // one per row.
    std::vector<PlaylistEntry> entries(static_cast<size_t>(rows));
    for (int i = 1; i <= rows; ++i) {
        const auto value = [&](EntryKey key, const char *fallback) {
            return file.EntryValue(i, key, QLatin1String(fallback));
        };
        PlaylistEntry &entry = entries[size_t(i - 1)];
        // The position is the 1-based row number as text, shown in the Pos. column.
        entry.Position = QString::number(i);
        entry.Checked = IsOn(value(KeyChecked, "1"));
        entry.Description = value(KeyDescription, "");
        entry.Duration = value(KeyDuration, "-");
        entry.Repetitions = value(KeyRepitions, "-");
        entry.Boost = value(KeyBoost, "-");
        entry.Transition = value(KeyTransition, "[Kein]");
        entry.Filename = value(KeyFilename, "");
    }
    // The model is touched only after every check has passed, so a refused file leaves the old
    // playlist in place.
    playlist.SetEntries(std::move(entries));
    RememberPlaylistPath(Path);
    return true;
}

void SetPlaylistPathListener(std::function<void()> listener)
{
    PathListener() = std::move(listener);
}

bool SavePlaylist(const PlaylistModel &playlist, const QString &Path, QString *error)
{
    // An empty playlist returns false without setting error and without touching the file.
    if (playlist.Count() == 0)
        return false;

    IniDocument file;
    // A missing file starts an empty document. An existing file that fails to load returns false,
    // with the reason from Load.
    if (!file.Load(Path, error) && QFileInfo::exists(Path))
        return false; // never replace a file that could not be read

    const auto on = [](bool state) { return state ? QStringLiteral("1") : QStringLiteral("0"); };
    file.SetValue(General, QStringLiteral("Editor"),
                  AppTitle + QStringLiteral(" V") + QCoreApplication::applicationVersion());
    file.SetValue(General, QStringLiteral("Repeat"), on(playlist.Repeat()));
    file.SetValue(General, QStringLiteral("Shuffle"), on(playlist.Shuffle()));
    file.SetValue(General, QStringLiteral("EntryCount"), QString::number(playlist.Count()));
    // Entry sections beyond the current count, left by an earlier longer save, stay in the file.
    // EntryCount limits what a load reads.
    for (int i = 1; i <= playlist.Count(); ++i) {
        const PlaylistEntry &entry = playlist.Entry(i - 1);
        const QString section = EntrySection(i);
        // On is written as "-1"; IsOn reads any nonzero value back as on.
        file.SetValue(section, QStringLiteral("Checked"),
                      entry.Checked ? QStringLiteral("-1") : QStringLiteral("0"));
        file.SetValue(section, QStringLiteral("Description"), entry.Description);
        file.SetValue(section, QStringLiteral("Duration"), entry.Duration);
        file.SetValue(section, QStringLiteral("Repitions"), entry.Repetitions);
        file.SetValue(section, QStringLiteral("Boost"), entry.Boost);
        file.SetValue(section, QStringLiteral("Transition"), entry.Transition);
        file.SetValue(section, QStringLiteral("Filename"), entry.Filename);
    }
    if (!file.Save(Path, error))
        return false;
    // The path is remembered only after the write succeeded.
    RememberPlaylistPath(Path);
    return true;
}
