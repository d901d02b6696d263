// The channel set-up of page graphs and mixed graphs against a recording scope: which channels, axes,
// ranges, precisions, tags and points each page kind gets.
#include "app/graphdata.h"
#include "support/recordingscope.h"
#include "tables/sensortables.h"

#include <gtest/gtest.h>

#include <cmath>

using scopetest::TRecordingScope;

namespace {

// Stands in for the progress display and keeps only the last step position it was given.
class NullProgress final : public IProgressDisplay {
public:
    void ShowProgress(const std::string&, int32_t) override {}
    void StepProgress(int32_t position) override { Last = position; }
    void HideProgress() override {}
    int32_t Last = -1;
};

using TPoints = std::vector<std::pair<double, float>>;
using TRange = std::optional<std::pair<double, double>>;

void Fill(TTable& t, std::initializer_list<std::vector<TValue>> rows)
{
    // The table is opened only when it is not yet active, so a cleared table can be filled again
    // without being opened twice.
    if (!t.Active())
        t.Open();
    for (const auto& r : rows)
        t.AppendRecord(r);
}

class GraphData : public ::testing::Test {
protected:
    bool PageGraph(TTable& table, bool points = false)
    {
        // Rows are passed in time order, which is why points come out sorted even when rows were
        // appended out of order.
        const std::vector<uint32_t> rows = RowsInTimeOrder(table);
        // The input table is passed along so the graph can tell the radio-input page from other
        // tables, as the switch-range test shows.
        return FillTableGraph(Scope, table, rows, {points, &Tables["vtTxInput"]}, Progress);
    }
    void MixedGraph(std::initializer_list<TTable*> tables)
    {
        const std::vector<TTable*> list(tables);
        // The suffix lambda names each source: " (Input)" for the input table, or the table's name
        // in parentheses otherwise.
        const TMixedTable mixed = BuildMixedTable(
            list, [](const TTable& t) { return t.Name() == "vtTxInput" ? std::string(" (Input)") : " (" + t.Name() + ")"; },
            Progress);
        FillMixedGraph(Scope, mixed, {false, &Tables["vtTxInput"]}, Progress);
    }
    // at() throws for an axis the scope never got, so a missing channel fails the test instead of
    // reading past the end.
    TRange Range(int axis) const { return Scope.Axes.at(static_cast<size_t>(axis)).Range; }

    TSensorTables Tables;
    TRecordingScope Scope;
    NullProgress Progress;
};

}  // namespace

TEST_F(GraphData, GpsPageOneChannelPerVisibleFieldWithPrecisionsAndTheUtcTag)
{
    TTable& gps = Tables["vtGPS"];
    // One row with time stamp 200, which plots at 2.0, and 4500000 in field 1, the UTC time.
    Fill(gps, {{200u, 4500000u, 12.5, 100.25, 90.0, 47.5, 8.25, 10.0, 9, 2}});
    for (int f = 1; f < gps.FieldCount(); ++f)
        gps.Fields(f).Visible = f <= 3 || f == 5;  // UTC Time, Speed, Altitude, Latitude
    ASSERT_TRUE(PageGraph(gps, true));
    EXPECT_EQ(Scope.Names(), (std::vector<std::string>{"UTC Time", "Speed (km/h)", "Altitude (m)", "Latitude"}));
    // UTC time gets precision 0 and tag 1, speed and altitude 2 decimals, and latitude 7.
    const int precisions[] = {0, 2, 2, 7};
    const int tags[] = {1, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(Scope.Axes[static_cast<size_t>(c)].Label, Scope.Channels[static_cast<size_t>(c)].Name);
        EXPECT_EQ(Scope.Axes[static_cast<size_t>(c)].Precision, precisions[c]) << c;
        EXPECT_EQ(Scope.Channels[static_cast<size_t>(c)].Tag, tags[c]) << c;
        // Asking for points makes every channel a point channel instead of a line.
        EXPECT_EQ(Scope.Channels[static_cast<size_t>(c)].Mode, TChannelMode::cmPoint);
        EXPECT_TRUE(Scope.Channels[static_cast<size_t>(c)].Visible);
        EXPECT_FALSE(Range(c));
    }
    EXPECT_EQ(Scope.Points(0), (TPoints{{2.0, 4500000.0f}}));
    EXPECT_EQ(Scope.Points(3), (TPoints{{2.0, 47.5f}}));
    EXPECT_EQ(Scope.TimeBases.size(), 1u);
    EXPECT_EQ(Scope.Updates, 1);
    EXPECT_EQ(Scope.Depth, 0);
}

