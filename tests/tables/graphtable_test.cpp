// The tables' side of the graphs: rows in time order read in place, samples with their no-data cases,
// field precisions, the mixed table of chosen fields and its merged time order with carried values.
#include "progressrecorder.h"

#include "tables/graphtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A table of Timestamp and the given fields, opened, with these rows.
std::unique_ptr<TTable> MakeTable(const std::string& name, std::initializer_list<TFieldDefinition> fields,
                                  std::initializer_list<std::vector<TValue>> rows)
{
    // Timestamp is always field 0, so the given fields are numbered from 1, as the Fields(1) and
    // later calls rely on.
    auto t = std::make_unique<TTable>(name);
    t->AddFieldDef({"Timestamp", fcLongWord});
    for (const auto& f : fields)
        t->AddFieldDef(f);
    t->Open();
    for (const auto& r : rows)
        t->AppendRecord(r);
    return t;
}

// A NaN sample, meaning no point, becomes "-"; any other is truncated to a whole number so the
// samples compare as text.
std::vector<std::string> Texts(const std::vector<float>& samples)
{
    std::vector<std::string> texts;
    for (float v : samples)
        texts.push_back(std::isnan(v) ? "-" : std::to_string(static_cast<int64_t>(v)));
    return texts;
}

}  // namespace

TEST(RowsInTimeOrder, FollowTimestampWhateverTheListIsSortedBy)
{
    // Physical rows: t=300 (0), 100 (1), 200 (2), 100 (3). Sorted by the value descending, the two rows
    // of time 100 stand 3 before 1, and keep that order.
    auto t = MakeTable("t", {{"V", fcInteger}}, {{300u, 1}, {100u, 2}, {200u, 3}, {100u, 4}});
    t->SetIndexFieldNames("V DESC");
    EXPECT_EQ(RowsInTimeOrder(*t), (std::vector<uint32_t>{3, 1, 2, 0}));
    t->SetIndexFieldNames("");
    // With no index the list is the physical order 0 to 3, and sorting by time while keeping ties
    // in list order gives 1, 3, 2, 0.
    EXPECT_EQ(RowsInTimeOrder(*t), (std::vector<uint32_t>{1, 3, 2, 0}));
    t->SetIndexFieldNames("Timestamp ASC");
    // ReadTicks reads the Timestamp of each listed row in the order given.
    EXPECT_EQ(ReadTicks(*t, RowsInTimeOrder(*t)), (std::vector<uint32_t>{100, 100, 200, 300}));
}

TEST(RowsInTimeOrder, LeaveOutDeletedRowsAndTakeAnOrderedTableAsItIs)
{
    auto t = MakeTable("t", {{"V", fcInteger}}, {{10u, 1}, {20u, 2}, {30u, 3}, {40u, 4}});
    EXPECT_EQ(RowsInTimeOrder(*t), (std::vector<uint32_t>{0, 1, 2, 3}));
    const uint32_t positions[] = {1};
    // DeletePositions takes positions, here the second row, which then drops out of the result.
    t->DeletePositions(positions);
    EXPECT_EQ(RowsInTimeOrder(*t), (std::vector<uint32_t>{0, 2, 3}));
    auto empty = MakeTable("e", {{"V", fcInteger}}, {});
    EXPECT_TRUE(RowsInTimeOrder(*empty).empty());
}

TEST(ReadSamples, NullTextAndTheCardinalMarkerGiveNoPoint)
{
    // After Timestamp, field 1 is U, 2 is F, 3 is S and 4 is X.
    auto t = MakeTable("t", {{"U", fcLongWord}, {"F", fcSingle}, {"S", fcSmallint}, {"X", fcString, 8}},
                       {
                           {1u, 4294967295u, 4294967295.0, 32767, "a"},  // only the exact marker of U is none
                           {2u, 4294967294u, Null, -32768, Null},
                           {3u, Null, 2.5, Null, "b"},
                       });
    const std::vector<uint32_t> rows = RowsInTimeOrder(*t);
    // 4294967294 is no marker and becomes a float, which rounds it to 4294967296; the marker row
    // and the Null row give no point.
    EXPECT_EQ(Texts(ReadSamples(t->Fields(1), rows)), (std::vector<std::string>{"-", "4294967296", "-"}));
    const std::vector<float> f = ReadSamples(t->Fields(2), rows);
    EXPECT_EQ(f[0], 4294967296.0f);  // a float cell is never the integer marker
    EXPECT_TRUE(std::isnan(f[1]));
    EXPECT_EQ(f[2], 2.5f);
    // The raw numbers of the user-defined tables stay values, their markers included.
    EXPECT_EQ(Texts(ReadSamples(t->Fields(3), rows)), (std::vector<std::string>{"32767", "-32768", "-"}));
    // A text field gives no point in any row, even where a text is set.
    EXPECT_EQ(Texts(ReadSamples(t->Fields(4), rows)), (std::vector<std::string>{"-", "-", "-"}));
}

// The precision counts the digits after the point in the section before the first ';', is 0 for an
// empty format and -1 for a text field whatever its format.
TEST(GetFieldPrecision, DecimalsOfTheFirstFormatSection)
{
    struct TCase {
        TFieldClass Class;
        const char* Format;
        int32_t Precision;
    };
    const TCase cases[] = {
        {fcSingle, "#0.00", 2},
        {fcSingle, "#0.0", 1},
        {fcWord, "#0", 0},
        {fcInteger, "", 0},
        {fcSingle, "+#0.0000000;-#0.0000000;#0.0000000", 7},
        {fcSingle, "#0;#0.000", 0},
        {fcString, "#0.00", -1},
    };
    for (const TCase& c : cases) {
        TTable t("t");
        t.AddFieldDef({"Timestamp", fcLongWord});
        t.AddFieldDef({"V", c.Class, 10});
        t.Open();
        // The format is set after Open, on a field of a table built anew for each case.
        t.Fields(1).DisplayFormat = c.Format;
        EXPECT_EQ(GetFieldPrecision(t.Fields(1)), c.Precision) << c.Format;
    }
}

