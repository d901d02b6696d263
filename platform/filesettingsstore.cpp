#include "platform/filesettingsstore.h"

#include "core/replacefile.h"
#include "platform/atomicfile.h"
#include "platform/settingsformat.h"

#include <optional>
#include <utility>

TFileSettingsStore::TFileSettingsStore(std::string fileName, std::time_t now) : FFileName(std::move(fileName))
{
    if (!FFileName.empty())
        Load(now);
}

void TFileSettingsStore::Load(std::time_t now)
{
    // What a killed write left behind, beside the file and beside the file a link leads to.
    RemoveStaleTempFiles(FolderOf(FFileName));
    std::string error;
    std::optional<std::string> destination = ResolveSymlinks(FFileName, error);
    if (destination && FolderOf(*destination) != FolderOf(FFileName))
        RemoveStaleTempFiles(FolderOf(*destination));

    const std::string quoted = "\"" + FFileName + "\"";
    std::string text;
    TParsedSettings parsed;
    // A damaged file is renamed where it is (behind a link, so the link keeps leading to the settings);
    // something that is no file at all is moved out of the way itself, whatever a link leads to.
    std::string damaged = destination ? *destination : FFileName;
    switch (ReadRegularFile(FFileName, SettingsFileMaxSize, text, error)) {
    case TReadStatus::Missing:
        return;
    case TReadStatus::Failed:
        FState = TSettingsFileState::Unreadable;
        FLoadError = quoted + " cannot be read (" + error + ")";
        return;
    case TReadStatus::NotAFile:
        damaged = FFileName;
        FLoadError = quoted + " is not a regular file";
        break;
    case TReadStatus::TooLarge:
        FLoadError = quoted + " is " + error;
        break;
    case TReadStatus::Read:
        parsed = ParseSettings(text);
        if (parsed.Problem.empty()) {
            FState = TSettingsFileState::Read;
            ReplaceRoot(std::move(parsed.Root));
            return;
        }
        FLoadError = quoted + " is damaged (" + parsed.Problem + ")";
        break;
    }

    FKeptSome = !parsed.Root.Keys.empty() || !parsed.Root.Values.empty();
    ReplaceRoot(std::move(parsed.Root));
    if (!SetFileAside(damaged, now, FDamagedCopy, error)) {
        // Then it must not be written over either.
        FState = TSettingsFileState::Unreadable;
        FLoadError += " and could not be kept under another name (" + error + ")";
        FDamagedCopy.clear();
        return;
    }
    FState = TSettingsFileState::SetAside;
    // The file is gone from its place; what was kept of it goes back there at the next Flush.
    if (FKeptSome)
        MarkChanged();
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
    if (FState == TSettingsFileState::Unreadable) {
        FFlushError = "\"" + FFileName + "\" could not be read at start and is left as it is";
        return false;
    }
    if (!WriteFileAtomically(FFileName, SerializeSettings(Root()), 0600, 0700, FFlushError))
        return false;
    FFlushError.clear();
    ClearChanged();
    return true;
}
