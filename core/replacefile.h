// Files written in full before anyone sees them: the log exports and the settings file both go through
// TReplacingFile, so a write that fails or is killed half way never leaves a half-written target.
//
// The new content goes to an unnamed file in the target's folder (O_TMPFILE) that gets its name only
// once it is complete and flushed. On a file system without unnamed files it goes to a hidden file
// named TempFilePrefix + process id + "-" + six characters + TempFileSuffix. Such a file left by a
// killed write is removed by RemoveStaleTempFiles, which every write runs on its folder before it starts
// (and the settings store at start-up), so the next export into that folder takes it away. The temporary
// name never depends on the target's name, so any legal target name works.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

inline constexpr std::string_view TempFilePrefix = ".quorlin-";
inline constexpr std::string_view TempFileSuffix = ".tmp";

struct TReplaceOptions {
    // The new file's permissions; without them an existing target's are kept, and a new file gets
    // NewFileMode, or without that 0666 less the umask.
    std::optional<mode_t> Mode;
    std::optional<mode_t> NewFileMode;
    // A target that is a symbolic link stays one: the file it leads to is replaced (and created when
    // missing). Without this the link itself is replaced.
    bool WriteThroughSymlink = false;
    // Whether an unnamed temporary file may be used; off, the named temporary file is used at once.
    bool AllowUnnamedTemp = true;
};

class TReplacingFile {
public:
    TReplacingFile() = default;
    // Abandons the write when it was not committed.
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Starts the write, first removing the temporary files that killed writes left in the folder
    // (RemoveStaleTempFiles). Fails when the folder cannot take a new file, when the target exists and
    // is not a regular file (or, without WriteThroughSymlink, a link), or when a chain of links does not
    // end.
    [[nodiscard]] bool Open(const std::string& target, const TReplaceOptions& options, std::string& error);
    [[nodiscard]] bool Write(const void* data, std::size_t size, std::string& error);
    // Flushes the content to disk and puts it in place of the target in one step.
    [[nodiscard]] bool Commit(std::string& error);
    // Drops what was written; the target stays as it was.
    void Abandon();

    // The file that is replaced: the target, or with WriteThroughSymlink the end of its links.
    const std::string& Destination() const { return FDestination; }
    // Whether the content goes to an unnamed file (nothing is visible in the folder until Commit).
    bool Unnamed() const { return FUnnamed; }

private:
    // Gives the unnamed file a name; 0 or the reason it failed.
    int LinkUnnamed(const std::string& name) const;

    std::string FTarget;
    std::string FDestination;
    std::string FFolder;
    std::string FTempName;  // the named temporary file, while it exists
    int FFd = -1;
    bool FUnnamed = false;
};

// Writes content to target as TReplacingFile does, in one call.
[[nodiscard]] bool ReplaceFileContent(const std::string& target, std::string_view content,
                                      const TReplaceOptions& options, std::string& error);

// The file a chain of symbolic links starting at name ends at (name itself when it is no link); the
// end need not exist. std::nullopt with a reason when the chain loops or a link cannot be read.
std::optional<std::string> ResolveSymlinks(const std::string& name, std::string& error);

// The folder part of a file name ("." for a bare name, "/" for a file in the root).
std::string FolderOf(const std::string& name);

// Removes the named temporary files that earlier runs left in folder: only regular files named as ours,
// owned by this user, whose writing process is gone or that are older than an hour. Answers how many.
std::size_t RemoveStaleTempFiles(const std::string& folder);
