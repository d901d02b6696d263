// The names in a folder, for tests that check what a write left behind.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tlmtest {

// The names of the entries of a folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tlmtest
