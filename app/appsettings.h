// What the viewer keeps in the settings store, and how: the key names, the program's settings (global
// values) and the values stored per model, each value described once in a table that loading, saving,
// resetting and the range checks all read. No widgets here; the main window applies the values to its
// controls. The counters a build of the tables makes (link-quality counts, marked pages) are the build's
// own (TBuildContext) and never stored.
#pragma once

#include "app/storedvalue.h"
#include "graphs/graphstore.h"
#include "platform/settingsstore.h"
#include "tables/buildsettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The key below the store's root that holds every setting of the viewer.
inline constexpr std::string_view SettingsKey = "SOFTWARE\\Dunmarrow\\Velmoran Telemetry Log View";

// Keys of fixed names directly below the settings key. The models' keys share that level.
inline constexpr std::string_view DefaultKeyName = "default";       // default captions of the fields
inline constexpr std::string_view MainFormKeyName = "fmMain";       // placement of the main window
inline constexpr std::string_view GraphFormKeyName = "fmGraph";     // placement of the graph window
inline constexpr std::string_view MixKeyName = "MIX";               // fields of the mixed graph per model
inline constexpr std::string_view MixCsvKeyName = "MIX_CSV";        // fields of the mixed CSV export per model
// The graph window's "GraphGlobal" and "GraphZoom" (graphs/graphstore.h) share this level too.
// The key below a model's key that holds which of its pages are shown.
inline constexpr std::string_view PagesKeyName = "pages";
// Every fixed key name directly below the settings key: the names above, the graph window's keys and the
// sensor lists' names (their column widths). No model's key takes one of them.
std::span<const std::string_view> FixedKeyNames();

// Number of entries of the time-zone list (0 = the system's local time, then 38 fixed offsets).
inline constexpr int TimeZoneCount = 39;
// The smoothing half-widths the settings dialog offers.
inline constexpr int MinApperture = 1;
inline constexpr int MaxApperture = 6;

// The key of a model below the settings key: the model name as one encoded key name, so that a name
// holding "\" or other outside text never reaches another key, and a name equal to a fixed key name
// (ignoring case) gets a key of its own; then sub (WarningsKey.Key, TimeGapKey.Key, PagesKeyName, ...).
std::string ModelKeyPath(std::string_view modelName, std::string_view sub);

// The named integer of the current key, or def when it is missing or of another kind.
int32_t ReadIntegerDef(const TSettingsStore& store, std::string_view name, int32_t def);
// Opens key (creating it when missing), writes value as its unnamed default value and closes it; does
// nothing when the key cannot be opened.
void WriteKeyDefault(TSettingsStore& store, std::string_view key, std::string_view value);

// The program's settings: the global values in the settings key. Their names, defaults and ranges are
// in GlobalSettingsValues below; a new TAppSettings holds the defaults.
class TAppSettings {
public:
    TAppSettings();

    bool NoStore;  // storage off
    TTempUnits TempUnits;
    TLengthUnits LengthUnits;
    TPostprocessing PostProcessing;
    uint8_t Apperture;  // smoothing half-width
    bool UseNewParser;
    bool DoNotAsk;  // no parser-choice dialog
    bool FixNameReading;
    bool EnableRxFiltering;
    bool UseMenuForColumns;
    uint8_t TimeZoneIndex;
    TAltZeroProcessing AltZeroProcessing;
    TAltZeroProcessing GpsAltZeroProcessing;
    TAltZeroProcessing VarioAltZeroProcessing;
    bool MixGraph;  // the "Mix Data" check box

    // The defaults of every global value but NoStore (the command line decides that one first).
    void SetDefaultSettings();

    // With reset: deletes the whole settings tree and, with storage off, leaves "NoStore" = 1 in it;
    // nothing is read. Without reset and with storage off: nothing. Otherwise reads "NoStore" (which may
    // turn storage off and end the reading) and then every global value present. A value of another
    // kind or outside the range of its setting keeps the built-in default.
    void LoadSettings(TSettingsStore& store, bool reset);
    // Writes every global value but "NoStore"; nothing with storage off.
    void SaveSettings(TSettingsStore& store) const;
};

