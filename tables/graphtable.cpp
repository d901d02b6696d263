/*
 * Gives the graphs and the mixed export their view of the tables without copying them.
 * RowsInTimeOrder builds a permutation of physical rows, and ReadTicks and ReadSamples read one
 * column at those rows through a fixed stack buffer. BuildMixedTable gathers each table's chosen
 * fields and rows. TMixedMerge then walks a TMixedTable's sources side by side, taking the
 * earliest pending row at each call and keeping, per column, the last row with a non-Null cell; it
 * holds a reference to that table, which must outlive it.
 */
#include "tables/graphtable.h"

#include "tables/rowsort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Cells are read in blocks of this many rows through a buffer on the stack.
constexpr size_t BlockRows = 1024;

// Calls block(first, count, numbers) for the rows in blocks, numbers holding the column's cells.
template <class TBlock>
void ForEachBlock(const TColumn& column, std::span<const uint32_t> rows, TBlock&& block)
{
    std::array<double, BlockRows> numbers;
    // The last block is short: 2500 rows are read as 1024, 1024 and 452.
    for (size_t first = 0; first < rows.size(); first += BlockRows) {
        const size_t n = std::min(BlockRows, rows.size() - first);
        column.ReadNumbers(rows.data() + first, n, numbers.data());
        block(first, n, numbers.data());
    }
}

bool InTimeOrder(const TColumn& time, const std::vector<uint32_t>& rows)
{
    std::array<uint32_t, BlockRows> keys;
    uint32_t last = 0;
    for (size_t first = 0; first < rows.size(); first += BlockRows) {
        const size_t n = std::min(BlockRows, rows.size() - first);
        time.FillKeys(rows.data() + first, n, keys.data());
        for (size_t i = 0; i < n; ++i) {
            // A Null timestamp counts as out of order, so any Null forces the sort; last starts at
            // 0, which no unsigned key is below.
            if (time.IsNull(rows[first + i]) || keys[i] < last)
                return false;
            last = keys[i];
        }
    }
    return true;
}

}  // namespace

std::vector<uint32_t> RowsInTimeOrder(const TTable& table)
{
    const uint32_t count = table.RecordCount();
    std::vector<uint32_t> rows(count);
    if (count == 0)
        return rows;
    // When nothing is indexed and the last position maps to its own row, every position is taken
    // as its own physical row, which saves count calls to RowAt.
    if (table.IndexFieldNames().empty() && table.RowAt(count - 1) == count - 1)
        std::iota(rows.begin(), rows.end(), 0u);  // no index and nothing deleted: physical order
    else
        for (uint32_t p = 0; p < count; ++p)
            rows[p] = table.RowAt(p);
    const TColumn& time = table.Fields(0).Column();
    // The sort runs only when the rows are not already ascending or some time is Null.
    if (!InTimeOrder(time, rows)) {
        const TRowSortKey key{&time, false};
        StableSortRows(rows, std::span(&key, 1));
    }
    return rows;
}

std::vector<uint32_t> ReadTicks(const TTable& table, std::span<const uint32_t> rows)
{
    std::vector<uint32_t> ticks(rows.size());
    ForEachBlock(table.Fields(0).Column(), rows, [&](size_t first, size_t n, const double* v) {
        for (size_t i = 0; i < n; ++i)
            ticks[first + i] = std::isnan(v[i]) ? 0u : static_cast<uint32_t>(v[i]);
    });
    return ticks;
}

std::vector<float> ReadSamples(const TField& field, std::span<const uint32_t> rows)
{
    std::vector<float> samples(rows.size());
    ForEachBlock(field.Column(), rows, [&](size_t first, size_t n, const double* v) {
        for (size_t i = 0; i < n; ++i)
            samples[first + i] = v[i] == NoDataCardinalValue ? std::numeric_limits<float>::quiet_NaN()
                                                             : static_cast<float>(v[i]);
    });
    return samples;
}

