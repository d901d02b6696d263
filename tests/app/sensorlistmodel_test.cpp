// The list model over a sensor table: cells from the column's own field in the table's current order,
// the time text, and the GPS alarm colours.
#include "app/sensorlistmodel.h"

#include <QBrush>

#include <gtest/gtest.h>

namespace {

// Open looks the table up by name in All, opens it and returns the stored table, so each test
// appends to and reads from the very table the model is built on.
struct TTables {
    TSensorTables All;
    TTable& Open(const char* name)
    {
        TTable& t = All[name];
        t.Open();
        return t;
    }
};

}  // namespace

TEST(SensorListModel, ColumnsWithTheSameCaptionShowTheirOwnFields)
{
    TTables t;
    TTable& standard = t.Open("vtStandard");
    // Timestamp, RPM, Temperature, Voltage, A, B, ...
    standard.AppendRecord({100, 1000.0f, 20.0f, 12.0f, 55, 66});
    // Both A and B get the percent caption, so columns 4 and 5 share the header "RSSI (%)"; the
    // cells still show 55 and 66, each from its own field.
    ApplyCaptions(standard, {.StandardAPercent = true, .StandardBPercent = true});
    TSensorListModel model(standard);
    model.SetColumns(DefaultColumns(standard));
    model.SetRowCount(standard.RecordCount());
    ASSERT_EQ(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("RSSI (%)"));
    ASSERT_EQ(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("RSSI (%)"));
    EXPECT_EQ(model.CellText(0, 4), QStringLiteral("55"));
    EXPECT_EQ(model.CellText(0, 5), QStringLiteral("66"));
    // Timestamps count hundredths of a second: 100 becomes one second, "0:00:01.00".
    EXPECT_EQ(model.CellText(0, 0), QStringLiteral("0:00:01.00"));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("12.00"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft,
              Qt::AlignLeft);
    EXPECT_EQ(model.data(model.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    // Only one record was appended, so row 1 lies past the row count and gives an invalid value.
    EXPECT_FALSE(model.data(model.index(1, 0)).isValid()) << "no row beyond the count";
}

TEST(SensorListModel, RowsFollowTheTablesOrder)
{
    TTables t;
    TTable& voltage = t.Open("vtVoltage");
    for (auto [ts, v] : {std::pair{10, 3.0f}, {20, 1.0f}, {30, 2.0f}})
        voltage.AppendRecord({ts, v});
    // With the Timestamp index the rows are 10, 20, 30. Sorting on "Voltage DESC" reorders them to
    // 3.0, 2.0, 1.0. So row 0 shows "3.00", and row 2 is the record at 20, "0:00:00.20".
    voltage.SetIndexFieldNames("Timestamp");
    TSensorListModel model(voltage);
    model.SetColumns(DefaultColumns(voltage));
    model.SetRowCount(voltage.RecordCount());
    model.SortBy({1, saUp}, "Voltage DESC");
    EXPECT_EQ(model.CellText(0, 1), QStringLiteral("3.00"));
    EXPECT_EQ(model.CellText(2, 0), QStringLiteral("0:00:00.20"));
    // Rows asked beyond what the table holds (emptied under the list) give nothing.
    voltage.Clear();
    // The model still counts one row, but the emptied table has none, so the cell text is empty.
    EXPECT_EQ(model.CellText(0, 1), QString());
}

TEST(SensorListModel, GpsAlarmColoursWholeRows)
{
    TTables t;
    TTable& gps = t.Open("vtGPS");
    // The value is placed by the field's index, not its position in the columns; the other fields
    // keep default TValues.
    const int distance = gps.FieldByName("Distance").Index();
    auto row = [&](uint32_t ts, float d) {
        std::vector<TValue> v(static_cast<size_t>(gps.FieldCount()));
        v[0] = ts;
        v[static_cast<size_t>(distance)] = d;
        gps.AppendRecord(v);
    };
    row(0, 50);
    row(10, 150.5f);
    // The rule reads the distance field, whatever the columns are captioned.
    gps.FieldByName("Distance").Caption = "Range";
    TSensorListModel model(gps);
    model.SetColumns(DefaultColumns(gps));
    model.SetRowCount(gps.RecordCount());

    TListColourRules rules;
    rules.GpsRule = true;
    // Row 0's distance of 50 stays below the 150 limit and row 1's 150.5 goes above it; the same
    // limit with a last value of 0 turns the alarm off.
    rules.AlarmDistance = GpsAlarmDistance({akMSL, 150, 1}, luMetric);
    model.SetColourRules(rules);
    // The loop starts at column 1 because the time column stays black even on an alarm row.
    for (int c = 1; c < model.columnCount(); ++c) {
        EXPECT_EQ(model.CellColours(0, c).Text, TCellColour::Black) << c;
        EXPECT_EQ(model.CellColours(1, c).Text, TCellColour::Red) << c;
    }
    EXPECT_EQ(model.CellColours(1, 0).Text, TCellColour::Black) << "the time column";
    EXPECT_EQ(model.data(model.index(1, 2), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    rules.AlarmDistance = GpsAlarmDistance({akMSL, 150, 0}, luMetric);
    model.SetColourRules(rules);
    EXPECT_EQ(model.CellColours(1, 2).Text, TCellColour::Black) << "alarm off";
}
