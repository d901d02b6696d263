// Sorting a table by one of its fields on lists long enough that a sort no longer works by insertion
// alone: rows with equal keys (texts, numbers, Nulls) keep the order in which they were appended, in
// both directions and whatever index the table had before.
#include "tables/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 40 rows: Timestamp 0..39 (the append order), a text of three values, a byte of three values with Nulls.
void Fill(TTable& t)
{
    t.AddField({"Timestamp", fcLongWord});
    t.AddField({"Text", fcString, 20});
    t.AddField({"Mode", fcByte});
    t.Open();
    const char* texts[] = {"same", "other", "same", "same", "zeta"};
    for (uint32_t i = 0; i < 40; ++i) {
        if (i % 4 == 3)
            t.AppendRecord({i, texts[i % 5]});  // Mode left Null
        else
            t.AppendRecord({i, texts[i % 5], static_cast<int>(i % 3)});
    }
}

// The sort key of a position as text, and its timestamp.
struct TRowKey {
    std::string Key;
    uint32_t Timestamp;
};
std::vector<TRowKey> Rows(TTable& t, int field)
{
    std::vector<TRowKey> rows;
    for (uint32_t p = 0; p < t.RecordCount(); ++p) {
        const uint32_t row = t.RowAt(p);
        const TValue v = t.Fields(field).ValueAt(row);
        const auto timestamp = static_cast<uint32_t>(t.Fields(0).ValueAt(row).AsDouble());
        rows.push_back({v.IsNull() ? "null" : v.AsString(), timestamp});
    }
    return rows;
}

}  // namespace

TEST(TableSort, EqualKeysKeepTheAppendOrderOnFortyRows)
{
    struct Case {
        const char* before;  // the index the table had
        const char* index;
        int field;
        std::string first, last;  // keys expected at the two ends
    } cases[] = {
        {"", "Text ASC", 1, "other", "zeta"},
        {"", "Text DESC", 1, "zeta", "other"},
        {"Timestamp DESC", "Text ASC", 1, "other", "zeta"},
        {"Timestamp DESC", "Text DESC", 1, "zeta", "other"},
        {"", "Mode ASC", 2, "null", "2"},
        {"Timestamp DESC", "Mode DESC", 2, "2", "null"},
    };
    for (const Case& c : cases) {
        TTable t("vtTest");
        Fill(t);
        t.SetIndexFieldNames(c.before);
        t.SetIndexFieldNames(c.index);
        const std::vector<TRowKey> rows = Rows(t, c.field);
        ASSERT_EQ(rows.size(), 40u);
        EXPECT_EQ(rows.front().Key, c.first) << c.before << " then " << c.index;
        EXPECT_EQ(rows.back().Key, c.last) << c.before << " then " << c.index;
        int runs = 1;
        for (size_t p = 1; p < rows.size(); ++p) {
            if (rows[p].Key != rows[p - 1].Key) {
                ++runs;
                continue;
            }
            EXPECT_LT(rows[p - 1].Timestamp, rows[p].Timestamp)
                << c.before << " then " << c.index << ": positions " << p - 1 << " and " << p;
        }
        EXPECT_EQ(runs, c.field == 1 ? 3 : 4) << "one run per key: " << c.index;
    }
}
