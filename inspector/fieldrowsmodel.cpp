/*
 * Serves a vector of field rows to Qt views as a flat, read-only table of three columns. SetRows
 * swaps the vector between the begin and end of a model reset, so attached views drop their old
 * indexes and read everything anew.
 */
#include "inspector/fieldrowsmodel.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<const char*, 3> Captions = {"Field", "Type", "Data"};

}  // namespace

void TFieldRowsModel::SetRows(std::vector<TFieldRow> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

int TFieldRowsModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; any valid parent gives 0, which keeps the model flat.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TFieldRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Captions.size());
}

QVariant TFieldRowsModel::data(const QModelIndex& index, int role) const
{
    // checkIndex rejects indexes that are invalid, out of range or from another model, so the row
    // lookup below stays in bounds.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const TFieldRow& row = FRows[static_cast<size_t>(index.row())];
    // Column 0 shows Field, column 1 Type, and any other column Data.
    const std::string& text = index.column() == 0 ? row.Field : index.column() == 1 ? row.Type : row.Data;
    return QString::fromStdString(text);
}

QVariant TFieldRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(Captions.size()))
        return {};
    return QString::fromLatin1(Captions[static_cast<size_t>(section)]);
}
