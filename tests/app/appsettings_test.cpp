// The settings values: defaults, reading, writing, reset, storage off, per-model keys.
#include "app/appsettings.h"
#include "storetestutil.h"
#include "platform/memorysettingsstore.h"
#include "platform/settingstree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

const std::string Root(SettingsKey);

// Builds settings as start-up does: defaults first, then the command-line NoStore, then the stored
// values with an optional reset. NoStore must be set before LoadSettings, because the tests expect
// nothing to be read when it is on.
TAppSettings Loaded(TSettingsStore& store, bool noStore = false, bool reset = false)
{
    TAppSettings s;
    s.SetDefaultSettings();
    s.NoStore = noStore;
    s.LoadSettings(store, reset);
    return s;
}

// The built-in value of every global setting except NoStore. SetDefaultSettings leaves NoStore
// alone, so tests check it on its own.
void ExpectDefaults(const TAppSettings& s)
{
    EXPECT_EQ(s.TempUnits, tuCelcius);
    EXPECT_EQ(s.LengthUnits, luMetric);
    EXPECT_EQ(s.PostProcessing, ppFilter);
    EXPECT_EQ(s.Apperture, 3);
    EXPECT_TRUE(s.UseNewParser);
    EXPECT_FALSE(s.DoNotAsk);
    EXPECT_TRUE(s.FixNameReading);
    EXPECT_FALSE(s.EnableRxFiltering);
    EXPECT_FALSE(s.UseMenuForColumns);
    EXPECT_EQ(s.TimeZoneIndex, 0);
    EXPECT_EQ(s.AltZeroProcessing, azIgnore);
    EXPECT_EQ(s.GpsAltZeroProcessing, azIgnore);
    EXPECT_EQ(s.VarioAltZeroProcessing, azIgnore);
    EXPECT_FALSE(s.MixGraph);
}

}  // namespace

// With an empty store, loading gives every default and leaves storage on.
TEST(AppSettings, WithoutAKeyEverySettingHasItsDefault)
{
    TMemorySettingsStore store;
    TAppSettings s = Loaded(store);
    ExpectDefaults(s);
    EXPECT_FALSE(s.NoStore);
    EXPECT_FALSE(store.KeyExists(Root)) << "readers never create keys";
}

// Changed values go back to their defaults, but the storage mode stays as it was.
TEST(AppSettings, SetDefaultSettingsKeepsStorageMode)
{
    TAppSettings s;
    s.NoStore = true;
    s.TempUnits = tuFahrenheit;
    s.Apperture = 6;
    s.MixGraph = true;
    s.SetDefaultSettings();
    ExpectDefaults(s);
    EXPECT_TRUE(s.NoStore);
}

// Only TempUnits is stored. Once it is put back to Celsius, every other value still equals its
// default, so loading one value touched no other.
TEST(AppSettings, OnlyTheStoredValuesChange)
{
    TMemorySettingsStore store;
    Put(store, Root, "TempUnits", 1);
    TAppSettings s = Loaded(store);
    EXPECT_EQ(s.TempUnits, tuFahrenheit);
    s.TempUnits = tuCelcius;
    ExpectDefaults(s);
}

