/*
 * Serves a sensor table to Qt views. Each cell maps its view row through the table's RowAt to a
 * physical record and reads the column's field there; colours and the bold font follow the rules
 * set with SetColourRules. SetColumns and SetRowCount reset the model. SortBy reorders the table
 * and moves the views' persistent indexes to the rows where their records land. Receiver limits
 * are worked out per column when the columns or the rules change, so drawing a cell only looks
 * them up.
 */
#include "app/sensorlistmodel.h"

#include "core/sensordata.h"
#include "tables/valuetext.h"

#include <QBrush>
#include <QFont>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

const QBrush& Brush(TCellColour c)
{
    // The brushes are built once and shared; any colour other than white or red draws black.
    static const QBrush black(Qt::black), white(Qt::white), red(Qt::red);
    switch (c) {
    case TCellColour::White: return white;
    case TCellColour::Red: return red;
    default: return black;
    }
}

// Bold over the list's own font: only the weight is set, the view supplies the rest.
const QFont& BoldFont()
{
    static const QFont bold = [] {
        QFont f;
        f.setBold(true);
        return f;
    }();
    return bold;
}

// A value that cannot be read as an integer gives 0; the cast keeps only the low 32 bits of a
// larger one.
uint32_t AsUnsigned(const TValue& v)
{
    try {
        return static_cast<uint32_t>(v.AsInt64());
    } catch (const TTableError&) {
        return 0;
    }
}

}  // namespace

TSensorListModel::TSensorListModel(TTable& table, QObject* parent) : QAbstractTableModel(parent), FTable(table)
{
    // The Distance field is looked up only for the table named vtGPS; for every other table
    // FDistance stays null and no distance alarm is raised.
    FDistance = table.Name() == "vtGPS" ? table.FindField("Distance") : nullptr;
}

void TSensorListModel::SetColumns(std::vector<TListColumn> columns)
{
    beginResetModel();
    FColumns = std::move(columns);
    // FColumnLimits is indexed by column, so it is rebuilt whenever the column set changes.
    UpdateColumnLimits();
    endResetModel();
}

void TSensorListModel::SetColumnWidth(int column, int width)
{
    // Columns out of range are ignored; only the stored width changes, and nothing is redrawn.
    if (column >= 0 && column < static_cast<int>(FColumns.size()))
        FColumns[static_cast<size_t>(column)].Width = width;
}

void TSensorListModel::SetRowCount(uint32_t rows)
{
    beginResetModel();
    FRowCount = rows;
    endResetModel();
}

void TSensorListModel::SetSort(const TListSort& sort)
{
    FSort = sort;
}

void TSensorListModel::SortBy(const TListSort& sort, std::string_view indexFieldNames)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The records under the kept indexes, by physical row.
    const QModelIndexList kept = persistentIndexList();
    // Rows past the table's record count, and every row of a closed table, have no record. They
    // are marked UINT32_MAX and keep their row number.
    const uint32_t shown = std::min(FRowCount, FTable.Active() ? FTable.RecordCount() : 0);
    std::vector<uint32_t> records;
    records.reserve(static_cast<size_t>(kept.size()));
    for (const QModelIndex& index : kept)
        records.push_back(static_cast<uint32_t>(index.row()) < shown ? FTable.RowAt(static_cast<uint32_t>(index.row()))
                                                                      : UINT32_MAX);
    FSort = sort;
    // If setting the order throws, the views still get the layoutChanged that must close the
    // earlier layoutAboutToBeChanged, and the persistent indexes are left as they were.
    try {
        if (FTable.Active())
            FTable.SetIndexFieldNames(indexFieldNames);
    } catch (...) {
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        throw;
    }
    if (!kept.isEmpty()) {
        // New positions of those records, found in one pass over the table's order.
        std::unordered_map<uint32_t, int> positions;
        // Repeated records share one entry; each starts at -1, meaning it has not yet been found
        // in the new order.
        for (uint32_t record : records)
            if (record != UINT32_MAX)
                positions.emplace(record, -1);
        // One pass over the shown rows records each kept record's new row; a record that was at
        // row 5 and now sorts to row 2 maps to 2.
        for (uint32_t p = 0; p < shown && !positions.empty(); ++p)
            if (auto it = positions.find(FTable.RowAt(p)); it != positions.end())
                it->second = static_cast<int>(p);
        QModelIndexList moved;
        moved.reserve(kept.size());
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const uint32_t record = records[static_cast<size_t>(i)];
            // Marked rows keep their old row number. A record still at -1 gets an invalid index,
            // which drops it from the views' selection and current cell.
            const int row = record == UINT32_MAX ? kept[i].row() : positions[record];
            moved << (row < 0 ? QModelIndex() : index(row, kept[i].column()));
        }
        changePersistentIndexList(kept, moved);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TSensorListModel::SetColourRules(const TListColourRules& rules)
{
    FRules = rules;
    UpdateColumnLimits();
    if (FRowCount > 0 && !FColumns.empty())
        emit dataChanged(index(0, 0), index(static_cast<int>(FRowCount) - 1, columnCount() - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole, Qt::FontRole});
}