TEST_F(GraphData, HiddenColumnsTakeNoChannelAndNullCellsNoPoint)
{
    TTable& volt = Tables["vtVoltage"];
    // The rows are out of time order and one of them is null. Sorted they are 100 (null), 200 and
    // 300, so the null row gives no point and leaves (2.0, 6.0) and (3.0, 5.0).
    Fill(volt, {{300u, 5.0}, {100u, Null}, {200u, 6.0}});
    ASSERT_GE(volt.FieldCount(), 2);
    for (int f = 2; f < volt.FieldCount(); ++f)
        volt.Fields(f).Visible = false;
    ASSERT_TRUE(PageGraph(volt));
    ASSERT_EQ(Scope.ChannelCount(), 1);
    EXPECT_EQ(Scope.Channels[0].Mode, TChannelMode::cmLine);
    EXPECT_EQ(Scope.Points(0), (TPoints{{2.0, 6.0f}, {3.0, 5.0f}}));
    // Three rows leave the last reported step at 2.
    EXPECT_EQ(Progress.Last, 2);
}

TEST_F(GraphData, FirstVisibleFieldIsChannelZero)
{
    TTable& cyl = Tables["vtMultiCylinder"];
    // Fields 1 to 3 hold 80, 90 and 95, so channel 0, for Cylinder 3, gets 95.
    Fill(cyl, {{100u, 80, 90, 95}});
    for (int f = 1; f < cyl.FieldCount(); ++f)
        cyl.Fields(f).Visible = f == 3 || f == 11;  // Cylinder 3, Rpm
    ASSERT_TRUE(PageGraph(cyl));
    EXPECT_EQ(Scope.Names(), (std::vector<std::string>{"Cylinder 3 (C)", "Rpm"}));
    EXPECT_EQ(Scope.Points(0), (TPoints{{1.0, 95.0f}}));
}

TEST_F(GraphData, PageWithoutVisibleFieldsLeavesTheScopeUntouched)
{
    TTable& volt = Tables["vtVoltage"];
    Fill(volt, {{100u, 5.0}});
    for (int f = 1; f < volt.FieldCount(); ++f)
        volt.Fields(f).Visible = false;
    // The fill returns false and does nothing, so the recording scope keeps its single starting
    // channel and gets no update or time base.
    EXPECT_FALSE(PageGraph(volt));
    EXPECT_EQ(Scope.ChannelCount(), 1);
    EXPECT_EQ(Scope.Updates, 0);
    EXPECT_TRUE(Scope.TimeBases.empty());
}

TEST_F(GraphData, PageWithoutRowsStillGetsItsChannels)
{
    TTable& volt = Tables["vtVoltage"];
    volt.Open();
    ASSERT_TRUE(PageGraph(volt));
    // Every data field gets its channel even when no row gives it a point.
    EXPECT_EQ(Scope.ChannelCount(), volt.FieldCount() - 1);
    EXPECT_TRUE(Scope.Points(0).empty());
}

