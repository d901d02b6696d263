// The smart-battery tables' cell fields: which battery marks which table, and cell counts beyond the
// fields the tables have.
#include "tables/smartbatt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The cells shown in a table, and whether every hidden cell is marked absent and every shown one not.
int ShownCells(TSensorTables& tables, const char* table)
{
    TTable& t = tables[table];
    int shown = 0;
    for (int n = 1; n <= SmartBattCellFields; ++n) {
        const TField& f = t.FieldByName("Cell" + std::to_string(n));
        EXPECT_EQ(f.EditMask, f.Visible ? "" : "-") << table << " Cell" << n;
        if (f.Visible) {
            EXPECT_EQ(shown, n - 1) << table << ": the shown cells come first";
            ++shown;
        }
    }
    return shown;
}

TSmartBatteryInfos Batteries(std::initializer_list<std::pair<uint8_t, int>> identities)
{
    // A session with no records, used only to collect smart-battery identities; each pair gives a
    // battery index and its cell count.
    TTelemetrySession s(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, "M", 0, 10000);
    for (auto [index, cells] : identities) {
        TSmartBatteryId id;
        id.Cells = static_cast<uint8_t>(cells);
        s.AddSmartBattInfo(index, id);
    }
    return s.SmartBatts();
}

}  // namespace

TEST(SmartBattCells, FieldsFollowBatteriesZeroAndOne)
{
    struct Case {
        const char* what;
        TSmartBatteryInfos batteries;
        int first, second;  // cells shown; 18 for a table left as it was
        std::vector<int> changed;
    } cases[] = {
        {"battery 0 with 6 cells", Batteries({{0, 6}}), 6, 18, {0}},
        {"battery 1 with 4 cells", Batteries({{1, 4}}), 18, 4, {1}},
        {"batteries 2 and 15 after battery 1 leave its marks", Batteries({{1, 4}, {2, 12}, {15, 2}}), 18, 4, {1}},
        {"batteries 3 and 2 before battery 1", Batteries({{3, 2}, {2, 40}, {1, 5}, {0, 3}}), 3, 5, {1, 0}},
        {"only batteries without a table", Batteries({{7, 2}, {2, 3}}), 18, 18, {}},
        {"more cells than fields: every field shown", Batteries({{0, 40}, {1, 19}}), 18, 18, {0, 1}},
        {"18 cells", Batteries({{0, 18}}), 18, 18, {0}},
        {"no cells", Batteries({{0, 0}}), 0, 18, {0}},
    };
    // A fresh TSensorTables per case keeps one case's marks from reaching the next. The changed
    // list follows the order of the batteries, as in the fourth case, where battery 1 comes before
    // 0 and gives {1, 0}.
    for (const Case& c : cases) {
        TSensorTables tables;
        EXPECT_EQ(MarkSmartBattCellFields(tables, c.batteries), c.changed) << c.what;
        EXPECT_EQ(ShownCells(tables, "vtSmartBatt1"), c.first) << c.what;
        EXPECT_EQ(ShownCells(tables, "vtSmartBatt2"), c.second) << c.what;
    }
}

TEST(SmartBattCells, LimitsWithoutIdentityLeaveTheFields)
{
    TSensorTables tables;
    // Battery 1 is first marked with 3 cells. A later entry with only limits for it changes no
    // table and leaves those 3 shown.
    MarkSmartBattCellFields(tables, Batteries({{1, 3}}));
    TTelemetrySession s(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, "M", 0, 10000);
    s.AddSmartBattInfo(1, TSmartBatteryLimits{});
    EXPECT_TRUE(MarkSmartBattCellFields(tables, s.SmartBatts()).empty());
    EXPECT_EQ(ShownCells(tables, "vtSmartBatt2"), 3);
}

TEST(SmartBattCells, TablesAndCellCounts)
{
    EXPECT_EQ(SmartBattTableOf(0), 0);
    EXPECT_EQ(SmartBattTableOf(1), 1);
    // Only battery indexes 0 and 1 map to a table; 2 to 15 give -1.
    for (uint8_t b = 2; b <= 15; ++b)
        EXPECT_EQ(SmartBattTableOf(b), -1) << int(b);
    // The shown count is capped at the 18 cell fields, so 19 and 255 cells both give 18, while 0
    // gives 0.
    for (auto [cells, shown] : {std::pair{0, 0}, {6, 6}, {18, 18}, {19, 18}, {255, 18}}) {
        TSmartBatteryId id;
        id.Cells = static_cast<uint8_t>(cells);
        EXPECT_EQ(SmartBattCellCount(id), shown) << cells;
    }
}