void TSensorListModel::UpdateColumnLimits()
{
    // Every column starts without a limit. Column 0, the time, never gets one, and without the
    // receiver rule no column does.
    FColumnLimits.assign(FColumns.size(), std::nullopt);
    if (!FRules.RxRule)
        return;
    for (size_t i = 1; i < FColumns.size(); ++i)
        FColumnLimits[i] = RxColumnLimit(FColumns[i].Field->FieldName(), FRules.Limits, FRules.RxAPercent);
}

bool TSensorListModel::ValidCell(int row, int column) const
{
    // Both counts are checked, because the shown row count can exceed the table's records.
    return row >= 0 && static_cast<uint32_t>(row) < FRowCount && static_cast<uint32_t>(row) < FTable.RecordCount() &&
           column >= 0 && column < static_cast<int>(FColumns.size());
}

uint32_t TSensorListModel::TimestampAt(uint32_t position) const
{
    return AsUnsigned(FTable.Fields(0).ValueAt(FTable.RowAt(position)));
}

QString TSensorListModel::CellText(int row, int column) const
{
    if (!ValidCell(row, column))
        return {};
    const uint32_t physical = FTable.RowAt(static_cast<uint32_t>(row));
    const TField& field = *FColumns[static_cast<size_t>(column)].Field;
    if (column == 0)
        return QString::fromStdString(TimestampToStr(AsUnsigned(field.ValueAt(physical))));
    return QString::fromStdString(field.DisplayTextAt(physical));
}

bool TSensorListModel::GapRowAt(int row) const
{
    // Gap colours need the gap rule and a time-column sort with an arrow; any other sort shows no
    // gaps.
    if (!FRules.GapRows || FSort.Column != 0 || FSort.Arrow == saNone)
        return false;
    const auto position = static_cast<uint32_t>(row);
    const uint32_t count = std::min(FRowCount, FTable.RecordCount());
    std::optional<uint32_t> neighbour;
    // The neighbour is the row above under saDown and the row below under saUp. The edge row in
    // that direction has none, and GapRow receives an empty value.
    if (FSort.Arrow == saDown && position > 0)
        neighbour = TimestampAt(position - 1);
    else if (FSort.Arrow == saUp && position + 1 < count)
        neighbour = TimestampAt(position + 1);
    return GapRow(FSort.Arrow, TimestampAt(position), neighbour, FRules.Gap);
}

TCellPaint TSensorListModel::CellColours(int row, int column) const
{
    if (!ValidCell(row, column))
        return {};
    const bool gap = GapRowAt(row);
    bool hasRule = false;
    bool alarm = false;
    // The GPS rule takes precedence over the receiver rule, and the time column is never checked;
    // a null distance counts as 0.
    if (column > 0 && FRules.GpsRule) {
        hasRule = true;
        if (FRules.AlarmDistance && FDistance) {
            const TValue d = FDistance->ValueAt(FTable.RowAt(static_cast<uint32_t>(row)));
            alarm = GpsRowAlarm(FRules.AlarmDistance, d.IsNull() ? 0.0f : static_cast<float>(d.AsDouble()));
        }
    } else if (column > 0 && FRules.RxRule) {
        hasRule = true;
        // A column with no limit never raises an alarm.
        const std::optional<uint16_t> limit = FColumnLimits[static_cast<size_t>(column)];
        if (limit) {
            const TField& field = *FColumns[static_cast<size_t>(column)].Field;
            alarm = RxCellAlarm(limit, AsUnsigned(field.ValueAt(FTable.RowAt(static_cast<uint32_t>(row)))));
        }
    }
    return CellPaint(gap, column, hasRule, alarm);
}

int TSensorListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FRowCount);
}

int TSensorListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TSensorListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Time text sits left and values sit right, matching the header alignment.
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::ForegroundRole:
        return Brush(CellColours(index.row(), index.column()).Text);
    case Qt::BackgroundRole:
        return Brush(CellColours(index.row(), index.column()).Background);
    case Qt::FontRole:
        // When the cell is not bold, an empty variant leaves the view's own font in effect.
        if (CellColours(index.row(), index.column()).Bold)
            return BoldFont();
        return {};
    default:
        return {};
    }
}

QVariant TSensorListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(FColumns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromStdString(FColumns[static_cast<size_t>(section)].Caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (section == 0 ? Qt::AlignLeft : Qt::AlignRight));
    return {};
}

Qt::ItemFlags TSensorListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
