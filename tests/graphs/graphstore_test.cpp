// The graph window's stored appearance and zoom: round trips through the settings store, and stored values
// that are missing, of the wrong kind or out of range.
#include "graphsamples.h"

#include "graphs/graphstore.h"
#include "platform/memorysettingsstore.h"

#include <gtest/gtest.h>

#include <cmath>

using graphtest::SampleGlobal;

namespace {

constexpr std::string_view Root = "SOFTWARE\\Test\\Viewer";


}  // namespace

TEST(GraphGlobalStore, RoundTripsEveryValueUnderTheSettingsKey)
{
    TMemorySettingsStore store;
    WriteGraphGlobal(store, Root, SampleGlobal());
    // The stored key is opened directly by its full path, so this string has to match the key that
    // WriteGraphGlobal builds under Root.
    ASSERT_TRUE(store.OpenKey("SOFTWARE\\Test\\Viewer\\GraphGlobal", false));
    // The expected names are in sorted order and spelled exactly as the writer stores them, so
    // changing any spelling in the writer fails this check.
    EXPECT_EQ(store.GetValueNames(),
              (std::vector<std::string>{"Background", "DataHintColor", "Grid", "Legend", "NavMode", "SaveZooming",
                                        "SimpleSettings", "Title", "ToobarSize", "TrackColor", "XAxix"}));
    // Colours are stored as plain integers, with the same number read back.
    EXPECT_EQ(store.ReadInteger("XAxix"), 0x123456);
    store.CloseKey();
    TGraphGlobal read;
    EXPECT_TRUE(ReadGraphGlobal(store, Root, read));
    // SampleGlobal changes every field from its default, so any field the writer skips or the
    // reader drops makes this comparison fail.
    EXPECT_EQ(read, SampleGlobal());
}

TEST(GraphGlobalStore, MissingKeyChangesNothingAndMissingValuesKeepTheCurrentOnes)
{
    TMemorySettingsStore store;
    TGraphGlobal g = SampleGlobal();
    // With no key, the reader returns false and leaves every field of g as it was.
    EXPECT_FALSE(ReadGraphGlobal(store, Root, g));
    EXPECT_EQ(g, SampleGlobal());
    ASSERT_TRUE(store.OpenKey("SOFTWARE\\Test\\Viewer\\GraphGlobal", true));
    store.WriteInteger("Title", 0x0000AA);
    store.CloseKey();
    // The reader returns true once the key exists, even when the key holds only one value; every
    // other field keeps its current value.
    EXPECT_TRUE(ReadGraphGlobal(store, Root, g));
    TGraphGlobal want = SampleGlobal();
    want.TitleColor = 0x0000AA;
    want.SimpleSettings = true;  // the key exists without it
    EXPECT_EQ(g, want);
}

// One bad value reads as its default and leaves every other value to be read.
TEST(GraphGlobalStore, BadValuesReadAsTheirDefaults)
{
    // When AsText is set, the string "bad" replaces the integer, so the case tests a value of the
    // wrong kind rather than one out of range.
    const struct {
        const char* Name;
        bool AsText;
        int32_t Value;
    } cases[] = {
        {"XAxix", true, 0},         {"Legend", false, -1},        {"Title", false, 0x1000000},
        {"Background", true, 0},    {"Grid", false, INT32_MIN},   {"TrackColor", true, 0},
        {"DataHintColor", false, 0x7FFFFFFF},                     {"ToobarSize", false, 15},
        {"ToobarSize", false, 257}, {"ToobarSize", false, -16},   {"ToobarSize", true, 0},
        {"NavMode", false, 2},      {"NavMode", false, -1},       {"SaveZooming", true, 0},
        {"SimpleSettings", true, 0},
    };
    for (const auto& c : cases) {
        TMemorySettingsStore store;
        TGraphGlobal stored = SampleGlobal();
        // Both switches are written opposite to the values that `current` starts with, so each one
        // shows whether it came from the store or stayed as it was.
        stored.SaveZooming = false;
        stored.SimpleSettings = true;
        // Each case gets a fresh store holding a full set of good values, then overwrites exactly
        // one of them.
        WriteGraphGlobal(store, Root, stored);
        ASSERT_TRUE(store.OpenKey("SOFTWARE\\Test\\Viewer\\GraphGlobal", false));
        if (c.AsText)
            store.WriteString(c.Name, "bad");
        else
            store.WriteInteger(c.Name, c.Value);
        store.CloseKey();
        TGraphGlobal current;  // the defaults
        current.SaveZooming = true;
        current.SimpleSettings = false;
        EXPECT_TRUE(ReadGraphGlobal(store, Root, current));
        // The expected result is the stored set with only the case's value changed; a bad value
        // that also spoiled a neighbour would fail here.
        TGraphGlobal want = stored;
        const TGraphGlobal defaults;
        const std::string name = c.Name;
        if (name == "XAxix") want.XAxisColor = defaults.XAxisColor;
        if (name == "Legend") want.LegendColor = defaults.LegendColor;
        if (name == "Title") want.TitleColor = defaults.TitleColor;
        if (name == "Background") want.Background = defaults.Background;
        if (name == "Grid") want.GridColor = defaults.GridColor;
        if (name == "TrackColor") want.TrackColor = defaults.TrackColor;
        if (name == "DataHintColor") want.DataHintColor = defaults.DataHintColor;
        if (name == "ToobarSize") want.ToolbarSize = defaults.ToolbarSize;
        if (name == "NavMode") want.NavMode = defaults.NavMode;
        if (name == "SaveZooming") want.SaveZooming = true;      // the current value stays
        if (name == "SimpleSettings") want.SimpleSettings = true;  // a key without a readable value: true
        // The name and value in the message show which case of the table failed.
        EXPECT_EQ(current, want) << c.Name << " " << c.Value;
    }
}