// Every global value is set away from its default, so each one that is written and read back is
// shown to change.
TEST(AppSettings, EveryGlobalValueRoundTrips)
{
    TMemorySettingsStore store;
    TAppSettings out;
    out.TempUnits = tuFahrenheit;
    out.LengthUnits = luImperial;
    out.PostProcessing = ppSmooth;
    out.Apperture = 5;
    out.UseNewParser = false;
    out.DoNotAsk = true;
    out.FixNameReading = false;
    out.EnableRxFiltering = true;
    out.UseMenuForColumns = true;
    out.TimeZoneIndex = 24;
    out.AltZeroProcessing = azVirtual;
    out.GpsAltZeroProcessing = azMessage;
    out.VarioAltZeroProcessing = azVirtual;
    out.MixGraph = true;
    out.SaveSettings(store);

    // The stored names are not always the field names: AltZeroProcessing is stored as "AltZero"
    // and GpsAltZeroProcessing as "AltZeroGps". The list is in name order, and the comparison
    // requires ValueNames to return this exact order.
    std::vector<std::string> expected = {"AltZero",       "AltZeroGps",       "AltZeroVario",     "Apperture",
                                         "DoNotAsk",      "EnableRxFiltering", "FixNameReading",  "LengthUnits",
                                         "MixGraph",      "PostProcessing",   "TempUnits",        "TimeZoneIndex",
                                         "UseMenuForColumns", "UseNewParser"};
    EXPECT_EQ(ValueNames(store, Root), expected) << "fourteen values, \"NoStore\" never";

    // A fresh object is read from the store, so each value must come from what SaveSettings wrote.
    TAppSettings in = Loaded(store);
    EXPECT_EQ(in.TempUnits, out.TempUnits);
    EXPECT_EQ(in.LengthUnits, out.LengthUnits);
    EXPECT_EQ(in.PostProcessing, out.PostProcessing);
    EXPECT_EQ(in.Apperture, out.Apperture);
    EXPECT_EQ(in.UseNewParser, out.UseNewParser);
    EXPECT_EQ(in.DoNotAsk, out.DoNotAsk);
    EXPECT_EQ(in.FixNameReading, out.FixNameReading);
    EXPECT_EQ(in.EnableRxFiltering, out.EnableRxFiltering);
    EXPECT_EQ(in.UseMenuForColumns, out.UseMenuForColumns);
    EXPECT_EQ(in.TimeZoneIndex, out.TimeZoneIndex);
    EXPECT_EQ(in.AltZeroProcessing, out.AltZeroProcessing);
    EXPECT_EQ(in.GpsAltZeroProcessing, out.GpsAltZeroProcessing);
    EXPECT_EQ(in.VarioAltZeroProcessing, out.VarioAltZeroProcessing);
    EXPECT_EQ(in.MixGraph, out.MixGraph);
}

// A stored 7 reads as true. A stored 0 reads as false even though UseNewParser defaults to true.
TEST(AppSettings, BooleansReadAnyNonZeroAsTrue)
{
    TMemorySettingsStore store;
    Put(store, Root, "DoNotAsk", 7);
    Put(store, Root, "UseNewParser", 0);
    TAppSettings s = Loaded(store);
    EXPECT_TRUE(s.DoNotAsk);
    EXPECT_FALSE(s.UseNewParser);
}

// A value outside the range of its setting reads as the built-in default, not as its low bits.
TEST(AppSettings, OutOfRangeValuesReadAsDefaults)
{
    // Each case stores one value outside its setting's range. For example, TempUnits 257 has a low
    // byte of 1, which would mean Fahrenheit if it were truncated, but it must read as Celsius.
    struct Case {
        const char* name;
        int32_t value;
    };
    const Case cases[] = {
        {"TempUnits", 2},        {"TempUnits", -1},       {"TempUnits", 256 + 1},  {"LengthUnits", 2},
        {"PostProcessing", 4},   {"PostProcessing", 259}, {"Apperture", 0},        {"Apperture", 7},
        {"Apperture", 256 + 4},  {"TimeZoneIndex", 39},   {"TimeZoneIndex", -1},   {"TimeZoneIndex", 256},
        {"AltZero", 3},          {"AltZeroGps", 255},     {"AltZeroVario", -2},
    };
    // Each case gets a fresh store, so one rejected value cannot hide another.
    for (const Case& c : cases) {
        TMemorySettingsStore store;
        Put(store, Root, c.name, c.value);
        TAppSettings s = Loaded(store);
        // The trace names the value in any failure of ExpectDefaults below.
        SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.value));
        ExpectDefaults(s);
    }
    // The edges of the ranges are taken.
    TMemorySettingsStore store;
    // The highest accepted values: Apperture 6 (7 is refused), TimeZoneIndex 38 (39 is refused),
    // AltZeroVario 2 (3 is refused).
    Put(store, Root, "Apperture", 6);
    Put(store, Root, "TimeZoneIndex", 38);
    Put(store, Root, "AltZeroVario", 2);
    TAppSettings s = Loaded(store);
    EXPECT_EQ(s.Apperture, 6);
    EXPECT_EQ(s.TimeZoneIndex, 38);
    EXPECT_EQ(s.VarioAltZeroProcessing, azMessage);
}

