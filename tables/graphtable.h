// The tables' side of the graphs: a table's rows in time order, a field's values as graph samples, the
// decimals a field shows, and the mixed table of fields chosen across several tables, which the mixed
// graph and the mixed CSV export read.
//
// Nothing here copies a table: the graphs read the sensor tables in place, through a permutation of their
// physical rows, so a page of a million rows costs one vector of row numbers and one of values per field.
#pragma once

#include "tables/progress.h"
#include "tables/table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The unsigned 32-bit no-data marker: a cell holding exactly this value has no value for a graph.
inline constexpr double NoDataCardinalValue = 4294967295.0;
// The longest name a mixed channel takes, in characters.
inline constexpr size_t MixedChannelNameSize = 266;

// The physical rows of a table in time order: field 0 (Timestamp) ascending, rows of equal time in the
// table's current order. One vector; the table itself does not move.
std::vector<uint32_t> RowsInTimeOrder(const TTable& table);

// The values of field 0 at these rows, as ticks of a graph's time base.
std::vector<uint32_t> ReadTicks(const TTable& table, std::span<const uint32_t> rows);

// The values of a field at these rows as graph samples: the value as a 32-bit float; NaN (no point) for a
// Null cell, a text cell and a cell holding exactly the no-data marker 4294967295.
std::vector<float> ReadSamples(const TField& field, std::span<const uint32_t> rows);

// Decimals of a field's values: -1 for a text field; else the characters after the first "." of the
// display format's first section (up to its first ";"), 0 when there is no ".".
int32_t GetFieldPrecision(const TField& field);

// One chosen field of a mixed table.
struct TMixedColumn {
    int Field = 0;            // index in its table
    std::string Name;         // display label + the table's hint suffix, at most MixedChannelNameSize chars
    int32_t Precision = 0;    // GetFieldPrecision
};

// One table of a mixed table: its chosen fields in field order and its rows in time order.
struct TMixedSource {
    const TTable* Table = nullptr;
    std::vector<TMixedColumn> Columns;
    std::vector<uint32_t> Rows;
};

// The chosen fields of several tables, tables in the order given, and each table's rows in time order.
// A mixed graph numbers its channels across the sources with rows (a source without rows takes no
// number); the mixed CSV export lists every source's columns.
struct TMixedTable {
    std::vector<TMixedSource> Sources;
};

// A table's suffix of its mixed names (" (" + hint + ")"; empty when no page shows the table).
using THintSuffix = std::function<std::string(const TTable&)>;

// The mixed table of these tables: for each, its fields after Timestamp marked as chosen (Tag 1), in
// field order, and its rows in time order. Steps the progress (shown by the caller with the sum of the
// tables' row counts as maximum) from 1 up, about once per source row.
TMixedTable BuildMixedTable(std::span<TTable* const> tables, const THintSuffix& hintSuffix,
                            IProgressDisplay& progress);

// The rows of a mixed table's sources merged in time order, as the mixed CSV lists them: Timestamp
// ascending; rows of equal time in the order of their sources, and within one source in its own order.
// Besides the current row it keeps, for every column of every source, the row of its latest cell that is
// not Null: the value a line carries for a field whose table has no row at that time.
class TMixedMerge {
public:
    explicit TMixedMerge(const TMixedTable& table);

    // Moves to the next merged row (the first at the first call); false after the last.
    bool Next();
    int Source() const { return FSource; }
    uint32_t Row() const { return FRow; }
    uint32_t Timestamp() const { return FTime; }
    // The physical row of the latest non-Null cell of the column up to the current merged row.
    std::optional<uint32_t> CarriedRow(int source, int column) const;

private:
    struct TCursor {
        std::vector<uint32_t> Ticks;
        size_t Next = 0;
        std::vector<std::optional<uint32_t>> Carried;
    };
    const TMixedTable& FTable;
    std::vector<TCursor> FCursors;
    int FSource = -1;
    uint32_t FRow = 0;
    uint32_t FTime = 0;
};