TEST(GraphGlobalStore, AnyNonZeroSwitchReadsAsTrue)
{
    TMemorySettingsStore store;
    ASSERT_TRUE(store.OpenKey("SOFTWARE\\Test\\Viewer\\GraphGlobal", true));
    // 7 must read as true, not only 1, while 0 reads as false.
    store.WriteInteger("SaveZooming", 7);
    store.WriteInteger("SimpleSettings", 0);
    store.CloseKey();
    TGraphGlobal g;
    EXPECT_TRUE(ReadGraphGlobal(store, Root, g));
    EXPECT_TRUE(g.SaveZooming);
    EXPECT_FALSE(g.SimpleSettings);
}

TEST(GraphZoomStore, RoundTripsRangesByChannelName)
{
    TMemorySettingsStore store;
    // With no zoom key at all, the reader gives no result.
    EXPECT_FALSE(ReadGraphZoom(store, Root, {"A"}));
    WriteGraphZoom(store, Root, true, {10, 20}, {{"Alt", {-5, 100}}, {"Speed", {0, 3}}});
    // Channels are matched by name, not by position, so their order differs from the writing
    // order. "Other" has no stored range and is left out, which gives two entries.
    const std::optional<TStoredZoom> z = ReadGraphZoom(store, Root, {"Speed", "Other", "Alt"});
    ASSERT_TRUE(z);
    EXPECT_TRUE(z->Zoomed);
    EXPECT_EQ(z->X, (TZoomRange{10, 20}));
    EXPECT_EQ(z->Channels.size(), 2u);
    EXPECT_EQ(z->Channels.at("Alt"), (TZoomRange{-5, 100}));
    EXPECT_EQ(z->Channels.at("Speed"), (TZoomRange{0, 3}));
}

TEST(GraphZoomStore, NotZoomedWritesOnlyTheFlagAndKeepsOldRanges)
{
    TMemorySettingsStore store;
    WriteGraphZoom(store, Root, true, {10, 20}, {{"Alt", {-5, 100}}});
    // With the flag false, only "Zoomed" is rewritten, so the ranges from the first write survive.
    WriteGraphZoom(store, Root, false, {0, 1}, {{"Alt", {0, 1}}});
    const std::optional<TStoredZoom> z = ReadGraphZoom(store, Root, {"Alt"});
    ASSERT_TRUE(z);
    EXPECT_FALSE(z->Zoomed);
    EXPECT_EQ(z->X, (TZoomRange{10, 20}));
    EXPECT_EQ(z->Channels.at("Alt"), (TZoomRange{-5, 100}));
}

TEST(GraphZoomStore, RangesCountOnlyInValidPairs)
{
    TMemorySettingsStore store;
    ASSERT_TRUE(store.OpenKey("SOFTWARE\\Test\\Viewer\\GraphZoom", true));
    store.WriteBool("Zoomed", true);
    // An X range needs both its minimum and its maximum; with only one of them, X reads as absent.
    store.WriteFloat("XAxix_Min", 5);  // no maximum
    store.WriteFloat("A_min", 1);
    store.WriteInteger("A_max", 2);  // wrong kind
    store.WriteFloat("B_min", 3);
    store.WriteBinary("B_max", {1, 2, 3, 4});  // not 8 bytes
    // A NaN minimum makes the pair invalid, even though its maximum is fine.
    store.WriteFloat("C_min", NAN);
    store.WriteFloat("C_max", 1);
    store.WriteFloat("D_min", 9);
    store.WriteFloat("D_max", 2);  // reversed
    store.WriteFloat("E_min", -1);
    store.WriteFloat("E_max", 1);
    store.CloseKey();
    // Of the five names asked for, only E has a pair that is complete, of the right kind, finite
    // and in order.
    const std::optional<TStoredZoom> z = ReadGraphZoom(store, Root, {"A", "B", "C", "D", "E"});
    ASSERT_TRUE(z);
    // The result still exists because "Zoomed" was read, even though the X range is absent.
    EXPECT_FALSE(z->X);
    EXPECT_EQ(z->Channels.size(), 1u);
    EXPECT_EQ(z->Channels.at("E"), (TZoomRange{-1, 1}));
}
