// The stored appearance of graph channels (by position for page graphs, by name for mixed graphs) and the
// stored choice of mixed fields, with model names that hold "\" and captions that hold "/".
#include "app/appsettings.h"
#include "app/fieldselection.h"
#include "app/graphsettings.h"
#include "platform/memorysettingsstore.h"
#include "storetestutil.h"
#include "support/recordingscope.h"
#include "tables/sensortables.h"

#include <gtest/gtest.h>

using scopetest::TRecordingScope;

namespace {

// Reads one integer under key; a key that can't be opened gives nullopt, so a check against any
// number fails rather than passing on a default.
std::optional<int32_t> Get(TSettingsStore& store, const std::string& key, std::string_view name)
{
    if (!store.OpenKey(key, false))
        return std::nullopt;
    std::optional<int32_t> v = store.ReadInteger(name);
    // Closes the key before returning, so each call starts again from OpenKey.
    store.CloseKey();
    return v;
}

// The scope already holds one channel, so two AddChannel calls give indexes 0 to 2. The "/" in
// "Temp/Int" becomes part of the value names a mixed graph stores.
TRecordingScope ThreeChannels()
{
    TRecordingScope scope;
    scope.AddChannel();
    scope.AddChannel();
    scope.Channels[0].Name = "Voltage (V)";
    scope.Channels[1].Name = "Current (A)";
    scope.Channels[2].Name = "Temp/Int";
    return scope;
}

}  // namespace

// Page graph values are named by channel position: the bare index holds visibility, and "yax_",
// "chclr_", "chwidth_" and "chprec_" prefix the index for axis visibility, colour, width and
// precision. A hidden channel or axis is stored as 0.
TEST(GraphAppearance, PageGraphRoundTripByPosition)
{
    TMemorySettingsStore store;
    TRecordingScope shown = ThreeChannels();
    shown.Channels[1].Visible = false;
    shown.Axes[1].Visible = false;
    shown.Channels[1].Color = 0x0000FF;
    shown.Channels[2].Width = 3;
    shown.Axes[2].Precision = 1;
    SaveTableGraphSettings(store, shown, "Glider\\One", "lvAlt");

    // The "\" of "Glider\One" is written as "%5C", so the model name stays one key level under
    // SettingsKey.
    const std::string key = std::string(SettingsKey) + std::string("\\Glider%5COne\\lvAlt\\Graph");
    EXPECT_EQ(Get(store, key, "1"), 0);
    EXPECT_EQ(Get(store, key, "yax_1"), 0);
    EXPECT_EQ(Get(store, key, "chclr_1"), 0x0000FF);
    EXPECT_EQ(Get(store, key, "chwidth_2"), 3);
    EXPECT_EQ(Get(store, key, "chprec_2"), 1);
    EXPECT_FALSE(store.KeyExists(std::string(SettingsKey) + std::string("\\Glider")));  // the "\" never splits the key

    TRecordingScope next = ThreeChannels();
    LoadTableGraphSettings(store, next, "Glider\\One", "lvAlt");
    EXPECT_FALSE(next.Channels[1].Visible);
    EXPECT_FALSE(next.Axes[1].Visible);
    EXPECT_EQ(next.Channels[1].Color, 0x0000FFu);
    EXPECT_EQ(next.Channels[2].Width, 3);
    EXPECT_EQ(next.Axes[2].Precision, 1);
    // Every axis ends with its channel's colour, including channels whose colour was never
    // changed.
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(next.Axes[c].Color, next.Channels[c].Color) << c;
}

// With no stored key, loading leaves widths at their defaults, gives each axis its channel's
// colour and does not create the key. Stored widths and precisions are then clamped: 500 and 9 go
// down to the maxima, -3 and -1 up to the minima.
TEST(GraphAppearance, MissingKeyOnlyColoursTheAxesAndStoredValuesAreHeldInRange)
{
    TMemorySettingsStore store;
    TRecordingScope scope = ThreeChannels();
    LoadTableGraphSettings(store, scope, "M", "lvVoltage");
    EXPECT_EQ(scope.Axes[0].Color, scope.Channels[0].Color);
    EXPECT_EQ(scope.Channels[0].Width, scopetest::DefaultChannelWidth);
    EXPECT_FALSE(store.KeyExists(TableGraphKeyPath("M", "lvVoltage")));

    const std::string key = TableGraphKeyPath("M", "lvVoltage");
    // Out-of-range values written straight into the store, bypassing SaveTableGraphSettings.
    Put(store, key, "chwidth_0", 500);
    Put(store, key, "chprec_0", 9);
    Put(store, key, "chwidth_1", -3);
    Put(store, key, "chprec_1", -1);
    Put(store, key, "chprec_2", 7);
    LoadTableGraphSettings(store, scope, "M", "lvVoltage");
    EXPECT_EQ(scope.Channels[0].Width, MaxChannelWidth);
    EXPECT_EQ(scope.Axes[0].Precision, MaxChannelPrecision);
    EXPECT_EQ(scope.Channels[1].Width, MinChannelWidth);
    EXPECT_EQ(scope.Axes[1].Precision, MinChannelPrecision);
    EXPECT_EQ(scope.Axes[2].Precision, 7);  // a latitude keeps its decimals
}

