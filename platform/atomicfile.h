// Whole-file reads and writes of the per-user files, and the per-user folders they go to.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/types.h>

// Writes content to fileName through TReplacingFile (core/replacefile.h): the old file stays whole until
// the new one is complete and flushed. A fileName that is a symbolic link stays one; the file it leads to
// is replaced. The folder and its missing parents are created with dirMode; a new file gets fileMode, an
// existing one keeps its permissions.
// On failure fileName is untouched, no temporary file is left and error tells why.
[[nodiscard]] bool WriteFileAtomically(const std::string& fileName, std::string_view content, mode_t fileMode,
                                       mode_t dirMode, std::string& error);

enum class TReadStatus : uint8_t {
    Read,      // content holds the whole file
    Missing,   // there is no such file (or only a link that leads nowhere, or a file in place of a folder)
    NotAFile,  // a pipe, a device or a socket: never opened
    TooLarge,  // a regular file above the size limit: not read
    Failed,    // it exists but could not be read (permissions, a folder, a loop of links, an I/O error)
};

// Reads a whole regular file of at most maxSize bytes. Anything else is not read (a pipe or a device is
// not even opened, so nothing can block); error tells why for every status but Read and Missing.
TReadStatus ReadRegularFile(const std::string& fileName, std::size_t maxSize, std::string& content,
                            std::string& error);

// Renames fileName (the file or link itself, not what a link leads to) to fileName + ".damaged-" + the
// local date and time of when as YYYYMMDD-HHMMSS, with "-2", "-3" ... added when that name is taken:
// an earlier copy is never replaced. asideName gets the new name.
[[nodiscard]] bool SetFileAside(const std::string& fileName, std::time_t when, std::string& asideName,
                                std::string& error);

// The folder named by an XDG base-directory variable (used only when set to an absolute path), else
// the home folder followed by fallback (".config", ".local/share"); empty when there is no home folder.
std::string XdgBaseDir(const char* variable, std::string_view fallback);