// Storage off, in the settings key beside the global values. It is read before them (and may stop the
// reading), written only by a reset together with "/nostore", and left alone by SetDefaultSettings.
inline constexpr TStoredValue<TAppSettings> NoStoreValue = Flag<&TAppSettings::NoStore>("NoStore", false);

// The global values, in the order they are read.
inline constexpr TStoredValue<TAppSettings> GlobalSettingsValues[] = {
    Flag<&TAppSettings::MixGraph>("MixGraph", false),
    Choice<&TAppSettings::TempUnits>("TempUnits", tuCelcius, 2),
    Choice<&TAppSettings::LengthUnits>("LengthUnits", luMetric, 2),
    Choice<&TAppSettings::PostProcessing>("PostProcessing", ppFilter, 4),
    Number<&TAppSettings::Apperture>("Apperture", 3, MinApperture, MaxApperture),
    Flag<&TAppSettings::UseNewParser>("UseNewParser", true),
    Flag<&TAppSettings::DoNotAsk>("DoNotAsk", false),
    Flag<&TAppSettings::FixNameReading>("FixNameReading", true),
    Flag<&TAppSettings::EnableRxFiltering>("EnableRxFiltering", false),
    Flag<&TAppSettings::UseMenuForColumns>("UseMenuForColumns", false),
    Number<&TAppSettings::TimeZoneIndex>("TimeZoneIndex", 0, 0, TimeZoneCount - 1),
    Choice<&TAppSettings::AltZeroProcessing>("AltZero", azIgnore, 3),
    Choice<&TAppSettings::GpsAltZeroProcessing>("AltZeroGps", azIgnore, 3),
    Choice<&TAppSettings::VarioAltZeroProcessing>("AltZeroVario", azIgnore, 3),
};
inline constexpr TStoredKey<TAppSettings> GlobalSettings{"", GlobalSettingsValues};

// A model's link-quality limits, in its key "Warnings".
inline constexpr TStoredValue<TRxWarnings> WarningsValues[] = {
    Word<&TRxWarnings::A>("A", 75),          Word<&TRxWarnings::B>("B", 75),
    Word<&TRxWarnings::R>("R", 75),          Word<&TRxWarnings::L>("L", 75),
    Word<&TRxWarnings::Fades>("Fades", 500), Word<&TRxWarnings::Frames>("Frames", 20),
    Word<&TRxWarnings::Holds>("Holds", 1),   Flag<&TRxWarnings::Use>("Use", false),
};
inline constexpr TStoredKey<TRxWarnings> WarningsKey{"Warnings", WarningsValues};

// A model's time-gap mark, in its key "Timegap".
inline constexpr TStoredValue<TTimeGap> TimeGapValues[] = {
    Flag<&TTimeGap::Enabled>("Enabled", false),
    Word<&TTimeGap::Gap>("Gap", 44),
};
inline constexpr TStoredKey<TTimeGap> TimeGapKey{"Timegap", TimeGapValues};

// The values stored per model, given at every selection of a session: the model's key is found by its
// name (ModelKeyPath). Zero until the first selection.
class TModelSettings {
public:
    TRxWarnings Warnings{};
    TTimeGap TimeGap{};

    // The model's link-quality limits (defaults for a missing key or value); read whether storage is on
    // or off.
    void LoadWarnings(TSettingsStore& store, std::string_view modelName);
    // The model's time-gap mark; read whether storage is on or off.
    void LoadTimeGap(TSettingsStore& store, std::string_view modelName);
    // Write all eight limits, or both time-gap values, creating the model's key; also with storage off.
    static void SaveWarnings(TSettingsStore& store, std::string_view modelName, const TRxWarnings& warnings);
    static void SaveTimeGap(TSettingsStore& store, std::string_view modelName, const TTimeGap& timeGap);
};

// What the table builders read: the global values and the selected model's.
TBuildSettings BuildSettings(const TAppSettings& settings, const TModelSettings& model);
