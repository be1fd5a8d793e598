/*
 * Holds the playlist rows in a vector and shows them as a flat table. Each change to rows is
 * wrapped in the matching begin/end calls or dataChanged signal, so views and the selection model
 * stay in step. Played marks change without a signal because no column shows them. Repeat and
 * shuffle signal only on a real change, and row selection goes through a QItemSelectionModel owned
 * by this model.
 */
#include "playlists/PlaylistModel.h"

#include <algorithm>

PlaylistModel::PlaylistModel(QObject *parent)
    : QAbstractTableModel(parent), m_selection(new QItemSelectionModel(this, this))
{ }

void PlaylistModel::Append(const PlaylistEntry &entry)
{
    beginInsertRows({}, Count(), Count());
    m_entries.push_back(entry);
    endInsertRows();
}

void PlaylistModel::Insert(int row, const PlaylistEntry &entry)
{
    // Out-of-range rows are clamped: -3 inserts at the front, and Count()+5 appends.
    row = std::clamp(row, 0, Count());
    beginInsertRows({}, row, row);
    m_entries.insert(m_entries.begin() + row, entry);
    endInsertRows();
}

void PlaylistModel::Remove(int row)
{
    // A row out of range is ignored without notice; Replace and SelectRow do the same.
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows({}, row, row);
    m_entries.erase(m_entries.begin() + row);
    endRemoveRows();
}

void PlaylistModel::Replace(int row, const PlaylistEntry &entry)
{
    if (row < 0 || row >= Count())
        return;
    m_entries[size_t(row)] = entry;
    // The whole row is refreshed, from the first column to the last.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void PlaylistModel::SetEntries(std::vector<PlaylistEntry> entries)
{
    // A reset rather than row signals: attached views reread everything, and the old selection
    // does not carry over.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void PlaylistModel::SetChecked(int row, bool checked)
{
    // No signal is sent when the state is already as asked.
    if (row < 0 || row >= Count() || m_entries[size_t(row)].Checked == checked)
        return;
    m_entries[size_t(row)].Checked = checked;
    // Only the check state of the Position cell changes.
    emit dataChanged(index(row, PositionColumn), index(row, PositionColumn),
                     { Qt::CheckStateRole });
}

void PlaylistModel::SetPlayed(int row, bool played)
{
    if (row >= 0 && row < Count())
        m_entries[size_t(row)].Played = played;
}

void PlaylistModel::ClearPlayedMarks()
{
    for (PlaylistEntry &entry : m_entries)
        entry.Played = false;
}

bool PlaylistModel::AllPlayed() const
{
    // all_of is true for an empty range, so an empty playlist counts as all played.
    return std::all_of(m_entries.begin(), m_entries.end(),
                       [](const PlaylistEntry &entry) { return entry.Played; });
}

void PlaylistModel::SetRepeat(bool on)
{
    if (m_repeat == on)
        return;
    m_repeat = on;
    emit RepeatChanged(on);
}

void PlaylistModel::SetShuffle(bool on)
{
    if (m_shuffle == on)
        return;
    m_shuffle = on;
    emit ShuffleChanged(on);
}

int PlaylistModel::SelectedRow() const
{
    int first = -1;
    // selectedIndexes holds one index per selected cell, in no promised row order. The loop
    // therefore takes the lowest row, not the first element.
    for (const QModelIndex &selected : m_selection->selectedIndexes()) {
        if (first < 0 || selected.row() < first)
            first = selected.row();
    }
    return first;
}

void PlaylistModel::SelectRow(int row)
{
    if (row < 0 || row >= Count())
        return;
    // Selects every column of the row and makes its column-0 cell the current index.
    m_selection->setCurrentIndex(index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int PlaylistModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : Count();
}

int PlaylistModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlaylistModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const PlaylistEntry &entry = Entry(index.row());
    // The checkbox appears only in the Position column.
    if (role == Qt::CheckStateRole && index.column() == PositionColumn)
        return entry.Checked ? Qt::Checked : Qt::Unchecked;
    // Tooltips show the same text as the cell.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case PositionColumn:
        return entry.Position;
    case NameColumn:
        return entry.Description;
    case DurationColumn:
        return entry.Duration;
    case RepetitionsColumn:
        return entry.Repetitions;
    case BoostColumn:
        return entry.Boost;
    case TransitionColumn:
        return entry.Transition;
    case FilenameColumn:
        return entry.Filename;
    default:
        return {};
    }
}

bool PlaylistModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != PositionColumn)
        return false;
    // Any value other than Qt::Checked unchecks the row.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags itemFlags = QAbstractTableModel::flags(index);
    // Makes only the Position column checkable, matching data and setData.
    if (index.isValid() && index.column() == PositionColumn)
        itemFlags |= Qt::ItemIsUserCheckable;
    return itemFlags;
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Holds one caption per Column, in enum order. Seven captions match ColumnCount, and any other
    // section number gets no header.
    static const QStringList captions = {
        QStringLiteral("Pos."),     QStringLiteral("Name"),  QStringLiteral("Dauer"),
        QStringLiteral("Wiederh."), QStringLiteral("Boost"), QStringLiteral("Überblendung"),
        QStringLiteral("Filename"),
    };
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= captions.size())
        return {};
    return captions[section];
}
