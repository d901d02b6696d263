/*
 * Reads and writes the graph window's global appearance and remembered zoom in the settings store.
 * Both global functions loop over GlobalValues, which names each stored value and points at its
 * TGraphGlobal field, so adding a value means adding one table row. Every read or write first
 * opens its key below the program's key through a TKeyScope: reading opens without creating, and
 * writing opens with creating. Values are checked as they are read: a value out of range is
 * skipped, and its field keeps what the caller passed in.
 */
#include "graphs/graphstore.h"

#include <cmath>

namespace {

// Joins with a backslash, e.g. "Prog" and "GraphGlobal" give "Prog\GraphGlobal"; an empty
// settingsKey gives the bare key.
std::string KeyPath(std::string_view settingsKey, std::string_view key)
{
    std::string path(settingsKey);
    if (!path.empty())
        path += '\\';
    path += key;
    return path;
}

enum class TValueType { Color, Integer, Bool };

// Only the member pointer matching Type is set and the other two are null; Min and Max bound
// Integer values only.
struct TGlobalValue {
    std::string_view Name;
    TValueType Type;
    int32_t TGraphGlobal::*Integer;  // for Integer
    TScopeColor TGraphGlobal::*Color;  // for Color
    bool TGraphGlobal::*Flag;        // for Bool
    int32_t Min;
    int32_t Max;
};

// The eleven values in the order they are written.
constexpr TGlobalValue GlobalValues[] = {
    {"XAxix", TValueType::Color, nullptr, &TGraphGlobal::XAxisColor, nullptr, 0, 0},
    {"Legend", TValueType::Color, nullptr, &TGraphGlobal::LegendColor, nullptr, 0, 0},
    {"Title", TValueType::Color, nullptr, &TGraphGlobal::TitleColor, nullptr, 0, 0},
    {"Background", TValueType::Color, nullptr, &TGraphGlobal::Background, nullptr, 0, 0},
    {"Grid", TValueType::Color, nullptr, &TGraphGlobal::GridColor, nullptr, 0, 0},
    {"TrackColor", TValueType::Color, nullptr, &TGraphGlobal::TrackColor, nullptr, 0, 0},
    {"DataHintColor", TValueType::Color, nullptr, &TGraphGlobal::DataHintColor, nullptr, 0, 0},
    {"ToobarSize", TValueType::Integer, &TGraphGlobal::ToolbarSize, nullptr, nullptr, MinToolbarSize, MaxToolbarSize},
    {"NavMode", TValueType::Integer, &TGraphGlobal::NavMode, nullptr, nullptr, nmZoom, nmPan},
    {"SaveZooming", TValueType::Bool, nullptr, nullptr, &TGraphGlobal::SaveZooming, 0, 0},
    {"SimpleSettings", TValueType::Bool, nullptr, nullptr, &TGraphGlobal::SimpleSettings, 0, 0},
};

// Colours are kept to 24 bits: a stored -1 or 0x1000000 is skipped.
constexpr int32_t MaxColor = 0x00FFFFFF;

std::optional<TZoomRange> ReadRange(const TSettingsStore& store, const std::string& minName,
                                    const std::string& maxName)
{
    const std::optional<double> lo = store.ReadFloat(minName);
    const std::optional<double> hi = store.ReadFloat(maxName);
    // Both ends must be present and finite, with lo below hi: 2 and 5 give a range, while 5 and 5,
    // or NaN and 5, give none.
    if (!lo || !hi || !std::isfinite(*lo) || !std::isfinite(*hi) || !(*lo < *hi))
        return std::nullopt;
    return TZoomRange{*lo, *hi};
}

}  // namespace

TGraphGlobal DefaultGraphGlobal()
{
    TGraphGlobal g;
    g.SimpleSettings = true;
    return g;
}

bool ReadGraphGlobal(TSettingsStore& store, std::string_view settingsKey, TGraphGlobal& current)
{
    TKeyScope key(store, KeyPath(settingsKey, GraphGlobalKey), false);
    if (!key.Open())
        return false;
    // Set before the loop so that a key without "SimpleSettings" reads as true; a stored value
    // still overrides it.
    current.SimpleSettings = true;
    for (const TGlobalValue& v : GlobalValues) {
        // A missing value leaves its field as the caller passed it.
        const std::optional<int32_t> stored = store.ReadInteger(v.Name);
        if (!stored)
            continue;
        switch (v.Type) {
        case TValueType::Color:
            if (*stored >= 0 && *stored <= MaxColor)
                current.*v.Color = static_cast<TScopeColor>(*stored);
            break;
        case TValueType::Integer:
            // For example, NavMode must be 0 or 1 and ToolbarSize 16 to 256; a stored 300 is
            // ignored.
            if (*stored >= v.Min && *stored <= v.Max)
                current.*v.Integer = *stored;
            break;
        case TValueType::Bool:
            // Any non-zero integer counts as true.
            current.*v.Flag = *stored != 0;
            break;
        }
    }
    return true;
}

void WriteGraphGlobal(TSettingsStore& store, std::string_view settingsKey, const TGraphGlobal& global)
{
    TKeyScope key(store, KeyPath(settingsKey, GraphGlobalKey), true);
    // If the key can be neither opened nor created, nothing is written.
    if (!key.Open())
        return;
    for (const TGlobalValue& v : GlobalValues) {
        switch (v.Type) {
        case TValueType::Color:
            store.WriteInteger(v.Name, static_cast<int32_t>(global.*v.Color));
            break;
        case TValueType::Integer:
            store.WriteInteger(v.Name, global.*v.Integer);
            break;
        case TValueType::Bool:
            store.WriteBool(v.Name, global.*v.Flag);
            break;
        }
    }
}

std::optional<TStoredZoom> ReadGraphZoom(TSettingsStore& store, std::string_view settingsKey,
                                         const std::vector<std::string>& channelNames)
{
    TKeyScope key(store, KeyPath(settingsKey, GraphZoomKey), false);
    if (!key.Open())
        return std::nullopt;
    TStoredZoom zoom;
    // A missing "Zoomed" reads as not zoomed; the ranges are still read.
    zoom.Zoomed = store.ReadBool("Zoomed").value_or(false);
    zoom.X = ReadRange(store, "XAxix_Min", "XAxix_Max");
    // Only the names asked for are looked up; a channel without a valid pair is left out of the
    // map, and a name given twice yields one entry.
    for (const std::string& name : channelNames)
        if (const std::optional<TZoomRange> r = ReadRange(store, name + "_min", name + "_max"))
            zoom.Channels[name] = *r;
    return zoom;
}

void WriteGraphZoom(TSettingsStore& store, std::string_view settingsKey, bool zoomed, const TZoomRange& x,
                    const std::vector<std::pair<std::string, TZoomRange>>& channels)
{
    TKeyScope key(store, KeyPath(settingsKey, GraphZoomKey), true);
    if (!key.Open())
        return;
    store.WriteBool("Zoomed", zoomed);
    // When not zoomed, only the flag is written, so ranges from an earlier zoom stay stored.
    if (!zoomed)
        return;
    store.WriteFloat("XAxix_Min", x.Min);
    store.WriteFloat("XAxix_Max", x.Max);
    // The keys are the channel name plus "_min" and "_max", the same ones ReadGraphZoom looks for.
    for (const auto& [name, range] : channels) {
        store.WriteFloat(name + "_min", range.Min);
        store.WriteFloat(name + "_max", range.Max);
    }
}
