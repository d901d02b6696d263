// Row sources: every row of a sensor table knows the record it was made from (its position in the
// session's list), whatever the row's Timestamp shares with other rows; the number stays with its row
// through sorting and deletions and goes with the rows.
#include "buildertest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace buildertest;

namespace {

// The row sources of a table in its current order.
std::vector<uint32_t> Sources(const TTable& t)
{
    std::vector<uint32_t> sources;
    for (uint32_t p = 0; p < t.RecordCount(); ++p)
        sources.push_back(t.RowSource(t.RowAt(p)));
    return sources;
}

std::unique_ptr<TTable> TimeTable()
{
    auto t = std::make_unique<TTable>("vtTest");
    t->AddField({"Timestamp", fcLongWord});
    t->Open();
    return t;
}

constexpr uint32_t None = TTable::NoRowSource;

}  // namespace

TEST(RowSource, StaysWithItsRowThroughSortAndDelete)
{
    auto t = TimeTable();
    t->AppendRecord(std::vector<TValue>{TValue(30)}, 7);
    t->AppendRecord(std::vector<TValue>{TValue(10)});  // without a source
    t->AppendNumbers(std::vector<TNumber>{20.0}, 5);
    EXPECT_EQ(Sources(*t), (std::vector<uint32_t>{7, None, 5}));

    t->SetIndexFieldNames("Timestamp");
    EXPECT_EQ(Sources(*t), (std::vector<uint32_t>{None, 5, 7}));
    const uint32_t first = 0;
    t->DeletePositions(std::span(&first, 1));
    EXPECT_EQ(Sources(*t), (std::vector<uint32_t>{5, 7}));

    t->Clear();
    t->AppendRecord(std::vector<TValue>{TValue(40)});
    EXPECT_EQ(Sources(*t), (std::vector<uint32_t>{None}));
}

TEST(RowSource, TableNeverGivenOneReadsNone)
{
    auto t = TimeTable();
    t->AppendRecord({TValue(1)});
    t->Insert();
    t->Post();
    EXPECT_EQ(Sources(*t), (std::vector<uint32_t>{None, None}));
    EXPECT_EQ(t->RowSource(1000), None);
}

// Rows that share a Timestamp each name their own record: the turbine's engine and fuel records of one
// time give a row each, the PowerBox gives one row per alarm bit of one record, and a smart battery's
// row goes to its battery's table with the record that made it.
TEST(RowSource, BuildersNameTheRecordOfEachRow)
{
    TTestSession s;
    s.Add(100, siJetCat)                                               // 0: no fuel record yet, no row
        .Add(100, siJetCat2)                                           // 1: row at 100
        .Add(110, siJetCat)                                            // 2: row at 110
        .Add(110, siJetCat2)                                           // 3: row at 110
        .Add(100, siPowerBox, tlmtest::Payload().u8(13, 0x05))        // 4: two alarm rows at 100
        .Add(100, siSmartBattery, tlmtest::Payload().u8(0, 0x00))     // 5: battery 0 at 100
        .Add(110, siSmartBattery, tlmtest::Payload().u8(0, 0x00))     // 6: battery 0 at 110
        .Add(100, siSmartBattery, tlmtest::Payload().u8(0, 0x01))     // 7: battery 1 at 100
        .Add(120, siVoltage);                                          // 8
    TBuild b(ppNone);
    b.Run(s, "vtVoltage");
    EXPECT_EQ(Sources(b.Tables["vtTurbine"]), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Sources(b.Tables["vtPowerBox"]), (std::vector<uint32_t>{4, 4}));
    EXPECT_EQ(Sources(b.Tables["vtSmartBatt1"]), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(Sources(b.Tables["vtSmartBatt2"]), (std::vector<uint32_t>{7}));
    EXPECT_EQ(Sources(b.Tables["vtVoltage"]), (std::vector<uint32_t>{8}));
}

// Smoothed rows come from several records at once: they name none.
TEST(RowSource, SmoothedRowsNameNoRecord)
{
    TTestSession s;
    for (uint32_t t = 0; t < 5; ++t)
        s.Add(100 + t * 10, siVoltage, tlmtest::Payload().be16(0, 500));
    TBuild b(ppSmooth);
    b.Run(s, "vtVoltage");
    ASSERT_EQ(b.Tables["vtVoltage"].RecordCount(), 5u);
    EXPECT_EQ(Sources(b.Tables["vtVoltage"]), std::vector<uint32_t>(5, None));
}