int32_t GetFieldPrecision(const TField& field)
{
    if (!field.IsNumeric())
        return -1;
    std::string_view format = field.DisplayFormat;
    // Only the first section counts: "#0.00;-#0.00" is cut to "#0.00", whose "." at index 2 leaves
    // 5 - 2 - 1 = 2 decimals.
    format = format.substr(0, format.find(';'));
    const size_t dot = format.find('.');
    return dot == std::string_view::npos ? 0 : static_cast<int32_t>(format.size() - dot - 1);
}

TMixedTable BuildMixedTable(std::span<TTable* const> tables, const THintSuffix& hintSuffix,
                            IProgressDisplay& progress)
{
    TMixedTable mixed;
    int32_t k = 1;
    for (const TTable* table : tables) {
        TMixedSource source;
        source.Table = table;
        const std::string suffix = hintSuffix(*table);
        for (int f = 1; f < table->FieldCount(); ++f) {
            const TField& field = table->Fields(f);
            // Field 0 is Timestamp and never a column; a field is chosen when its Tag is 1.
            if (field.Tag == 1)
                source.Columns.push_back({f, CutToChars(field.DisplayLabel() + suffix, MixedChannelNameSize),
                                          GetFieldPrecision(field)});
        }
        source.Rows = RowsInTimeOrder(*table);
        // The rows were taken in one pass; the display follows them in steps of a block.
        const auto rows = static_cast<int32_t>(source.Rows.size());
        // Steps fall at every 1024 rows and at the last: with k = 1 and 2500 rows the display gets
        // 1024, 2048 and 2500, and k becomes 2501 for the next table; a table without rows steps
        // nothing and leaves k as it was.
        for (int32_t done = 0; done < rows;) {
            done = std::min<int32_t>(rows, done + static_cast<int32_t>(BlockRows));
            progress.StepProgress(k + done - 1);
        }
        k += rows;
        mixed.Sources.push_back(std::move(source));
    }
    return mixed;
}

TMixedMerge::TMixedMerge(const TMixedTable& table) : FTable(table)
{
    FCursors.resize(table.Sources.size());
    for (size_t s = 0; s < table.Sources.size(); ++s) {
        const TMixedSource& source = table.Sources[s];
        // Each source's ticks are read once here, so Next compares plain numbers; every Carried
        // entry starts empty.
        FCursors[s].Ticks = ReadTicks(*source.Table, source.Rows);
        FCursors[s].Carried.resize(source.Columns.size());
    }
}

bool TMixedMerge::Next()
{
    // The earliest next row; on equal times the first source wins, so sources keep their order.
    int best = -1;
    for (size_t s = 0; s < FCursors.size(); ++s) {
        const TCursor& c = FCursors[s];
        // Strict less-than keeps the earlier source on equal ticks; an exhausted cursor is passed
        // over.
        if (c.Next < c.Ticks.size() && (best < 0 || c.Ticks[c.Next] < FCursors[static_cast<size_t>(best)].Ticks[
                                                                          FCursors[static_cast<size_t>(best)].Next]))
            best = static_cast<int>(s);
    }
    if (best < 0)
        return false;
    TCursor& c = FCursors[static_cast<size_t>(best)];
    const TMixedSource& source = FTable.Sources[static_cast<size_t>(best)];
    FSource = best;
    FRow = source.Rows[c.Next];
    FTime = c.Ticks[c.Next];
    ++c.Next;
    // A Null cell leaves the column's carried row where it was, so CarriedRow keeps pointing at
    // the latest non-Null value.
    for (size_t col = 0; col < source.Columns.size(); ++col)
        if (!source.Table->Fields(source.Columns[col].Field).IsNullAt(FRow))
            c.Carried[col] = FRow;
    return true;
}

std::optional<uint32_t> TMixedMerge::CarriedRow(int source, int column) const
{
    // at throws std::out_of_range for a source or column out of range; the result is empty until
    // the column has had a non-Null cell.
    return FCursors.at(static_cast<size_t>(source)).Carried.at(static_cast<size_t>(column));
}
