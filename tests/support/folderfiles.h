// The names in a folder, for tests that check what a write left behind, and the files of a folder that
// the process holds open for writing, for tests that check that a write has not begun.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>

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

// The files in the folder (not below it) that this process holds open for writing, by the names
// /proc gives them: an unnamed file being written there shows as "#inode (deleted)". Sorted.
inline std::vector<std::string> FilesOpenForWritingIn(const std::string& dir)
{
    const std::filesystem::path folder = std::filesystem::weakly_canonical(dir);
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code link;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), link);
        if (link || target.parent_path() != folder)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        for (std::string key; info >> key;) {
            if (key != "flags:")
                continue;
            std::string octal;
            info >> octal;
            if ((std::stoi(octal, nullptr, 8) & O_ACCMODE) != O_RDONLY)
                names.push_back(target.filename().string());
            break;
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tlmtest