// Volt's rows are stored at times 30, 10 and Cur's at 20, 10, 40, so each source needs reordering;
// Empty has no rows.
class MixedTable : public ::testing::Test {
protected:
    MixedTable()
    {
        Volt = MakeTable("vtVolt", {{"Voltage", fcSingle}, {"Min", fcSingle}, {"Max", fcSingle}},
                         {{30u, 5.0, 4.0, 6.0}, {10u, 5.5, Null, 6.5}});
        Volt->Fields(1).Caption = "Voltage (V)";
        Volt->Fields(1).DisplayFormat = "#0.00";
        Cur = MakeTable("vtCur", {{"Current", fcSingle}, {"Capacity", fcInteger}},
                        {{20u, 1.0, 100}, {10u, Null, 110}, {40u, 3.0, 120}});
        Cur->Fields(2).DisplayFormat = "#0";
        Empty = MakeTable("vtEmpty", {{"E", fcInteger}}, {});
    }
    // The suffix is " (" plus the table name without its first two characters, so vtVolt gives "
    // (Volt)"; vtEmpty gets no suffix, which is why its column stays "E".
    TMixedTable Build(std::initializer_list<TTable*> tables)
    {
        const std::vector<TTable*> list(tables);
        return BuildMixedTable(
            list, [](const TTable& t) { return t.Name() == "vtEmpty" ? std::string() : " (" + t.Name().substr(2) + ")"; },
            Progress);
    }
    std::unique_ptr<TTable> Volt, Cur, Empty;
    TProgressRecorder Progress;
};

TEST_F(MixedTable, ChosenFieldsInFieldOrderWithSuffixedNamesAndRowsInTimeOrder)
{
    // Tag 1 chooses a field; Max is tagged before Voltage, yet the columns come in field order.
    Volt->Fields(3).Tag = 1;
    Volt->Fields(1).Tag = 1;
    Cur->Fields(2).Tag = 1;
    Empty->Fields(1).Tag = 1;
    // Sources follow the order of the list passed in.
    const TMixedTable m = Build({Cur.get(), Volt.get(), Empty.get()});
    ASSERT_EQ(m.Sources.size(), 3u);
    EXPECT_EQ(m.Sources[0].Table, Cur.get());
    ASSERT_EQ(m.Sources[0].Columns.size(), 1u);
    EXPECT_EQ(m.Sources[0].Columns[0].Name, "Capacity (Cur)");
    EXPECT_EQ(m.Sources[0].Columns[0].Precision, 0);
    EXPECT_EQ(m.Sources[0].Rows, (std::vector<uint32_t>{1, 0, 2}));
    ASSERT_EQ(m.Sources[1].Columns.size(), 2u);
    // A set caption is used as the name, with the suffix appended.
    EXPECT_EQ(m.Sources[1].Columns[0].Name, "Voltage (V) (Volt)");
    EXPECT_EQ(m.Sources[1].Columns[0].Precision, 2);
    EXPECT_EQ(m.Sources[1].Columns[1].Field, 3);
    EXPECT_EQ(m.Sources[1].Rows, (std::vector<uint32_t>{1, 0}));
    EXPECT_TRUE(m.Sources[2].Rows.empty());
    EXPECT_EQ(m.Sources[2].Columns[0].Name, "E");
    // One step position per source row, counted from 1 up to the total.
    EXPECT_EQ(Progress.Calls, (std::vector<std::string>{"step 3", "step 5"}));
}

TEST_F(MixedTable, LongNamesAreCut)
{
    Volt->Fields(1).Caption = std::string(300, 'v');
    Volt->Fields(1).Tag = 1;
    const TMixedTable m = Build({Volt.get()});
    // The name, suffix included, is cut to MixedChannelNameSize characters.
    EXPECT_EQ(m.Sources[0].Columns[0].Name.size(), MixedChannelNameSize);
}

TEST_F(MixedTable, MergeListsRowsInTimeOrderAndCarriesTheLastValue)
{
    Volt->Fields(2).Tag = 1;  // Min: Null at time 10
    Cur->Fields(1).Tag = 1;   // Current: Null at time 10
    const TMixedTable m = Build({Volt.get(), Cur.get()});
    TMixedMerge merge(m);
    struct TLine {
        uint32_t Time;
        int Source;
        uint32_t Row;
        std::optional<uint32_t> VoltMin, Current;
        bool operator==(const TLine&) const = default;
    };
    std::vector<TLine> lines;
    while (merge.Next())
        lines.push_back({merge.Timestamp(), merge.Source(), merge.Row(), merge.CarriedRow(0, 0), merge.CarriedRow(1, 0)});
    // Each line is a source row in time order, equal times by source index; CarriedRow gives, for
    // a source and column, the last row so far whose value there is not Null, or nothing before
    // any.
    const std::vector<TLine> expected = {
        {10, 0, 1, std::nullopt, std::nullopt},  // equal times: the first table's row first
        {10, 1, 1, std::nullopt, std::nullopt},
        {20, 1, 0, std::nullopt, 0},
        {30, 0, 0, 0, 0},
        {40, 1, 2, 0, 2},
    };
    EXPECT_EQ(lines, expected);
    // Next stays false once the rows run out.
    EXPECT_FALSE(merge.Next());
}
