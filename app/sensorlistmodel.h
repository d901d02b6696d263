// The rows of a sensor list, read on demand from its table: row i is the table's i-th record in its
// current order, each cell the display text of the column's own field, the first column the time text.
// Colours come from rules decided when the page was refreshed; nothing here reads settings.
#pragma once

#include "app/columns.h"
#include "app/listcolours.h"
#include "app/listsort.h"
#include "tables/table.h"

#include <QAbstractTableModel>

#include <optional>
#include <string_view>
#include <vector>

struct TListColourRules {
    bool GapRows = false;  // time-gap colours (post-processing None, the model's gap on)
    uint16_t Gap = 0;
    // GPS list: value cells red beyond the alarm distance.
    bool GpsRule = false;
    std::optional<double> AlarmDistance;
    // Receiver list with its limits on: cells red at or above the limit of their column's field (none
    // for A when the receiver gives it in percent).
    bool RxRule = false;
    TRxWarnings Limits{};
    bool RxAPercent = false;
};

class TSensorListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    TSensorListModel(TTable& table, QObject* parent = nullptr);

    TTable& Table() const { return FTable; }

    // The columns; a new set resets the model.
    void SetColumns(std::vector<TListColumn> columns);
    const std::vector<TListColumn>& Columns() const { return FColumns; }
    // Keeps a column's width as the view shows it (stored with the list's widths).
    void SetColumnWidth(int column, int width);
    // The number of rows shown; a new count resets the model.
    void SetRowCount(uint32_t rows);
    uint32_t RowCount() const { return FRowCount; }
    // The arrows of the header; the time column's arrow decides the gap colours.
    void SetSort(const TListSort& sort);
    const TListSort& Sort() const { return FSort; }
    // A header click: the arrows, then the table ordered by its index field names (an open table only).
    // The views are told before the order changes; the indexes they keep (selection, current row) move
    // with their records. Every row is asked for again.
    void SortBy(const TListSort& sort, std::string_view indexFieldNames);
    void SetColourRules(const TListColourRules& rules);

    // What a cell shows.
    QString CellText(int row, int column) const;
    TCellPaint CellColours(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool ValidCell(int row, int column) const;
    uint32_t TimestampAt(uint32_t position) const;
    bool GapRowAt(int row) const;
    void UpdateColumnLimits();

    TTable& FTable;
    std::vector<TListColumn> FColumns;
    uint32_t FRowCount = 0;
    TListSort FSort = TimeSort;
    TListColourRules FRules;
    TField* FDistance = nullptr;                       // the GPS distance field
    std::vector<std::optional<uint16_t>> FColumnLimits;  // receiver limit per column
};