// Values of the wrong kind are ignored, even the text "1" or "5", which would be in range as
// integers.
TEST(AppSettings, ValuesOfAnotherKindReadAsDefaults)
{
    TMemorySettingsStore store;
    // Passing true to OpenKey creates the key so that raw values can be written into it.
    ASSERT_TRUE(store.OpenKey(Root, true));
    store.WriteString("TempUnits", "1");
    store.WriteBinary("UseNewParser", {0});
    store.WriteString("Apperture", "5");
    store.CloseKey();
    ExpectDefaults(Loaded(store));
}

// A stored NoStore of 1 switches storage off: the stored TempUnits is not read.
TEST(AppSettings, StoredNoStoreStopsReadingAndWriting)
{
    TMemorySettingsStore store;
    Put(store, Root, "NoStore", 1);
    Put(store, Root, "TempUnits", 1);
    TAppSettings s = Loaded(store);
    EXPECT_TRUE(s.NoStore);
    EXPECT_EQ(s.TempUnits, tuCelcius) << "no other global value is read";

    // After LengthUnits changes, SaveSettings writes nothing. The key still holds only the two
    // values put by hand.
    s.LengthUnits = luImperial;
    s.SaveSettings(store);
    EXPECT_EQ(ValueNames(store, Root), (std::vector<std::string>{"NoStore", "TempUnits"}));
}

// A stored NoStore of 0 leaves storage on, and the other values are read as usual.
TEST(AppSettings, StoredNoStoreFalseReadsOn)
{
    TMemorySettingsStore store;
    Put(store, Root, "NoStore", 0);
    Put(store, Root, "TempUnits", 1);
    TAppSettings s = Loaded(store);
    EXPECT_FALSE(s.NoStore);
    EXPECT_EQ(s.TempUnits, tuFahrenheit);
}

// The third argument of Loaded sets NoStore before loading, so the stored Fahrenheit is ignored.
TEST(AppSettings, NoStoreFromTheCommandLineReadsNothing)
{
    TMemorySettingsStore store;
    Put(store, Root, "TempUnits", 1);
    TAppSettings s = Loaded(store, true);
    EXPECT_EQ(s.TempUnits, tuCelcius);
}

// Values and subkeys of every kind sit under the settings key, and one key sits outside it.
TEST(AppSettings, ResetDeletesTheWholeTree)
{
    TMemorySettingsStore store;
    Put(store, Root, "TempUnits", 1);
    Put(store, ModelKeyPath("Trainer", "Warnings"), "A", 10);
    Put(store, Root + "\\lvGPS", "Latitude", 80);
    Put(store, Root + "\\GraphZoom", "X", 1);
    Put(store, "SOFTWARE\\Other", "Kept", 1);

    // Loading with reset deletes the settings key with all its subkeys, and the values read are
    // the defaults.
    TAppSettings s = Loaded(store, false, true);
    ExpectDefaults(s);
    EXPECT_FALSE(store.KeyExists(Root));
    EXPECT_TRUE(store.KeyExists("SOFTWARE\\Other")) << "only the viewer's key goes";

    // After the reset the whole tree is gone. With storage on, a save then writes all fourteen
    // values into a new key.
    s.SaveSettings(store);
    EXPECT_EQ(ValueNames(store, Root).size(), 14u) << "with storage on the values are written again";
}

// A reset with storage off removes the tree and then leaves a key holding only NoStore.
TEST(AppSettings, ResetWithNoStoreLeavesOnlyNoStore)
{
    TMemorySettingsStore store;
    Put(store, Root, "TempUnits", 1);
    Put(store, ModelKeyPath("Trainer", "Timegap"), "Gap", 10);
    // The model subkey written above must be gone as well.
    EXPECT_TRUE(Loaded(store, true, true).NoStore);
    EXPECT_EQ(ValueNames(store, Root), std::vector<std::string>{"NoStore"});
    // The key must have no subkeys and must hold NoStore as 1.
    ASSERT_TRUE(store.OpenKey(Root, false));
    EXPECT_TRUE(store.GetKeyNames().empty());
    EXPECT_EQ(store.ReadInteger("NoStore"), 1);
    store.CloseKey();

    // The next start without switches runs with storage off.
    EXPECT_TRUE(Loaded(store).NoStore);
}

