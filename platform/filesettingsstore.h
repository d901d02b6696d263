// The program's settings store: the tree of TMemorySettingsStore, read from one text file when the
// store is made and written back (whole, atomically) by Flush and by the destructor when anything was
// changed.
//
// Nothing the user had is lost without a trace:
// - A file that is damaged in part or whole, that is a pipe, a device or a socket, or that is larger
//   than SettingsFileMaxSize is renamed to a ".damaged-" name beside it (SetFileAside); the
//   lines that could be understood are kept, and the next Flush writes them to a new file.
// - A file that exists but cannot be read (permissions, a folder in its place, a loop of links), or a
//   damaged one that cannot be renamed, is never written over: the store starts empty and Flush writes nothing.
// - A settings file that is a symbolic link stays one; the file it leads to is read and replaced.
// - The file is written through a temporary file of the program's own form (TempFilePrefix, the
//   writer's process id, TempFileSuffix; core/replacefile.h). Such files whose process is gone are
//   removed from the file's folder when the store is made (RemoveStaleTempFiles); every other file
//   there, whatever its name ("settings.conf.old", "settings.conf.Backup"), is the user's and stays.
// - Writing the file keeps its permissions; a new file is readable by its owner alone.
#pragma once

#include "platform/memorysettingsstore.h"

#include <cstddef>
#include <ctime>
#include <string>

// Far above any real settings file; a larger file is not read.
inline constexpr std::size_t SettingsFileMaxSize = std::size_t{16} << 20;

enum class TSettingsFileState : uint8_t {
    Missing,     // no file yet (or no file name): the store starts empty
    Read,        // read whole
    SetAside,    // damaged and renamed to DamagedCopy(); what could be understood was kept
    Unreadable,  // not read and never written over; LoadError() tells why
};

class TFileSettingsStore : public TMemorySettingsStore {
public:
    // An empty fileName gives a store that cannot be flushed (no home folder to keep it in). now is the
    // time in the name of a damaged file's copy.
    explicit TFileSettingsStore(std::string fileName, std::time_t now = std::time(nullptr));
    ~TFileSettingsStore() override;

    // "$XDG_CONFIG_HOME/quorlin/settings.conf", or "$HOME/.config/quorlin/settings.conf"; empty when
    // neither can be found.
    static std::string DefaultFileName();

    // Writes the tree when it changed since it was read or last written; true when nothing needed it.
    // False, writing nothing, when the file could not be read at start.
    [[nodiscard]] bool Flush() override;

    const std::string& FileName() const { return FFileName; }
    TSettingsFileState State() const { return FState; }
    // What was wrong with the file when it was not read whole; empty for Missing and Read.
    const std::string& LoadError() const { return FLoadError; }
    // Where the damaged file went (SetAside only).
    const std::string& DamagedCopy() const { return FDamagedCopy; }
    // Whether any setting of a damaged file could be kept.
    bool KeptSome() const { return FKeptSome; }
    // Why the last Flush failed; empty after a successful one.
    const std::string& FlushError() const { return FFlushError; }

private:
    void Load(std::time_t now);

    std::string FFileName;
    TSettingsFileState FState = TSettingsFileState::Missing;
    std::string FLoadError;
    std::string FDamagedCopy;
    bool FKeptSome = false;
    std::string FFlushError;
};
