/*
 * Presents the grouped sessions as a two-level Qt item model: top-level rows are groups, their
 * children are sessions, and the index's internal id tells them apart. SetSessions stores a
 * pointer to the caller's list plus the precomputed TSessionGroups. Every index, row count and
 * cell text is derived from those on demand. SetClockDisplay changes only the clock settings and
 * reports the duration cells as changed, while SetSessions and Clear reset the model.
 */
#include "app/sessionsmodel.h"

#include <algorithm>
#include <utility>

namespace {

// A column's alignment, as the views read it.
int Alignment(int column)
{
    // Both alignments center vertically; only the horizontal side follows the column's
    // RightAligned.
    return static_cast<int>(SessionColumns[column].RightAligned ? Qt::AlignRight | Qt::AlignVCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

TSessionsModel::TSessionsModel(QObject* parent) : QAbstractItemModel(parent)
{
    // Group rows are shown bold through the font role in data.
    FGroupFont.setBold(true);
}

void TSessionsModel::SetSessions(const TSessionList& sessions, int timeZoneIndex, const TClockFormat& format)
{
    // Everything that needs memory is made before the model changes.
    TSessionGroups groups = GroupSessionsOf(sessions);
    TClockFormat clock = format;

    // Between begin and end there are only assignments. The list is kept by pointer, not copied,
    // which is why the caller must keep it unchanged.
    beginResetModel();
    FSessions = &sessions;
    FGroups = std::move(groups);
    FTimeZoneIndex = timeZoneIndex;
    FClockFormat = std::move(clock);
    endResetModel();
}

void TSessionsModel::Clear()
{
    // Only the list and the groups are dropped; the time zone and clock format stay for the next
    // fill.
    beginResetModel();
    FSessions = nullptr;
    FGroups = {};
    endResetModel();
}

void TSessionsModel::SetClockDisplay(int timeZoneIndex, const TClockFormat& format)
{
    FTimeZoneIndex = timeZoneIndex;
    FClockFormat = format;
    // There is no reset. For each non-empty group, only the duration column of its session rows is
    // reported changed, using the parent id g + 1 that index() gives them; group rows show no
    // clock text.
    for (size_t g = 0; g < FGroups.Count(); ++g) {
        const int rows = GroupSize(g);
        if (rows > 0)
            emit dataChanged(createIndex(0, scDuration, g + 1), createIndex(rows - 1, scDuration, g + 1),
                             {Qt::DisplayRole});
    }
}

int TSessionsModel::GroupSize(size_t group) const
{
    // The members of group g occupy Start[g] up to Start[g + 1], so the difference is the group's
    // size.
    return group < FGroups.Count() ? static_cast<int>(FGroups.Start[group + 1] - FGroups.Start[group]) : 0;
}

int TSessionsModel::SessionOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || IsGroupRow(index))
        return -1;
    // An internal id of 1 + g names group g; the row check below rejects a row past the group's
    // end.
    const size_t group = index.internalId() - 1;
    if (index.row() >= GroupSize(group))
        return -1;
    return FGroups.Members[FGroups.Start[group] + static_cast<uint32_t>(index.row())];
}

QModelIndex TSessionsModel::SessionIndex(int session, int column) const
{
    if (session < 0 || session >= SessionCount() || column < 0 || column >= SessionColumnCount)
        return {};
    const uint32_t group = FGroups.GroupOf[static_cast<size_t>(session)];
    const auto first = FGroups.Members.begin() + FGroups.Start[group];
    const auto last = FGroups.Members.begin() + FGroups.Start[group + 1];
    // A group's members are ascending and the session is one of them, so lower_bound finds its
    // exact position, which is its row under the group.
    const auto at = std::lower_bound(first, last, session);
    return createIndex(static_cast<int>(at - first), column, quintptr{group} + 1);
}

QModelIndex TSessionsModel::GroupIndex(int group) const
{
    return index(group, 0);
}

QModelIndex TSessionsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= SessionColumnCount)
        return {};
    if (!parent.isValid())
        return row < GroupCount() ? createIndex(row, column, quintptr{0}) : QModelIndex();
    // Only column 0 of a group row has children, as a tree view expects.
    if (!IsGroupRow(parent) || parent.column() != 0 || parent.row() >= GroupCount())
        return {};
    const size_t group = static_cast<size_t>(parent.row());
    return row < GroupSize(group) ? createIndex(row, column, quintptr{group} + 1) : QModelIndex();
}

QModelIndex TSessionsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || IsGroupRow(child))
        return {};
    // The child's id minus one is its group, which is also the group row's row number.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr{0});
}

int TSessionsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return GroupCount();
    if (!IsGroupRow(parent) || parent.column() != 0 || parent.row() >= GroupCount())
        return 0;
    return GroupSize(static_cast<size_t>(parent.row()));
}

int TSessionsModel::columnCount(const QModelIndex&) const
{
    return SessionColumnCount;
}

QVariant TSessionsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (IsGroupRow(index)) {
        // A group row shows text only in column 0; the view spans that cell across the row.
        if (index.row() >= GroupCount() || index.column() != 0)
            return {};
        switch (role) {
        case Qt::DisplayRole: {
            // The header of the group's first session: all of the group's sessions have it.
            const size_t group = static_cast<size_t>(index.row());
            if (GroupSize(group) == 0 || !FSessions)
                return {};
            const auto first = static_cast<size_t>(FGroups.Members[FGroups.Start[group]]);
            return first < FSessions->size() ? SessionGroupHeader(*(*FSessions)[first]) : QVariant();
        }
        case Qt::FontRole: return FGroupFont;
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return Alignment(index.column());
    if (role != Qt::DisplayRole)
        return {};
    const int session = SessionOf(index);
    if (session < 0 || !FSessions || static_cast<size_t>(session) >= FSessions->size())
        return {};
    // The shown session number is the list index plus one.
    return SessionCellText(*(*FSessions)[static_cast<size_t>(session)], session + 1, index.column(), FTimeZoneIndex,
                           FClockFormat);
}

QVariant TSessionsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= SessionColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromLatin1(SessionColumns[section].Caption);
    case Qt::TextAlignmentRole:
        return Alignment(section);
    default: return {};
    }
}

Qt::ItemFlags TSessionsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group rows are enabled but not selectable; the view's selectionCommand relies on this to
    // keep the selection when a header is clicked.
    if (IsGroupRow(index))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
