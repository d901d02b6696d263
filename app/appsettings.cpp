#include "app/appsettings.h"

#include "app/pagedefs.h"

#include <optional>
#include <vector>

namespace {

// An integer within [lo, hi]; std::nullopt when missing, of another kind or out of range.
std::optional<int32_t> ReadInRange(const TSettingsStore& store, std::string_view name, int32_t lo, int32_t hi)
{
    std::optional<int32_t> v = store.ReadInteger(name);
    if (!v || *v < lo || *v > hi)
        return std::nullopt;
    return v;
}

template <class TEnum>
void ReadEnum(const TSettingsStore& store, std::string_view name, int32_t count, TEnum& field, TEnum def)
{
    if (!store.ValueExists(name))
        return;
    std::optional<int32_t> v = ReadInRange(store, name, 0, count - 1);
    field = v ? static_cast<TEnum>(*v) : def;
}

void ReadByte(const TSettingsStore& store, std::string_view name, int32_t lo, int32_t hi, uint8_t& field, uint8_t def)
{
    if (!store.ValueExists(name))
        return;
    std::optional<int32_t> v = ReadInRange(store, name, lo, hi);
    field = v ? static_cast<uint8_t>(*v) : def;
}

void ReadWord(const TSettingsStore& store, std::string_view name, uint16_t& field, uint16_t def)
{
    if (!store.ValueExists(name))
        return;
    std::optional<int32_t> v = ReadInRange(store, name, 0, 0xFFFF);
    field = v ? static_cast<uint16_t>(*v) : def;
}

void ReadBool(const TSettingsStore& store, std::string_view name, bool& field, bool def)
{
    if (!store.ValueExists(name))
        return;
    field = store.ReadBool(name).value_or(def);
}

}  // namespace

std::span<const std::string_view> FixedKeyNames()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v = {DefaultKeyName, MainFormKeyName,    GraphFormKeyName, MixKeyName,
                                           MixCsvKeyName,  GraphGlobalKeyName, GraphZoomKeyName};
        for (const TPageDef& page : PageDefs)
            v.emplace_back(page.ListName);
        return v;
    }();
    return names;
}

std::string ModelKeyPath(std::string_view modelName, std::string_view sub)
{
    std::string path(SettingsKey);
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
    return store.ReadInteger(name).value_or(def);
}

void WriteKeyDefault(TSettingsStore& store, std::string_view key, std::string_view value)
{
    TKeyScope scope(store, key, true);
    if (scope.Open())
        store.WriteString("", value);
}

void TAppSettings::SetDefaultSettings()
{
    const TAppSettings d;
    TempUnits = d.TempUnits;
    LengthUnits = d.LengthUnits;
    PostProcessing = d.PostProcessing;
    Apperture = d.Apperture;
    UseNewParser = d.UseNewParser;
    DoNotAsk = d.DoNotAsk;
    FixNameReading = d.FixNameReading;
    EnableRxFiltering = d.EnableRxFiltering;
    UseMenuForColumns = d.UseMenuForColumns;
    TimeZoneIndex = d.TimeZoneIndex;
    AltZeroProcessing = d.AltZeroProcessing;
    GpsAltZeroProcessing = d.GpsAltZeroProcessing;
    VarioAltZeroProcessing = d.VarioAltZeroProcessing;
    MixGraph = d.MixGraph;
}

void TAppSettings::LoadSettings(TSettingsStore& store, bool reset)
{
    if (reset) {
        if (store.KeyExists(SettingsKey))
            store.DeleteKey(SettingsKey);
        if (NoStore) {
            TKeyScope scope(store, SettingsKey, true);
            if (scope.Open())
                store.WriteBool("NoStore", true);
        }
        return;
    }
    if (NoStore)
        return;
    TKeyScope scope(store, SettingsKey, false);
    if (!scope.Open())
        return;
    if (store.ValueExists("NoStore")) {
        NoStore = store.ReadBool("NoStore").value_or(false);
        if (NoStore)
            return;
    }
    const TAppSettings d;
    ReadBool(store, "MixGraph", MixGraph, d.MixGraph);
    ReadEnum(store, "TempUnits", 2, TempUnits, d.TempUnits);
    ReadEnum(store, "LengthUnits", 2, LengthUnits, d.LengthUnits);
    ReadEnum(store, "PostProcessing", 4, PostProcessing, d.PostProcessing);
    ReadByte(store, "Apperture", MinApperture, MaxApperture, Apperture, d.Apperture);
    ReadBool(store, "UseNewParser", UseNewParser, d.UseNewParser);
    ReadBool(store, "DoNotAsk", DoNotAsk, d.DoNotAsk);
    ReadBool(store, "FixNameReading", FixNameReading, d.FixNameReading);
    ReadBool(store, "EnableRxFiltering", EnableRxFiltering, d.EnableRxFiltering);
    ReadBool(store, "UseMenuForColumns", UseMenuForColumns, d.UseMenuForColumns);
    ReadByte(store, "TimeZoneIndex", 0, TimeZoneCount - 1, TimeZoneIndex, d.TimeZoneIndex);
    ReadEnum(store, "AltZero", 3, AltZeroProcessing, d.AltZeroProcessing);
    ReadEnum(store, "AltZeroGps", 3, GpsAltZeroProcessing, d.GpsAltZeroProcessing);
    ReadEnum(store, "AltZeroVario", 3, VarioAltZeroProcessing, d.VarioAltZeroProcessing);
}

