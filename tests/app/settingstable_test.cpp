// The tables of stored values: every name, kind, default and range, and the reading and writing that
// follow from them.
#include "app/appsettings.h"
#include "storetestutil.h"
#include "platform/memorysettingsstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

// The global values are stored under this root key, since their table's own key is empty.
const std::string Root(SettingsKey);

// What each stored value is, written out independently of the tables.
struct TExpected {
    std::string Name;
    TStoredKind Kind;
    int32_t Default;
    int32_t Min;  // integers only
    int32_t Max;
};

// These short names keep each expected row on one line.
constexpr TStoredKind B = TStoredKind::Boolean;
constexpr TStoredKind I = TStoredKind::Integer;

// clang-format off
const std::vector<TExpected> ExpectedGlobal = {
    {"MixGraph", B, 0, 0, 0},
    {"TempUnits", I, 0, 0, 1},       // Celsius; Fahrenheit
    {"LengthUnits", I, 0, 0, 1},     // metric; imperial
    {"PostProcessing", I, 1, 0, 3},  // "Simple filter"; "None" to "Smooth"
    {"Apperture", I, 3, 1, 6},
    {"UseNewParser", B, 1, 0, 0},
    {"DoNotAsk", B, 0, 0, 0},
    {"FixNameReading", B, 1, 0, 0},
    {"EnableRxFiltering", B, 0, 0, 0},
    {"UseMenuForColumns", B, 0, 0, 0},
    {"TimeZoneIndex", I, 0, 0, 38},  // the system's time, then 38 zones
    {"AltZero", I, 0, 0, 2},         // "Ignore", "Virtual", "Real"
    {"AltZeroGps", I, 0, 0, 2},
    {"AltZeroVario", I, 0, 0, 2},
};
// NoStore stands outside the global table, so it is compared on its own.
const TExpected ExpectedNoStore = {"NoStore", B, 0, 0, 0};
// Every integer row here has the range 0 to 0xFFFF (65535). The Boolean row's Min and Max are only
// placeholders that ExpectRow ignores.
const std::vector<TExpected> ExpectedWarnings = {
    {"A", I, 75, 0, 0xFFFF},    {"B", I, 75, 0, 0xFFFF},     {"R", I, 75, 0, 0xFFFF},
    {"L", I, 75, 0, 0xFFFF},    {"Fades", I, 500, 0, 0xFFFF}, {"Frames", I, 20, 0, 0xFFFF},
    {"Holds", I, 1, 0, 0xFFFF}, {"Use", B, 0, 0, 0},
};
const std::vector<TExpected> ExpectedTimeGap = {{"Enabled", B, 0, 0, 0}, {"Gap", I, 44, 0, 0xFFFF}};
// clang-format on

template <class TRecord>
void ExpectRow(const TStoredValue<TRecord>& v, const TExpected& e)
{
    // The range is compared only for integer rows, so a Boolean row's Min and Max may hold
    // anything.
    SCOPED_TRACE(e.Name);
    EXPECT_EQ(v.Name, e.Name);
    EXPECT_EQ(v.Kind, e.Kind);
    EXPECT_EQ(v.Default, e.Default);
    if (e.Kind == TStoredKind::Integer) {
        EXPECT_EQ(v.Min, e.Min);
        EXPECT_EQ(v.Max, e.Max);
    }
}

template <class TRecord>
void ExpectTable(std::span<const TStoredValue<TRecord>> values, const std::vector<TExpected>& expected)
{
    // A wrong count stops the test before indexing past the shorter list. Rows are paired by
    // position, so the tables' order is checked too.
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        ExpectRow(values[i], expected[i]);
}

// Each row reaches a field of its own: putting a value through one row changes no other row's value.
template <class TRecord>
void ExpectOwnFields(std::span<const TStoredValue<TRecord>> values)
{
    for (const TStoredValue<TRecord>& changed : values) {
        SCOPED_TRACE(std::string(changed.Name));
        TRecord r{};
        SetDefaults(r, values);
        // This picks a value that differs from the default. A Boolean flips (1 - 0 = 1). An
        // integer takes its maximum, or its minimum if the maximum is the default. For example,
        // Apperture goes from 3 to 6 and TimeZoneIndex from 0 to 38.
        const int32_t other = changed.Kind == TStoredKind::Boolean ? 1 - changed.Default
                              : changed.Max != changed.Default     ? changed.Max
                                                                   : changed.Min;
        changed.Set(r, other);
        // Addresses, not names, tell the changed row from the rest. Every other row must still
        // read its default.
        for (const TStoredValue<TRecord>& v : values)
            EXPECT_EQ(v.Get(r), &v == &changed ? other : v.Default) << v.Name;
    }
}

