#include "platform/filesettingsstore.h"

#include "platform/atomicfile.h"
#include "platform/settingsformat.h"

#include <utility>

TFileSettingsStore::TFileSettingsStore(std::string fileName) : FFileName(std::move(fileName))
{
    if (FFileName.empty())
        return;
    std::string text;
    if (!ReadWholeFile(FFileName, text, FLoadError))
        return;
    std::string error;
    std::optional<TSettingsKey> root = ParseSettings(text, error);
    if (!root) {
        FLoadError = "\"" + FFileName + "\" is damaged (" + error + ")";
        return;
    }
    ReplaceRoot(std::move(*root));
}

TFileSettingsStore::~TFileSettingsStore()
{
    // Nobody is left to hear of a failure here; the program flushes at shut-down itself and reads
    // FlushError when it wants to tell.
    (void)Flush();
}

std::string TFileSettingsStore::DefaultFileName()
{
    std::string base = XdgBaseDir("XDG_CONFIG_HOME", ".config");
    if (base.empty())
        return {};
    return base + "/quorlin/settings.conf";
}

bool TFileSettingsStore::Flush()
{
    if (!Changed())
        return true;
    if (FFileName.empty()) {
        FFlushError = "no settings file (no home folder)";
        return false;
    }
    if (!WriteFileAtomically(FFileName, SerializeSettings(Root()), 0600, 0700, FFlushError))
        return false;
    FFlushError.clear();
    ClearChanged();
    return true;
}
