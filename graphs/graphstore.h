// What the graph window keeps in the settings store: the global appearance ("GraphGlobal") and the
// remembered zoom ("GraphZoom"), both below the program's settings key. Each value is described once in a
// table that reading and writing share. No Qt here.
//
// Reading never fails: a missing value, a value of another kind and a value out of its range all read as
// the default the caller gives, so one bad value never stops a graph from opening.
#pragma once

#include "graphs/graphscope.h"
#include "platform/settingsstore.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view GraphGlobalKey = "GraphGlobal";
inline constexpr std::string_view GraphZoomKey = "GraphZoom";

enum TNavigateMode : int32_t { nmZoom = 0, nmPan = 1 };

// The toolbar sizes the settings dialog offers.
inline constexpr int MinToolbarSize = 16;
inline constexpr int MaxToolbarSize = 256;
inline constexpr int ToolbarSizeStep = 16;

struct TGraphGlobal {
    TScopeColor XAxisColor = 0xFFFFFF;
    TScopeColor LegendColor = 0xFFFFFF;
    TScopeColor TitleColor = 0xFFFFFF;
    TScopeColor Background = 0x000000;
    TScopeColor GridColor = 0x008000;
    TScopeColor TrackColor = 0x0000FF;
    TScopeColor DataHintColor = 0xFFFFFF;
    int32_t ToolbarSize = MinToolbarSize;
    int32_t NavMode = nmZoom;
    bool SaveZooming = false;
    bool SimpleSettings = false;
    friend bool operator==(const TGraphGlobal&, const TGraphGlobal&) = default;
};

// The values "Default" of the settings dialog gives.
TGraphGlobal DefaultGraphGlobal();

// Reads "GraphGlobal" below settingsKey over `current`: every value present and valid replaces its field;
// "SimpleSettings" reads as true when the key exists without it. Answers false, changing nothing, when
// the key does not exist.
bool ReadGraphGlobal(TSettingsStore& store, std::string_view settingsKey, TGraphGlobal& current);
// Writes all eleven values, creating the key.
void WriteGraphGlobal(TSettingsStore& store, std::string_view settingsKey, const TGraphGlobal& global);

struct TZoomRange {
    double Min = 0;
    double Max = 0;
    friend bool operator==(const TZoomRange&, const TZoomRange&) = default;
};

// The stored zoom: whether it applies, the X range and the Y range of every channel name found.
struct TStoredZoom {
    bool Zoomed = false;
    std::optional<TZoomRange> X;
    std::map<std::string, TZoomRange> Channels;
};

// Reads "GraphZoom" for the given channel names. A range counts only when both its values are stored as
// finite 8-byte floats with the minimum below the maximum. std::nullopt when the key does not exist.
std::optional<TStoredZoom> ReadGraphZoom(TSettingsStore& store, std::string_view settingsKey,
                                         const std::vector<std::string>& channelNames);
// Writes "Zoomed" and, when zoomed, the X range and each channel's range; other stored ranges stay.
void WriteGraphZoom(TSettingsStore& store, std::string_view settingsKey, bool zoomed, const TZoomRange& x,
                    const std::vector<std::pair<std::string, TZoomRange>>& channels);
