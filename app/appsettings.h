// The viewer's settings: the values with their defaults, and how they are read from and written to the
// settings store. No widgets here; the main window applies the values to its controls.
#pragma once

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
inline constexpr std::string_view GraphGlobalKeyName = "GraphGlobal";  // global graph settings
inline constexpr std::string_view GraphZoomKeyName = "GraphZoom";      // the remembered zoom
// Every fixed key name directly below the settings key: the names above and the sensor lists' names
// (their column widths). No model's key takes one of them.
std::span<const std::string_view> FixedKeyNames();

// Number of entries of the time-zone list (0 = the system's local time, then 38 fixed offsets).
inline constexpr int TimeZoneCount = 39;
// The smoothing half-widths the settings dialog offers.
inline constexpr int MinApperture = 1;
inline constexpr int MaxApperture = 6;

// The key of a model below the settings key: the model name as one encoded key name, so that a name
// holding "\" or other outside text never reaches another key, and a name equal to a fixed key name
// (ignoring case) gets a key of its own; then sub ("Warnings", "Timegap", ...).
std::string ModelKeyPath(std::string_view modelName, std::string_view sub);

// The named integer of the current key, or def when it is missing or of another kind.
int32_t ReadIntegerDef(const TSettingsStore& store, std::string_view name, int32_t def);
// Opens key (creating it when missing), writes value as its unnamed default value and closes it; does
// nothing when the key cannot be opened.
void WriteKeyDefault(TSettingsStore& store, std::string_view key, std::string_view value);

// Opens a key for one operation and closes it again on every way out.
class TKeyScope {
public:
    TKeyScope(TSettingsStore& store, std::string_view path, bool canCreate)
        : FStore(store), FOpen(store.OpenKey(path, canCreate))
    {
    }
    ~TKeyScope()
    {
        if (FOpen)
            FStore.CloseKey();
    }
    TKeyScope(const TKeyScope&) = delete;
    TKeyScope& operator=(const TKeyScope&) = delete;
    bool Open() const { return FOpen; }

private:
    TSettingsStore& FStore;
    bool FOpen;
};

class TAppSettings {
public:
    // Global values, stored in the settings key under the names in the comments.
    bool NoStore = false;                             // "NoStore": storage off
    TTempUnits TempUnits = tuCelcius;                 // "TempUnits"
    TLengthUnits LengthUnits = luMetric;              // "LengthUnits"
    TPostprocessing PostProcessing = ppFilter;        // "PostProcessing"
    uint8_t Apperture = 3;                            // "Apperture": smoothing half-width
    bool UseNewParser = true;                         // "UseNewParser"
    bool DoNotAsk = false;                            // "DoNotAsk": no parser-choice dialog
    bool FixNameReading = true;                       // "FixNameReading"
    bool EnableRxFiltering = false;                   // "EnableRxFiltering"
    bool UseMenuForColumns = false;                   // "UseMenuForColumns"
    uint8_t TimeZoneIndex = 0;                        // "TimeZoneIndex"
    TAltZeroProcessing AltZeroProcessing = azIgnore;  // "AltZero"
    TAltZeroProcessing GpsAltZeroProcessing = azIgnore;    // "AltZeroGps"
    TAltZeroProcessing VarioAltZeroProcessing = azIgnore;  // "AltZeroVario"
    bool MixGraph = false;                            // "MixGraph": the "Mix Data" check box

    // Per model ("Warnings", "Timegap" below the model's key), given at every selection of a session;
    // zero until the first one.
    TRxWarnings Warnings{};
    TRxWarnings CurrentWarnings{};  // the counters of the session shown; never stored
    TTimeGap TimeGap{};

    // The defaults of every global value but NoStore (the command line decides that one first).
    void SetDefaultSettings();

    // With reset: deletes the whole settings tree and, with storage off, leaves "NoStore" = 1 in it;
    // nothing is read. Without reset and with storage off: nothing. Otherwise reads "NoStore" (which may
    // turn storage off and end the reading) and then every global value present. A value of another
    // kind or outside the range of its setting keeps the built-in default.
    void LoadSettings(TSettingsStore& store, bool reset);
    // Writes every global value but "NoStore"; nothing with storage off.
    void SaveSettings(TSettingsStore& store) const;

    // The model's link-quality limits (defaults for a missing key or value) and zeroed counters; read
    // whether storage is on or off.
    void LoadWarnings(TSettingsStore& store, std::string_view modelName);
    // The model's time-gap mark; read whether storage is on or off.
    void LoadTimeGap(TSettingsStore& store, std::string_view modelName);
    // Write all eight limits, or both time-gap values, creating the model's key; also with storage off.
    static void SaveWarnings(TSettingsStore& store, std::string_view modelName, const TRxWarnings& warnings);
    static void SaveTimeGap(TSettingsStore& store, std::string_view modelName, const TTimeGap& timeGap);

    // What the table builders read.
    TBuildSettings BuildSettings() const;
};
