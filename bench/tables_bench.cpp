// Times the column tables: appending rows, memory per cell, setting an index, moving to a record
// number, display texts and the scratch-table copy. Prints one figure per line.
//
//   tables_bench [rows]        rows of the append test (default 4,000,000)
#include "benchutil.h"

#include "tables/scratchtable.h"
#include "tables/sensortables.h"
#include "tables/table.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// A progress sink for CopyToTempTable that shows nothing and keeps only the last position it was
// stepped to.
class TSilentProgress final : public IProgressDisplay {
public:
    void ShowProgress(const std::string&, int32_t) override {}
    void StepProgress(int32_t position) override { FLast = position; }
    void HideProgress() override {}
    int32_t FLast = 0;
};

// A table like the ESC page: Timestamp and eleven floats, a Null now and then.
void BenchAppend(uint32_t rows)
{
    TSensorTables tables;
    TTable& t = tables["vtESC"];
    t.Open();
    TStopwatch sw;
    for (uint32_t i = 0; i < rows; ++i) {
        // Values repeat every 1,000 rows in steps of 0.25: row 1001 gets 0.25, and row 999 gets
        // 249.75.
        float v = static_cast<float>(i % 1000) * 0.25f;
        // Each row has twelve values; rows 0, 16, 32 and so on hold Null in the tenth column.
        t.AppendRecord({i, v, v, v, v, v, v, v, v, (i % 16 == 0) ? Null : TValue(v), v, v});
    }
    double s = sw.Seconds();
    // Cells count every field of every row: with twelve fields, 4,000,000 rows make 48,000,000
    // cells.
    const double cells = double(rows) * t.FieldCount();
    std::printf("append_rows %u\n", rows);
    std::printf("append_cells %.0f\n", cells);
    std::printf("append_seconds %.3f\n", s);
    std::printf("append_cells_per_second %.0f\n", cells / s);
    std::printf("memory_bytes_per_numeric_cell %.3f\n", double(t.MemoryBytes()) / cells);

    // Narrow classes: the radio-input page, 32 bytes and 14 smallints per row.
    TTable& tx = tables["vtTxInput"];
    tx.Open();
    // One row sized to the table's field count is reused, with only its values changing between
    // appends.
    std::vector<TValue> row(static_cast<size_t>(tx.FieldCount()));
    // This is a quarter of the main count: 4,000,000 gives 1,000,000 rows.
    const uint32_t txRows = rows / 4;
    TStopwatch sw2;
    for (uint32_t i = 0; i < txRows; ++i) {
        row[0] = i;
        for (size_t f = 1; f < row.size(); ++f)
            row[f] = static_cast<int>((i + f) % 100);
        tx.AppendRecord(row);
    }
    double s2 = sw2.Seconds();
    const double txCells = double(txRows) * tx.FieldCount();
    std::printf("append_narrow_cells_per_second %.0f\n", txCells / s2);
    std::printf("memory_bytes_per_narrow_cell %.3f\n", double(tx.MemoryBytes()) / txCells);
}