template <class TRecord>
std::vector<std::string> SortedNames(std::span<const TStoredValue<TRecord>> values)
{
    std::vector<std::string> names;
    for (const TStoredValue<TRecord>& v : values)
        names.emplace_back(v.Name);
    // The names are ordered without regard to case, so "Apperture" comes before "DoNotAsk".
    // ExpectRoundTrip compares this list with the store's ValueNames entry by entry, so both must
    // follow this order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    });
    return names;
}

// How a table's record is read from and written to its key, for the tests below.
template <class TRecord>
struct TKeyAccess {
    std::string Key;
    std::span<const TStoredValue<TRecord>> Values;
    std::function<TRecord(TSettingsStore&)> Load;
    std::function<void(TSettingsStore&, const TRecord&)> Save;
};

// The global record is loaded and saved by TAppSettings itself, under the root key.
TKeyAccess<TAppSettings> GlobalAccess()
{
    return {Root, GlobalSettings.Values,
            [](TSettingsStore& store) {
                TAppSettings s;
                s.LoadSettings(store, false);
                return s;
            },
            [](TSettingsStore& store, const TAppSettings& s) { s.SaveSettings(store); }};
}

TKeyAccess<TRxWarnings> WarningsAccess()
{
    // The model tables are reached under ModelKeyPath for model "Trainer". Loading goes through a
    // TModelSettings and returns only the record under test; saving uses the static Save method.
    return {ModelKeyPath("Trainer", "Warnings"), WarningsKey.Values,
            [](TSettingsStore& store) {
                TModelSettings m;
                m.LoadWarnings(store, "Trainer");
                return m.Warnings;
            },
            [](TSettingsStore& store, const TRxWarnings& w) { TModelSettings::SaveWarnings(store, "Trainer", w); }};
}

TKeyAccess<TTimeGap> TimeGapAccess()
{
    return {ModelKeyPath("Trainer", "Timegap"), TimeGapKey.Values,
            [](TSettingsStore& store) {
                TModelSettings m;
                m.LoadTimeGap(store, "Trainer");
                return m.TimeGap;
            },
            [](TSettingsStore& store, const TTimeGap& g) { TModelSettings::SaveTimeGap(store, "Trainer", g); }};
}

// A stored integer outside its range, or a value of another kind, reads as the default; the ends of the
// range are taken.
template <class TRecord>
void ExpectRangeChecks(const TKeyAccess<TRecord>& access)
{
    for (const TStoredValue<TRecord>& v : access.Values) {
        SCOPED_TRACE(std::string(v.Name));
        struct TCase {
            int32_t Stored;
            int32_t Read;
        };
        std::vector<TCase> cases;
        // For Gap (0 to 0xFFFF, default 44), 0x100FF keeps low 16 bits of 0x00FF, which lie inside
        // the range, yet it must still read as 44. For Apperture, 6 + 256 = 262 has a low byte of
        // 6 and must read as 3.
        if (v.Kind == TStoredKind::Integer)
            cases = {{v.Min - 1, v.Default},
                     {v.Max + 1, v.Default},
                     {v.Max + 256, v.Default},  // low bits in range
                     {v.Min, v.Min},
                     {v.Max, v.Max}};
        else
            cases = {{0, 0}, {1, 1}, {-7, 1}, {2, 1}};
        for (const TCase& c : cases) {
            // Each number gets its own empty store, so this value is the only one present in it.
            TMemorySettingsStore store;
            Put(store, access.Key, v.Name, c.Stored);
            EXPECT_EQ(v.Get(access.Load(store)), c.Read) << c.Stored;
        }
        // The text "1" would be a valid value if it were stored as a number. Stored as a string it
        // is of the wrong kind, so it must read as the default.
        TMemorySettingsStore store;
        ASSERT_TRUE(store.OpenKey(access.Key, true));
        store.WriteString(v.Name, "1");
        store.CloseKey();
        EXPECT_EQ(v.Get(access.Load(store)), v.Default) << "a text";
    }
}

// Every value written and read back, each away from its default.
template <class TRecord>
void ExpectRoundTrip(const TKeyAccess<TRecord>& access)
{
    TRecord out{};
    SetDefaults(out, access.Values);
    // Every value is set away from its default, so a loader that ignored the store and returned
    // defaults would fail the comparison below.
    for (const TStoredValue<TRecord>& v : access.Values)
        v.Set(out, v.Kind == TStoredKind::Boolean ? 1 - v.Default : v.Max != v.Default ? v.Max : v.Min);
    TMemorySettingsStore store;
    access.Save(store, out);
    // The saved key must hold exactly one value per row, under the row's name, with nothing extra.
    EXPECT_EQ(ValueNames(store, access.Key), SortedNames(access.Values)) << "every value, under its name";
    const TRecord in = access.Load(store);
    for (const TStoredValue<TRecord>& v : access.Values)
        EXPECT_EQ(v.Get(in), v.Get(out)) << v.Name;
}

}  // namespace

