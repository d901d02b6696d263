// Whole-file writes that never leave a half-written file behind, and the per-user folders they go to.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

// Writes content to fileName through a temporary file in the same folder, which is flushed to disk and
// then renamed over fileName; the folder and its missing parents are created with dirMode. On failure
// fileName is untouched, the temporary file is removed and error tells why.
[[nodiscard]] bool WriteFileAtomically(const std::string& fileName, std::string_view content, mode_t fileMode,
                                       mode_t dirMode, std::string& error);

// Reads a whole file. Answers false with error empty when it does not exist, and false with a reason
// when it exists but cannot be read.
[[nodiscard]] bool ReadWholeFile(const std::string& fileName, std::string& content, std::string& error);

// The folder named by an XDG base-directory variable (used only when set to an absolute path), else
// the home folder followed by fallback (".config", ".local/share"); empty when there is no home folder.
std::string XdgBaseDir(const char* variable, std::string_view fallback);
