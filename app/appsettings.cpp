/*
 * Builds the settings key paths and moves the global and per-model values between a TSettingsStore
 * and their records through the value tables. Global values sit at GlobalKeyPath. Model values sit
 * at ModelKeyPath, whose model part is encoded against FixedKeyNames. Every access opens its key
 * with a TKeyScope and reads or writes only when Open succeeds. BuildSettings then combines both
 * records for the table builders.
 */
#include "app/appsettings.h"

#include "app/pagedefs.h"

#include <vector>

std::span<const std::string_view> FixedKeyNames()
{
    // Built once, on the first call. The static vector lives to program end, so the returned span
    // stays valid.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v = {DefaultKeyName, MainFormKeyName, GraphFormKeyName, MixKeyName,
                                           MixCsvKeyName,  GraphGlobalKey,  GraphZoomKey};
        // Each page's ListName follows the seven fixed names.
        for (const TPageDef& page : PageDefs)
            v.emplace_back(page.ListName);
        return v;
    }();
    return names;
}

std::string ModelKeyPath(std::string_view modelName, std::string_view sub)
{
    std::string path(SettingsKey);
    // The result is SettingsKey, a backslash, the encoded model name, and then a backslash and sub
    // when sub is not empty, so an empty sub leaves no trailing separator.
    path += '\\';
    path += EncodeKeyName(modelName, FixedKeyNames());
    if (!sub.empty()) {
        path += '\\';
        path += sub;
    }
    return path;
}

int32_t ReadIntegerDef(const TSettingsStore& store, std::string_view name, int32_t def)
{
    // A missing value, or one of another kind, gives def.
    return store.ReadInteger(name).value_or(def);
}

void WriteKeyDefault(TSettingsStore& store, std::string_view key, std::string_view value)
{
    // Passing true creates the key when it is missing. WriteString with an empty name writes the
    // key's unnamed default value.
    TKeyScope scope(store, key, true);
    if (scope.Open())
        store.WriteString("", value);
}

namespace {

// The key of the global values: the settings key itself, or a key below it.
std::string GlobalKeyPath()
{
    std::string path(SettingsKey);
    if (!GlobalSettings.Key.empty()) {
        path += '\\';
        path += GlobalSettings.Key;
    }
    return path;
}

}  // namespace

TAppSettings::TAppSettings()
{
    // NoStore takes its table default before SetDefaultSettings, which never touches it.
    NoStore = NoStoreValue.Default != 0;
    SetDefaultSettings();
}

void TAppSettings::SetDefaultSettings()
{
    SetDefaults(*this, GlobalSettings.Values);
}

void TAppSettings::LoadSettings(TSettingsStore& store, bool reset)
{
    if (reset) {
        // A reset first removes the whole tree.
        if (store.KeyExists(SettingsKey))
            store.DeleteKey(SettingsKey);
        // With storage off, the global key is recreated just to hold "NoStore" = 1, so the next
        // start also stays off.
        if (NoStore) {
            TKeyScope scope(store, GlobalKeyPath(), true);
            if (scope.Open())
                WriteValue(store, *this, NoStoreValue);
        }
        return;
    }
    // Storage is already off, from its default or set before this call, so nothing is read.
    if (NoStore)
        return;
    TKeyScope scope(store, GlobalKeyPath(), false);
    if (!scope.Open())
        return;
    // The stored flag may turn storage off. The other values then keep their defaults.
    ReadValue(store, *this, NoStoreValue);
    if (NoStore)
        return;
    ReadValues(store, *this, GlobalSettings.Values);
}

void TAppSettings::SaveSettings(TSettingsStore& store) const
{
    if (NoStore)
        return;
    // Only GlobalSettings.Values are written. NoStoreValue is not among them.
    TKeyScope scope(store, GlobalKeyPath(), true);
    if (!scope.Open())
        return;
    WriteValues(store, *this, GlobalSettings.Values);
}

namespace {

template <class TRecord>
void LoadModelKey(TSettingsStore& store, std::string_view modelName, const TStoredKey<TRecord>& key, TRecord& record)
{
    // Defaults come first, so a missing key or value keeps its default. NoStore is not consulted.
    SetDefaults(record, key.Values);
    TKeyScope scope(store, ModelKeyPath(modelName, key.Key), false);
    if (scope.Open())
        ReadValues(store, record, key.Values);
}

template <class TRecord>
void SaveModelKey(TSettingsStore& store, std::string_view modelName, const TStoredKey<TRecord>& key,
                  const TRecord& record)
{
    // true creates the model's key when it is missing.
    TKeyScope scope(store, ModelKeyPath(modelName, key.Key), true);
    if (scope.Open())
        WriteValues(store, record, key.Values);
}

}  // namespace

void TModelSettings::LoadWarnings(TSettingsStore& store, std::string_view modelName)
{
    LoadModelKey(store, modelName, WarningsKey, Warnings);
}

void TModelSettings::LoadTimeGap(TSettingsStore& store, std::string_view modelName)
{
    LoadModelKey(store, modelName, TimeGapKey, TimeGap);
}

void TModelSettings::SaveWarnings(TSettingsStore& store, std::string_view modelName, const TRxWarnings& warnings)
{
    SaveModelKey(store, modelName, WarningsKey, warnings);
}

void TModelSettings::SaveTimeGap(TSettingsStore& store, std::string_view modelName, const TTimeGap& timeGap)
{
    SaveModelKey(store, modelName, TimeGapKey, timeGap);
}

TBuildSettings BuildSettings(const TAppSettings& settings, const TModelSettings& model)
{
    TBuildSettings s;
    s.PostProcessing = settings.PostProcessing;
    s.Apperture = settings.Apperture;
    s.LengthUnits = settings.LengthUnits;
    s.TempUnits = settings.TempUnits;
    s.EnableRxFiltering = settings.EnableRxFiltering;
    s.AltZeroProcessing = settings.AltZeroProcessing;
    s.GpsAltZeroProcessing = settings.GpsAltZeroProcessing;
    s.VarioAltZeroProcessing = settings.VarioAltZeroProcessing;
    s.Warnings = model.Warnings;
    s.TimeGap = model.TimeGap;
    return s;
}