TEST_F(GraphData, CylindersShareOneRangeAndPressuresAnother)
{
    TTable& cyl = Tables["vtMultiCylinder"];
    // Cylinder 1 has 80, 120 and 100, cylinder 2 only nulls, and cylinder 3 has 95 and 300. All
    // the cylinder axes then take the common 80 to 300, while throttle keeps no range.
    Fill(cyl, {{100u, 80, Null, 95}, {200u, 120, Null, 300}, {300u, 100, Null, Null}});
    for (int f = 1; f < cyl.FieldCount(); ++f)
        cyl.Fields(f).Visible = f <= 3 || f == 10;  // cylinders 1..3 and throttle
    ASSERT_TRUE(PageGraph(cyl));
    EXPECT_EQ(Range(0), (TRange{{80, 300}}));
    EXPECT_EQ(Range(1), (TRange{{80, 300}}));  // no value of its own: the shared range
    EXPECT_EQ(Range(2), (TRange{{80, 300}}));
    EXPECT_FALSE(Range(3));

    // A new graph starts its ranges afresh; a pair without a value leaves the axis to autoscale.
    TRecordingScope second;
    // A fresh recording scope is copied in, so ranges and channels from the first graph cannot
    // leak into the next one.
    Scope = second;
    TTable& pressure = Tables["vtTankPressure"];
    // Only the second field has values, 3.5 and 7.0, and both pressure axes take that range.
    Fill(pressure, {{100u, Null, 3.5}, {200u, Null, 7.0}});
    ASSERT_TRUE(PageGraph(pressure));
    EXPECT_EQ(Range(0), (TRange{{3.5, 7.0}}));
    EXPECT_EQ(Range(1), (TRange{{3.5, 7.0}}));
    TTable& cyl2 = Tables["vtMultiCylinder"];
    // The table is cleared and filled with nulls only, so no cylinder has a value and axis 0 stays
    // unranged.
    cyl2.Clear();
    Fill(cyl2, {{100u, Null, Null}});
    Scope = second;
    ASSERT_TRUE(PageGraph(cyl2));
    EXPECT_FALSE(Range(0));
}

TEST_F(GraphData, RadioInputSwitchesAndSticksTakeTheirRanges)
{
    TTable& input = Tables["vtTxInput"];
    Fill(input, {{100u, 1, 2}});
    ASSERT_TRUE(PageGraph(input));
    for (int c = 0; c < Scope.ChannelCount(); ++c) {
        const std::string& name = Scope.Channels[static_cast<size_t>(c)].Name;
        // Each input channel gets the switch range or the analog range depending on its name.
        EXPECT_EQ(Range(c), (TRange{IsSwitchInput(name, false) ? SwitchInputRange : AnalogInputRange})) << name;
    }
    EXPECT_EQ(Range(0), TRange(SwitchInputRange));                      // A
    EXPECT_EQ(Range(32), TRange(AnalogInputRange));                     // RKNOB
    // Another page whose labels are switch names gets no input range.
    TRecordingScope fresh;
    Scope = fresh;
    TTable& volt = Tables["vtVoltage"];
    Fill(volt, {{100u, 5.0}});
    // A switch name on the voltage page gets no input range, because the range goes by table and
    // not only by label.
    volt.Fields(1).Caption = "A";
    ASSERT_TRUE(PageGraph(volt));
    EXPECT_FALSE(Range(0));
}