void BenchIndex()
{
    const uint32_t rows = 1000000;
    // A fixed seed gives each run the same data and the same move targets.
    std::mt19937 rng(42);
    TTable t("vtBench");
    t.AddField({"Timestamp", fcLongWord});
    t.AddField({"Value", fcSingle});
    t.AddField({"Mode", fcByte});
    t.Open();
    for (uint32_t i = 0; i < rows; ++i)
        t.AppendRecord({rng(), std::uniform_real_distribution<float>(-1000, 1000)(rng), i % 7});

    // Each figure covers setting the index on t and the first row lookup through it; the same
    // table is re-indexed on every call.
    auto time = [&](const char* name, const char* index) {
        TStopwatch sw;
        t.SetIndexFieldNames(index);
        (void)t.RowAt(0);
        std::printf("%s_ms %.2f\n", name, sw.Seconds() * 1000);
    };
    time("index_1m_random_longword", "Timestamp ASC");
    time("index_1m_random_single_desc", "Value DESC");
    time("index_1m_two_fields", "Mode ASC, Timestamp DESC");
    time("index_1m_removed", "");

    // Timestamps as a build appends them: rising, a few equal.
    TTable s("vtSorted");
    s.AddField({"Timestamp", fcLongWord});
    s.AddField({"Value", fcSingle});
    s.Open();
    for (uint32_t i = 0; i < rows; ++i)
        s.AppendRecord({i / 2, 1.0f});
    TStopwatch sw;
    // Unlike the lambda above, no RowAt follows, so only setting the index is timed.
    s.SetIndexFieldNames("Timestamp ASC");
    std::printf("index_1m_rising_longword_ms %.2f\n", sw.Seconds() * 1000);

    // Moving to a record number: the same cost on 1,000 and on 1,000,000 rows.
    auto moves = [&](TTable& table, uint32_t count) {
        // Record numbers run from 1 to RecordCount. The targets are drawn before the stopwatch
        // starts, so the random draws are not timed.
        std::uniform_int_distribution<int> pick(1, static_cast<int>(table.RecordCount()));
        std::vector<int> targets(count);
        for (auto& x : targets)
            x = pick(rng);
        uint64_t sum = 0;
        TStopwatch w;
        for (int x : targets) {
            table.SetRecNo(x);
            sum += table.CurrentRow();
        }
        // Gives nanoseconds per move: 0.1 s over 2,000,000 moves gives 50 ns.
        double ns = w.Seconds() * 1e9 / count;
        // Reading the sum makes use of the loop's results; the # line appears only when the sum
        // happens to be 1.
        if (sum == 1)
            std::printf("#\n");
        return ns;
    };
    TTable small("vtSmall");
    small.AddField({"Timestamp", fcLongWord});
    small.Open();
    for (uint32_t i = 0; i < 1000; ++i)
        small.AppendRecord({rng()});
    small.SetIndexFieldNames("Timestamp ASC");
    // t is indexed on Timestamp again after the empty-index call, so both tables move through the
    // same kind of index.
    t.SetIndexFieldNames("Timestamp ASC");
    std::printf("recno_move_ns_1k_rows %.1f\n", moves(small, 2000000));
    std::printf("recno_move_ns_1m_rows %.1f\n", moves(t, 2000000));
}

void BenchTextsAndCopy()
{
    const uint32_t rows = 1000000;
    TSensorTables tables;
    TTable& gps = tables["vtGPS"];
    gps.Open();
    for (uint32_t i = 0; i < rows; ++i)
        gps.AppendRecord({i, 4500000u + i, 12.5f, 100.25f, 90.0f, 47.123456f, 8.654321f, 10.0f, 9, 2});
    gps.SetIndexFieldNames("Timestamp ASC");

    size_t chars = 0;
    TStopwatch sw;
    for (uint32_t p = 0; p < rows; ++p) {
        // RowAt maps an index position to the row value that DisplayTextAt is given.
        uint32_t row = gps.RowAt(p);
        for (int f = 0; f < gps.FieldCount(); ++f)
            chars += gps.Fields(f).DisplayTextAt(row).size();
    }
    double s = sw.Seconds();
    std::printf("display_texts_per_second %.0f\n", double(rows) * gps.FieldCount() / s);

    TSilentProgress progress;
    TStopwatch sw2;
    // The timed span covers preparing and filling the scratch table; dropping it comes after the
    // print, outside the time.
    PrepareTempTable(tables.Temp(), gps);
    CopyToTempTable(tables.Temp(), gps, progress);
    std::printf("scratch_copy_1m_rows_ms %.1f\n", sw2.Seconds() * 1000);
    DropTempTable(tables.Temp());
    // Reading chars makes use of the text loop's results.
    if (chars == 0)
        std::printf("#\n");
}

}  // namespace

int main(int argc, char** argv)
{
    uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 4000000;
    BenchAppend(rows);
    BenchIndex();
    BenchTextsAndCopy();
    // The peak across all three benchmarks, in binary megabytes.
    std::printf("peak_rss_mb %.1f\n", PeakRss() / 1048576.0);
    return 0;
}
