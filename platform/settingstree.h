// The in-memory tree behind the settings stores: keys holding subkeys and typed values, both looked up
// by name ignoring ASCII letter case and kept in the spelling they were created with.
#pragma once

#include "platform/settingsstore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Orders names by their bytes with ASCII letters folded to lower case; transparent, so lookups take a
// std::string_view without building a string.
struct TNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

bool NamesEqual(std::string_view a, std::string_view b);

struct TSettingsValue {
    TSettingsValueKind Kind = TSettingsValueKind::Integer;
    int32_t Integer = 0;
    std::string Text;            // a string value
    std::vector<uint8_t> Bytes;  // a binary value
};

struct TSettingsKey {
    std::map<std::string, std::unique_ptr<TSettingsKey>, TNameLess> Keys;
    std::map<std::string, TSettingsValue, TNameLess> Values;
};

// The components of a key path: split on "\", one leading "\" dropped, empty path = no components.
// std::nullopt for an empty component or more than SettingsMaxKeyDepth components.
std::optional<std::vector<std::string_view>> SplitKeyPath(std::string_view path);

// Follows components from key; nullptr when one is missing. With create, missing keys are made and
// created (when given) tells whether any was.
TSettingsKey* FindKey(TSettingsKey& key, const std::vector<std::string_view>& components);
const TSettingsKey* FindKey(const TSettingsKey& key, const std::vector<std::string_view>& components);
TSettingsKey& MakeKey(TSettingsKey& key, const std::vector<std::string_view>& components, bool* created = nullptr);
