// Writing and listing values of a settings store in the settings tests.
#pragma once

#include "platform/settingsstore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline void Put(TSettingsStore& store, const std::string& key, std::string_view name, int32_t value)
{
    ASSERT_TRUE(store.OpenKey(key, true));
    store.WriteInteger(name, value);
    store.CloseKey();
}

// The names of a key's values; none when the key is missing.
inline std::vector<std::string> ValueNames(TSettingsStore& store, const std::string& key)
{
    if (!store.OpenKey(key, false))
        return {};
    std::vector<std::string> names = store.GetValueNames();
    store.CloseKey();
    return names;
}