TEST(IsSwitchInput, TheThirtyTwoSwitchNamesExactly)
{
    struct TCase {
        const char* Text;
        bool WithSuffix;
        bool Switch;
    };
    // Exactly the named switches count, compared case-sensitively. With the suffix flag set, the
    // name must end in " (Input)"; without it, the suffixed form is rejected.
    const TCase cases[] = {
        {"A", false, true},          {"P", false, true},          {"Q", false, false},     {"R", false, false},
        {"S", false, true},          {"RFU3", false, true},       {"a", false, false},     {"THR", false, false},
        {"A (Input)", true, true},   {"LLEVER (Input)", true, true}, {"A", true, false},   {"A (Input)", false, false},
        {"THR (Input)", true, false}, {"RFU4", false, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsSwitchInput(c.Text, c.WithSuffix), c.Switch) << c.Text << " " << c.WithSuffix;
}

TEST_F(GraphData, MixedGraphNumbersChannelsAcrossTablesWithSuffixedNames)
{
    TTable& volt = Tables["vtVoltage"];
    TTable& gps = Tables["vtGPS"];
    TTable& cur = Tables["vtCurrent"];
    Fill(volt, {{100u, 5.0}, {50u, 4.0}});
    Fill(gps, {{100u, 1u, 2.0, 3.0}});
    // Current has rows only after it is opened with none, so it adds no channel even though its
    // field is chosen and it comes first in the list.
    cur.Open();  // no rows: no channel numbers
    volt.Fields(1).Tag = 1;
    cur.Fields(1).Tag = 1;
    for (int f : {1, 2, 3})
        gps.Fields(f).Tag = 1;
    // Voltage becomes channel 0, and the three GPS fields become channels 1 to 3.
    MixedGraph({&cur, &volt, &gps});
    EXPECT_EQ(Scope.Names(), (std::vector<std::string>{"Voltage (V) (vtVoltage)", "UTC Time (vtGPS)",
                                                       "Speed (km/h) (vtGPS)", "Altitude (m) (vtGPS)"}));
    EXPECT_EQ(Scope.Channels[1].Tag, 1);
    EXPECT_EQ(Scope.Axes[2].Precision, 2);
    // Voltage rows at 100 and 50 come out sorted, at 0.5 and 1.0.
    EXPECT_EQ(Scope.Points(0), (TPoints{{0.5, 4.0f}, {1.0, 5.0f}}));
    EXPECT_EQ(Scope.TimeBases.size(), 2u);  // one per source with rows
    // Channels from the same table share that table's time base.
    EXPECT_EQ(Scope.Channels[3].TimeBase, Scope.Channels[1].TimeBase);
    EXPECT_EQ(Scope.Depth, 0);
}

TEST_F(GraphData, MixedGraphRangesForCylindersAndRadioInputs)
{
    TTable& cyl = Tables["vtMultiCylinder"];
    TTable& input = Tables["vtTxInput"];
    // Cylinders 1 and 3 are chosen; across their values 80, 120, 95 and 300 they share 80 to 300.
    Fill(cyl, {{100u, 80, Null, 95}, {200u, 120, Null, 300}});
    Fill(input, {{100u, 1}});
    cyl.Fields(1).Tag = 1;
    cyl.Fields(3).Tag = 1;
    input.Fields(1).Tag = 1;   // A
    // In the mixed graph, A takes the switch range and THR the analog range, identified by their "
    // (Input)" names.
    input.Fields(35).Tag = 1;  // THR
    MixedGraph({&cyl, &input});
    ASSERT_EQ(Scope.Names(), (std::vector<std::string>{"Cylinder 1 (C) (vtMultiCylinder)", "Cylinder 3 (C) (vtMultiCylinder)",
                                                       "A (Input)", "THR (Input)"}));
    EXPECT_EQ(Range(0), (TRange{{80, 300}}));
    EXPECT_EQ(Range(1), (TRange{{80, 300}}));
    EXPECT_EQ(Range(2), TRange(SwitchInputRange));
    EXPECT_EQ(Range(3), TRange(AnalogInputRange));
}

TEST_F(GraphData, MixedGraphOfTablesWithoutRowsKeepsTheFirstChannelAsItIs)
{
    TTable& volt = Tables["vtVoltage"];
    volt.Open();
    volt.Fields(1).Tag = 1;
    // The only chosen table has no rows, so nothing is added and the scope's starting channel
    // keeps its empty name.
    MixedGraph({&volt});
    EXPECT_EQ(Scope.ChannelCount(), 1);
    EXPECT_EQ(Scope.Channels[0].Name, "");
    EXPECT_TRUE(Scope.TimeBases.empty());
}
