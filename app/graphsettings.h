// The stored appearance of the graphs' channels, per model: a page graph's channels by their position
// (below the model's key, the list's name and "Graph"), a mixed graph's channels by their names (below the
// model's key and "Mix_Graph"). The caller leaves them out while settings storage is off; the graph
// window's placement is the caller's too.
#pragma once

#include "graphs/graphscope.h"
#include "platform/settingsstore.h"

#include <string>
#include <string_view>


// The key of a page graph's appearance: model key \ list name \ "Graph".
std::string TableGraphKeyPath(std::string_view modelName, std::string_view listName);
// The key of the mixed graph's appearance: model key \ "Mix_Graph".
std::string MixedGraphKeyPath(std::string_view modelName);

// For each channel i whose values exist: visibility (the channel's and its axis's), colour, width and
// precision; then every axis takes its channel's colour (also when the key is missing).
void LoadTableGraphSettings(TSettingsStore& store, IGraphScope& scope, std::string_view modelName,
                            std::string_view listName);
// Writes every channel's visibility, its axis's visibility, colour, width and axis precision.
void SaveTableGraphSettings(TSettingsStore& store, const IGraphScope& scope, std::string_view modelName,
                            std::string_view listName);
// By channel name: colour, width and precision where stored; then every axis takes its channel's colour.
void LoadMixedGraphSettings(TSettingsStore& store, IGraphScope& scope, std::string_view modelName);
// Writes every channel's colour, width and axis precision by its name; visibility is not kept.
void SaveMixedGraphSettings(TSettingsStore& store, const IGraphScope& scope, std::string_view modelName);
