/*
 * Restores and stores how graph channels look. The page graph names its values by channel position
 * under the list's "Graph" key of the model. The mixed graph names them by channel name under
 * "Mix_Graph" and keeps no visibility. Loading applies only the values present and clamps width
 * and precision. It then colours each axis like its channel, whether or not the key opened. Saving
 * writes every channel, but only when its key opens.
 */
#include "app/graphsettings.h"

#include "app/appsettings.h"
#include "app/graphdata.h"

#include <algorithm>

namespace {

constexpr std::string_view TableGraphKeyName = "Graph";
constexpr std::string_view MixedGraphKeyName = "Mix_Graph";

// The names of the values of one channel, by position (page graph) or by name (mixed graph).
struct TChannelValueNames {
    // An empty name means neither visibility value is read or written; ByName leaves both empty.
    std::string Visible;  // empty: not kept
    std::string AxisVisible;
    std::string Color;
    std::string Width;
    std::string Precision;
};

TChannelValueNames ByPosition(int channel)
{
    const std::string i = std::to_string(channel);
    // For example, channel 2 gives "2", "yax_2", "chclr_2", "chwidth_2" and "chprec_2".
    return {i, "yax_" + i, "chclr_" + i, "chwidth_" + i, "chprec_" + i};
}

TChannelValueNames ByName(const std::string& name)
{
    // For example, "Speed" gives "Speed_clr", "Speed_width" and "Speed_prec". Channels with the
    // same name share their values.
    return {{}, {}, name + "_clr", name + "_width", name + "_prec"};
}

// Applies what the current key holds for the channel.
void LoadChannel(const TSettingsStore& store, IGraphScope& scope, int channel, const TChannelValueNames& names)
{
    if (!names.Visible.empty())
        if (std::optional<bool> visible = store.ReadBool(names.Visible)) {
            scope.SetChannelVisible(channel, *visible);
            scope.SetAxisVisible(channel, *visible);
        }
    if (std::optional<int32_t> color = store.ReadInteger(names.Color))
        scope.SetChannelColor(channel, static_cast<TScopeColor>(*color));
    if (std::optional<int32_t> width = store.ReadInteger(names.Width))
        scope.SetChannelWidth(channel, std::clamp(*width, MinChannelWidth, MaxChannelWidth));
    if (std::optional<int32_t> precision = store.ReadInteger(names.Precision))
        scope.SetAxisPrecision(channel, std::clamp(*precision, MinChannelPrecision, MaxChannelPrecision));
}

void SaveChannel(TSettingsStore& store, const IGraphScope& scope, int channel, const TChannelValueNames& names)
{
    if (!names.Visible.empty()) {
        store.WriteBool(names.Visible, scope.ChannelVisible(channel));
        store.WriteBool(names.AxisVisible, scope.AxisVisible(channel));
    }
    store.WriteInteger(names.Color, static_cast<int32_t>(scope.ChannelColor(channel)));
    store.WriteInteger(names.Width, scope.ChannelWidth(channel));
    store.WriteInteger(names.Precision, scope.AxisPrecision(channel));
}

template <class TNames>
void LoadChannels(TSettingsStore& store, IGraphScope& scope, const std::string& key, TNames&& names)
{
    {
        // The key is closed at the end of the block, before the axes are coloured. If it does not
        // open, no value is loaded.
        TKeyScope open(store, key, false);
        if (open.Open())
            for (int c = 0; c < scope.ChannelCount(); ++c)
                LoadChannel(store, scope, c, names(c));
    }
    // Runs even without stored values, so every axis takes its channel's colour.
    for (int c = 0; c < scope.ChannelCount(); ++c)
        SetAxisColor(scope, c, scope.ChannelColor(c));
}

template <class TNames>
void SaveChannels(TSettingsStore& store, const IGraphScope& scope, const std::string& key, TNames&& names)
{
    TKeyScope open(store, key, true);
    if (!open.Open())
        return;
    for (int c = 0; c < scope.ChannelCount(); ++c)
        SaveChannel(store, scope, c, names(c));
}

}  // namespace

std::string TableGraphKeyPath(std::string_view modelName, std::string_view listName)
{
    std::string sub(listName);
    // For example, list name L gives "L\Graph" below the model's key.
    sub += '\\';
    sub += TableGraphKeyName;
    return ModelKeyPath(modelName, sub);
}

std::string MixedGraphKeyPath(std::string_view modelName)
{
    return ModelKeyPath(modelName, MixedGraphKeyName);
}

void LoadTableGraphSettings(TSettingsStore& store, IGraphScope& scope, std::string_view modelName,
                            std::string_view listName)
{
    LoadChannels(store, scope, TableGraphKeyPath(modelName, listName), ByPosition);
}

void SaveTableGraphSettings(TSettingsStore& store, const IGraphScope& scope, std::string_view modelName,
                            std::string_view listName)
{
    SaveChannels(store, scope, TableGraphKeyPath(modelName, listName), ByPosition);
}

void LoadMixedGraphSettings(TSettingsStore& store, IGraphScope& scope, std::string_view modelName)
{
    LoadChannels(store, scope, MixedGraphKeyPath(modelName), [&scope](int c) { return ByName(scope.ChannelName(c)); });
}

void SaveMixedGraphSettings(TSettingsStore& store, const IGraphScope& scope, std::string_view modelName)
{
    SaveChannels(store, scope, MixedGraphKeyPath(modelName), [&scope](int c) { return ByName(scope.ChannelName(c)); });
}