// Mixed graph values are named by channel name plus a suffix ("_clr", "_prec" and one for width),
// with no value for visibility. Loading matches by name, so a channel found at another position
// still gets its values, and Visible keeps the scope's default.
TEST(GraphAppearance, MixedGraphRoundTripByNameWithoutVisibility)
{
    TMemorySettingsStore store;
    TRecordingScope shown = ThreeChannels();
    shown.Channels[2].Color = 0x00FF00;
    shown.Channels[2].Visible = false;
    shown.Axes[0].Precision = 2;
    SaveMixedGraphSettings(store, shown, "M");
    const std::string key = MixedGraphKeyPath("M");
    EXPECT_EQ(Get(store, key, "Temp/Int_clr"), 0x00FF00);
    EXPECT_EQ(Get(store, key, "Voltage (V)_prec"), 2);
    EXPECT_EQ(ValueNames(store, key).size(), 9u);  // colour, width and precision of three channels

    // Names, not positions: the channel moved to the front keeps its colour.
    TRecordingScope next;
    // Two channels: the default one plus this one. "Current (A)" is absent, so its stored values
    // go unused.
    next.AddChannel();
    next.Channels[0].Name = "Temp/Int";
    next.Channels[1].Name = "Voltage (V)";
    LoadMixedGraphSettings(store, next, "M");
    EXPECT_EQ(next.Channels[0].Color, 0x00FF00u);
    EXPECT_TRUE(next.Channels[0].Visible);
    EXPECT_EQ(next.Axes[1].Precision, 2);
    // The axis colour follows the channel colour just loaded.
    EXPECT_EQ(next.Axes[0].Color, 0x00FF00u);
}

namespace {

// Tables owns the tables and Pages points into it. Tables is declared first, so it is destroyed
// after Pages. Per the first test, pages whose first or third flag is false, or that have no
// table, give no group. The second flag is set only on "GPS/Nav", the only page whose visible
// fields come checked.
class MixSelection : public ::testing::Test {
protected:
    MixSelection()
    {
        for (const char* name : {"vtVoltage", "vtGPS", "vtTextGen", "vtSmartBatt1"})
            Tables[name].Open();
        Pages = {
            {"Voltage", &Tables["vtVoltage"], true, false, true, false},
            {"GPS/Nav", &Tables["vtGPS"], true, true, true, false},
            {"Hidden", &Tables["vtCurrent"], false, false, true, false},
            {"Text", &Tables["vtTextGen"], true, false, false, false},
            {"Smart", &Tables["vtSmartBatt1"], true, false, true, true},
            {"No list", nullptr, true, false, true, false},
        };
    }
    TSensorTables Tables;
    std::vector<TOfferedPage> Pages;
    TMemorySettingsStore Store;
};

}  // namespace

// Each group's item is labelled by its field's DisplayLabel. Its value name is label, "_", page
// caption. GPS offers one field fewer than it holds, and the hidden field 2 is offered unchecked.
// Smart drops a second field, the one given an edit mask.
TEST_F(MixSelection, OffersShownPagesAndChecksTheActivePagesVisibleFields)
{
    Tables["vtGPS"].Fields(2).Visible = false;
    Tables["vtSmartBatt1"].Fields(3).EditMask = "x";  // a cell column the battery lacks
    const TFieldSelection s = FillFieldSelection(Pages);
    ASSERT_EQ(s.Groups.size(), 3u);
    EXPECT_EQ(s.Groups[0].Caption, "Voltage");
    EXPECT_EQ(s.Groups[1].Caption, "GPS/Nav");
    EXPECT_EQ(s.Groups[2].Caption, "Smart");
    const TTable& gps = Tables["vtGPS"];
    ASSERT_EQ(s.Groups[1].Items.size(), static_cast<size_t>(gps.FieldCount() - 1));
    for (const TSelectionItem& item : s.Groups[1].Items) {
        EXPECT_EQ(item.Checked, item.Field != 2) << item.Label;
        EXPECT_EQ(item.Label, gps.Fields(item.Field).DisplayLabel());
    }
    EXPECT_EQ(s.Groups[1].Items[0].ValueName(), "UTC Time_GPS/Nav");
    for (const TSelectionItem& item : s.Groups[0].Items)
        EXPECT_FALSE(item.Checked);
    EXPECT_EQ(s.Groups[2].Items.size(), static_cast<size_t>(Tables["vtSmartBatt1"].FieldCount() - 2));
}