// Missing model keys give the defaults and overwrite whatever the object held before.
TEST(AppSettings, WarningsAndTimeGapDefaults)
{
    TMemorySettingsStore store;
    TModelSettings s;
    // These non-default starting values show that loading assigns defaults rather than leaving
    // fields as they were.
    s.Warnings = {1, 2, 3, 4, 5, 6, 7, true};
    s.TimeGap = {true, 9};
    s.LoadWarnings(store, "Trainer");
    s.LoadTimeGap(store, "Trainer");
    EXPECT_EQ(s.Warnings, (TRxWarnings{75, 75, 75, 75, 500, 20, 1, false}));
    EXPECT_EQ(s.TimeGap, (TTimeGap{false, 44}));
    // ModelKeyPath with an empty subkey names the model's own key, which loading must not create.
    EXPECT_FALSE(store.KeyExists(ModelKeyPath("Trainer", ""))) << "readers never create keys";
}

// The static savers take no storage flag, so they write whatever the program's storage mode is.
TEST(AppSettings, WarningsAndTimeGapRoundTripAlsoWithStorageOff)
{
    TMemorySettingsStore store;
    const TRxWarnings limits{10, 20, 30, 40, 600, 25, 3, true};
    TModelSettings::SaveWarnings(store, "Trainer", limits);
    TModelSettings::SaveTimeGap(store, "Trainer", {true, 100});
    // Warnings are stored as eight values, listed here in name order.
    EXPECT_EQ(ValueNames(store, ModelKeyPath("Trainer", "Warnings")),
              (std::vector<std::string>{"A", "B", "Fades", "Frames", "Holds", "L", "R", "Use"}));

    TModelSettings s;
    s.LoadWarnings(store, "TRAINER");  // key names ignore letter case: both spellings share the keys
    s.LoadTimeGap(store, "trainer");
    EXPECT_EQ(s.Warnings, limits);
    EXPECT_EQ(s.TimeGap, (TTimeGap{true, 100}));
}

// A model key holding only some values fills in the rest from the defaults.
TEST(AppSettings, PartialModelKeysKeepDefaultsForMissingValues)
{
    TMemorySettingsStore store;
    Put(store, ModelKeyPath("Trainer", "Timegap"), "Gap", 100);
    Put(store, ModelKeyPath("Trainer", "Warnings"), "Holds", 5);
    Put(store, ModelKeyPath("Trainer", "Warnings"), "Fades", 70000);  // outside 16 bits: the default
    // A negative A is refused and reads as the default 75.
    Put(store, ModelKeyPath("Trainer", "Warnings"), "A", -1);
    TModelSettings s;
    s.LoadWarnings(store, "Trainer");
    s.LoadTimeGap(store, "Trainer");
    // Gap is read as stored, while the flag, which is absent, stays false.
    EXPECT_EQ(s.TimeGap, (TTimeGap{false, 100}));
    // Of the warnings only Holds is taken (5); Fades and A fall back to their defaults.
    EXPECT_EQ(s.Warnings, (TRxWarnings{75, 75, 75, 75, 500, 20, 5, false}));
}

// A model name is outside text: it names exactly one key below the settings key, whatever it holds.
TEST(AppSettings, ModelNamesNeverAddressOtherKeys)
{
    // The names hold backslashes, a climb out of the key, an empty name, a leading space, and a
    // fixed key name.
    TMemorySettingsStore store;
    const char* names[] = {"a\\b", "..\\..", "x\\Warnings", "", " lead", "MIX"};
    for (const char* name : names)
        TModelSettings::SaveTimeGap(store, name, {true, 7});

    ASSERT_TRUE(store.OpenKey(Root, false));
    std::vector<std::string> keys = store.GetKeyNames();
    store.CloseKey();
    // Six names give six direct subkeys of the settings key.
    EXPECT_EQ(keys.size(), std::size(names)) << "one key per model, nothing nested";
    EXPECT_FALSE(store.KeyExists(Root + "\\a\\b"));
    EXPECT_FALSE(store.KeyExists(Root + "\\x\\Warnings"));
    for (const char* name : names) {
        TModelSettings s;
        s.LoadTimeGap(store, name);
        EXPECT_EQ(s.TimeGap, (TTimeGap{true, 7})) << name;
        // The path is always the settings key, then the model name encoded against the fixed
        // names, then the subkey.
        EXPECT_EQ(ModelKeyPath(name, "Timegap"), Root + "\\" + EncodeKeyName(name, FixedKeyNames()) + "\\Timegap");
    }
}

