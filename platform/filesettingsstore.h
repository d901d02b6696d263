// The program's settings store: the tree of TMemorySettingsStore, read from one text file when the
// store is made and written back (whole, atomically) by Flush and by the destructor when anything was
// changed. A file that is missing, unreadable or damaged reads as an empty tree and is left as it is
// until something is written.
#pragma once

#include "platform/memorysettingsstore.h"

#include <string>

class TFileSettingsStore : public TMemorySettingsStore {
public:
    // An empty fileName gives a store that cannot be flushed (no home folder to keep it in).
    explicit TFileSettingsStore(std::string fileName);
    ~TFileSettingsStore() override;

    // "$XDG_CONFIG_HOME/quorlin/settings.conf", or "$HOME/.config/quorlin/settings.conf"; empty when
    // neither can be found.
    static std::string DefaultFileName();

    // Writes the tree when it changed since it was read or last written; true when nothing needed it.
    [[nodiscard]] bool Flush() override;

    const std::string& FileName() const { return FFileName; }
    // Why the file read as empty although it exists; empty when it was read or did not exist.
    const std::string& LoadError() const { return FLoadError; }
    // Why the last Flush failed; empty after a successful one.
    const std::string& FlushError() const { return FFlushError; }

private:
    std::string FFileName;
    std::string FLoadError;
    std::string FFlushError;
};