// The fourth argument picks the graph (false) or CSV (true) key and the fifth turns storage off.
// Graph marks go under "MIX" plus the escaped model name. An unchecked item is stored as 0.
TEST_F(MixSelection, StoredMarksPerModelForGraphAndCsvApart)
{
    TFieldSelection s = FillFieldSelection(Pages);
    s.Groups[0].Items[0].Checked = true;
    s.Groups[1].Items[0].Checked = false;
    SaveMixSelection(Store, s, "Heli\\2", false, false);
    EXPECT_EQ(Get(Store, std::string(SettingsKey) + std::string("\\MIX\\Heli%5C2"), "UTC Time_GPS/Nav"), 0);
    EXPECT_FALSE(Store.KeyExists(MixSelectionKeyPath("Heli\\2", true)));

    TFieldSelection again = FillFieldSelection(Pages);
    LoadMixSelection(Store, again, "Heli\\2", false, false);
    // Voltage item 0 was unchecked when filled. The stored mark turns it on.
    EXPECT_TRUE(again.Groups[0].Items[0].Checked);
    EXPECT_FALSE(again.Groups[1].Items[0].Checked);
    TFieldSelection csv = FillFieldSelection(Pages);
    LoadMixSelection(Store, csv, "Heli\\2", true, false);
    EXPECT_FALSE(csv.Groups[0].Items[0].Checked);
    EXPECT_TRUE(csv.Groups[1].Items[0].Checked);  // the filled mark stays
    TFieldSelection other = FillFieldSelection(Pages);
    // "Heli" is its own key, not a parent of "Heli%5C2", so it finds no marks.
    LoadMixSelection(Store, other, "Heli", false, false);
    EXPECT_FALSE(other.Groups[0].Items[0].Checked);

    // With storage off nothing is read or written.
    TFieldSelection off = FillFieldSelection(Pages);
    LoadMixSelection(Store, off, "Heli\\2", false, true);
    EXPECT_FALSE(off.Groups[0].Items[0].Checked);
    SaveMixSelection(Store, off, "Off", true, true);
    EXPECT_FALSE(Store.KeyExists(MixSelectionKeyPath("Off", true)));
}

// CollectSelectedFields sets Tag to 1 on the chosen fields and to 0 on every other field of the
// offered tables, leaving tables that are not offered alone. Item k of a group is field k+1 here,
// so GPS item 1 marks field 2 and Smart items 0 and 1 mark fields 1 and 2. Chosen tables come in
// page order, and only tables with a checked item appear. The single record appended to GPS is the
// only row among them, giving TotalRows 1.
TEST_F(MixSelection, CollectionClearsEveryOldMarkBeforeMarkingTheChosen)
{
    Tables["vtVoltage"].Fields(1).Tag = 1;  // chosen by an earlier collection
    Tables["vtGPS"].Fields(4).Tag = 1;
    Tables["vtSmartBatt1"].Fields(3).EditMask = "x";
    Tables["vtSmartBatt1"].Fields(3).Tag = 1;  // not offered now, but its table is
    Tables["vtAirSpeed"].Fields(1).Tag = 1;    // a table not offered keeps its marks
    Tables["vtGPS"].AppendRecord({100u, 1u});
    TFieldSelection s = FillFieldSelection(Pages);
    for (auto& g : s.Groups)
        for (auto& item : g.Items)
            item.Checked = false;
    s.Groups[2].Items[0].Checked = true;
    s.Groups[1].Items[1].Checked = true;
    s.Groups[2].Items[1].Checked = true;
    const TSelectedTables chosen = CollectSelectedFields(s);
    EXPECT_EQ(chosen.Tables, (std::vector<TTable*>{&Tables["vtGPS"], &Tables["vtSmartBatt1"]}));
    EXPECT_EQ(chosen.TotalRows, 1u);
    EXPECT_EQ(Tables["vtVoltage"].Fields(1).Tag, 0);
    EXPECT_EQ(Tables["vtGPS"].Fields(2).Tag, 1);
    EXPECT_EQ(Tables["vtGPS"].Fields(4).Tag, 0);
    EXPECT_EQ(Tables["vtSmartBatt1"].Fields(1).Tag, 1);
    EXPECT_EQ(Tables["vtSmartBatt1"].Fields(2).Tag, 1);
    EXPECT_EQ(Tables["vtSmartBatt1"].Fields(3).Tag, 0);
    EXPECT_EQ(Tables["vtAirSpeed"].Fields(1).Tag, 1);
}