TEST(SettingsTable, EveryStoredValueHasItsNameKindDefaultAndRange)
{
    ExpectTable<TAppSettings>(GlobalSettings.Values, ExpectedGlobal);
    ExpectRow(NoStoreValue, ExpectedNoStore);
    EXPECT_EQ(GlobalSettings.Key, "") << "the global values lie in the settings key itself";
    ExpectTable<TRxWarnings>(WarningsKey.Values, ExpectedWarnings);
    EXPECT_EQ(WarningsKey.Key, "Warnings");
    ExpectTable<TTimeGap>(TimeGapKey.Values, ExpectedTimeGap);
    EXPECT_EQ(TimeGapKey.Key, "Timegap");
}

TEST(SettingsTable, EveryRowReachesItsOwnField)
{
    ExpectOwnFields<TAppSettings>(GlobalSettings.Values);
    ExpectOwnFields<TRxWarnings>(WarningsKey.Values);
    ExpectOwnFields<TTimeGap>(TimeGapKey.Values);

    // NoStore is a field of its own, beside the table.
    TAppSettings s;
    // Setting NoStore must leave every table value at its default.
    NoStoreValue.Set(s, 1);
    EXPECT_TRUE(s.NoStore);
    for (const TStoredValue<TAppSettings>& v : GlobalSettings.Values)
        EXPECT_EQ(v.Get(s), v.Default) << v.Name;
}

// A new settings object and a reset hold the table's defaults, field by field as the program reads them.
TEST(SettingsTable, NewAndResetSettingsHoldTheDefaults)
{
    TAppSettings fresh;
    EXPECT_FALSE(fresh.NoStore);
    // The values are compared with ExpectedGlobal directly, so the constructor's defaults must
    // match the written-out defaults, not only the table's.
    for (size_t i = 0; i < ExpectedGlobal.size(); ++i)
        EXPECT_EQ(GlobalSettings.Values[i].Get(fresh), ExpectedGlobal[i].Default) << ExpectedGlobal[i].Name;

    // The builders' own defaults agree with the stored defaults.
    TModelSettings model;
    TMemorySettingsStore store;
    // An empty store holds nothing, so loading it leaves the warnings and time gap at whatever
    // defaults the loaders give.
    model.LoadWarnings(store, "Trainer");
    model.LoadTimeGap(store, "Trainer");
    // Each built field is compared with a default-constructed TBuildSettings, so the stored
    // defaults and the builder's own defaults must agree.
    const TBuildSettings built = BuildSettings(fresh, model);
    const TBuildSettings plain;
    EXPECT_EQ(built.PostProcessing, plain.PostProcessing);
    EXPECT_EQ(built.Apperture, plain.Apperture);
    EXPECT_EQ(built.LengthUnits, plain.LengthUnits);
    EXPECT_EQ(built.TempUnits, plain.TempUnits);
    EXPECT_EQ(built.EnableRxFiltering, plain.EnableRxFiltering);
    EXPECT_EQ(built.AltZeroProcessing, plain.AltZeroProcessing);
    EXPECT_EQ(built.GpsAltZeroProcessing, plain.GpsAltZeroProcessing);
    EXPECT_EQ(built.VarioAltZeroProcessing, plain.VarioAltZeroProcessing);
    EXPECT_EQ(built.Warnings, plain.Warnings);
    EXPECT_EQ(built.TimeGap, plain.TimeGap);
}

TEST(SettingsTable, OutOfRangeAndOtherKindsReadAsDefaults)
{
    {
        SCOPED_TRACE("global");
        ExpectRangeChecks(GlobalAccess());
    }
    {
        SCOPED_TRACE("Warnings");
        ExpectRangeChecks(WarningsAccess());
    }
    {
        SCOPED_TRACE("Timegap");
        ExpectRangeChecks(TimeGapAccess());
    }
}

TEST(SettingsTable, EveryValueRoundTripsThroughTheStore)
{
    {
        SCOPED_TRACE("global");
        ExpectRoundTrip(GlobalAccess());
    }
    {
        SCOPED_TRACE("Warnings");
        ExpectRoundTrip(WarningsAccess());
    }
    {
        SCOPED_TRACE("Timegap");
        ExpectRoundTrip(TimeGapAccess());
    }
}