// A model named like one of the program's own keys ("MIX", "fmMain", a list's name ...) wrote its
// settings into that key.
TEST(AppSettings, ModelNamedLikeAFixedKeyGetsItsOwnKey)
{
    // Fixed key names in their own spelling and in other letter cases.
    const std::vector<std::string> names = {"default", "DEFAULT", "MIX",       "mix",       "MIX_CSV", "fmMain",
                                            "FMMAIN",  "fmGraph", "GraphGlobal", "graphzoom", "lvGPS",   "LVVOLTAGE",
                                            "lvTxInput"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TMemorySettingsStore store;
        // The fixed key is created first, with a value of its own that must survive.
        ASSERT_TRUE(store.OpenKey(Root + "\\" + name, true));
        ASSERT_TRUE(store.WriteInteger("Width", 640));
        store.CloseKey();

        // Saving under the model name must go to a separate, encoded key.
        TModelSettings::SaveTimeGap(store, name, {true, 9});
        TModelSettings::SaveWarnings(store, name, DefaultRxWarnings);
        // The fixed key still has no subkeys and holds only its Width.
        ASSERT_TRUE(store.OpenKey(Root + "\\" + name, false));
        EXPECT_TRUE(store.GetKeyNames().empty()) << "nothing was written into the fixed key";
        EXPECT_EQ(store.GetValueNames(), std::vector<std::string>{"Width"});
        // The settings key has exactly two subkeys: the fixed key and the model's own.
        ASSERT_TRUE(store.OpenKey(Root, false));
        EXPECT_EQ(store.GetKeyNames().size(), 2u) << "the fixed key and the model's own";
        store.CloseKey();
        // Loading under the same name finds the model's key, not the fixed one.
        TModelSettings s;
        s.LoadTimeGap(store, name);
        EXPECT_EQ(s.TimeGap, (TTimeGap{true, 9}));
    }
    // Every fixed key name is reserved, and the name of a model is compared as keys are, ignoring case.
    EXPECT_TRUE(std::find(FixedKeyNames().begin(), FixedKeyNames().end(), "lvVoltage") != FixedKeyNames().end());
    // Each fixed name used as a model name must map away from the fixed key, and its upper-case
    // spelling must map to the same key under case-blind comparison.
    for (std::string_view fixed : FixedKeyNames()) {
        const std::string model(fixed);
        EXPECT_FALSE(NamesEqual(ModelKeyPath(model, ""), Root + "\\" + model)) << fixed;
        std::string upper = model;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        EXPECT_TRUE(NamesEqual(ModelKeyPath(model, "pages"), ModelKeyPath(upper, "pages"))) << fixed;
    }
    // Ordinary names keep the keys they always had.
    for (const char* name : {"Trainer 40", "MIX2", "fmMainX", "lvGPS2", "Glider 2m"})
        EXPECT_EQ(ModelKeyPath(name, "Warnings"), Root + "\\" + name + "\\Warnings");
}

// WriteKeyDefault writes a key's unnamed value, which is read back with an empty name.
TEST(SettingsHelpers, ReadIntegerDefAndWriteKeyDefault)
{
    TMemorySettingsStore store;
    WriteKeyDefault(store, "Software\\Classes\\.tlm", "VelmoranTLMFiles");
    ASSERT_TRUE(store.OpenKey("Software\\Classes\\.tlm", false));
    EXPECT_EQ(store.ReadString(""), "VelmoranTLMFiles");
    store.WriteInteger("Width", 800);
    store.WriteString("Text", "800");
    // ReadIntegerDef returns the stored integer, or the given default when the value is missing or
    // of another kind.
    EXPECT_EQ(ReadIntegerDef(store, "Width", 5), 800);
    EXPECT_EQ(ReadIntegerDef(store, "Height", 5), 5);
    EXPECT_EQ(ReadIntegerDef(store, "Text", 5), 5) << "a value of another kind gives the default";
    store.CloseKey();

    WriteKeyDefault(store, "bad\\\\path", "x");  // a key that cannot be opened is skipped
    EXPECT_FALSE(store.KeyExists("bad"));
}