void TAppSettings::SaveSettings(TSettingsStore& store) const
{
    if (NoStore)
        return;
    TKeyScope scope(store, SettingsKey, true);
    if (!scope.Open())
        return;
    store.WriteBool("MixGraph", MixGraph);
    store.WriteInteger("TempUnits", TempUnits);
    store.WriteInteger("LengthUnits", LengthUnits);
    store.WriteInteger("PostProcessing", PostProcessing);
    store.WriteInteger("Apperture", Apperture);
    store.WriteBool("UseNewParser", UseNewParser);
    store.WriteBool("DoNotAsk", DoNotAsk);
    store.WriteBool("EnableRxFiltering", EnableRxFiltering);
    store.WriteBool("UseMenuForColumns", UseMenuForColumns);
    store.WriteInteger("TimeZoneIndex", TimeZoneIndex);
    store.WriteBool("FixNameReading", FixNameReading);
    store.WriteInteger("AltZero", AltZeroProcessing);
    store.WriteInteger("AltZeroGps", GpsAltZeroProcessing);
    store.WriteInteger("AltZeroVario", VarioAltZeroProcessing);
}

void TAppSettings::LoadWarnings(TSettingsStore& store, std::string_view modelName)
{
    const TRxWarnings d = DefaultRxWarnings;
    Warnings = d;
    CurrentWarnings = {};
    TKeyScope scope(store, ModelKeyPath(modelName, "Warnings"), false);
    if (!scope.Open())
        return;
    ReadWord(store, "A", Warnings.A, d.A);
    ReadWord(store, "B", Warnings.B, d.B);
    ReadWord(store, "R", Warnings.R, d.R);
    ReadWord(store, "L", Warnings.L, d.L);
    ReadWord(store, "Fades", Warnings.Fades, d.Fades);
    ReadWord(store, "Frames", Warnings.Frames, d.Frames);
    ReadWord(store, "Holds", Warnings.Holds, d.Holds);
    ReadBool(store, "Use", Warnings.Use, d.Use);
}

void TAppSettings::LoadTimeGap(TSettingsStore& store, std::string_view modelName)
{
    const TTimeGap d = DefaultTimeGap;
    TimeGap = d;
    TKeyScope scope(store, ModelKeyPath(modelName, "Timegap"), false);
    if (!scope.Open())
        return;
    ReadBool(store, "Enabled", TimeGap.Enabled, d.Enabled);
    ReadWord(store, "Gap", TimeGap.Gap, d.Gap);
}

void TAppSettings::SaveWarnings(TSettingsStore& store, std::string_view modelName, const TRxWarnings& warnings)
{
    TKeyScope scope(store, ModelKeyPath(modelName, "Warnings"), true);
    if (!scope.Open())
        return;
    store.WriteInteger("A", warnings.A);
    store.WriteInteger("B", warnings.B);
    store.WriteInteger("R", warnings.R);
    store.WriteInteger("L", warnings.L);
    store.WriteInteger("Fades", warnings.Fades);
    store.WriteInteger("Frames", warnings.Frames);
    store.WriteInteger("Holds", warnings.Holds);
    store.WriteBool("Use", warnings.Use);
}

void TAppSettings::SaveTimeGap(TSettingsStore& store, std::string_view modelName, const TTimeGap& timeGap)
{
    TKeyScope scope(store, ModelKeyPath(modelName, "Timegap"), true);
    if (!scope.Open())
        return;
    store.WriteBool("Enabled", timeGap.Enabled);
    store.WriteInteger("Gap", timeGap.Gap);
}

TBuildSettings TAppSettings::BuildSettings() const
{
    TBuildSettings s;
    s.PostProcessing = PostProcessing;
    s.Apperture = Apperture;
    s.LengthUnits = LengthUnits;
    s.TempUnits = TempUnits;
    s.EnableRxFiltering = EnableRxFiltering;
    s.AltZeroProcessing = AltZeroProcessing;
    s.GpsAltZeroProcessing = GpsAltZeroProcessing;
    s.VarioAltZeroProcessing = VarioAltZeroProcessing;
    s.Warnings = Warnings;
    s.TimeGap = TimeGap;
    return s;
}
