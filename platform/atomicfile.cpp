/*
 * Implements the per-user whole-file helpers on POSIX. WriteFileAtomically resolves links to find
 * the real destination, creates that destination's folder chain, then hands the write to
 * ReplaceFileContent. ReadRegularFile checks the file's type and size with stat before opening,
 * checks again with fstat on the opened descriptor, and caps the bytes it reads. SetFileAside
 * renames with RENAME_NOREPLACE and falls back to lstat plus rename where the file system lacks
 * that flag. XdgBaseDir picks a folder from the environment or the password database.
 */
#include "platform/atomicfile.h"

#include "core/replacefile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a message of the form: cannot create folder "a/b": followed by the system's text for err.
std::string ErrnoText(std::string_view what, const std::string& name, int err)
{
    return std::string(what) + " \"" + name + "\": " + std::strerror(err);
}

// Creates dir and its missing parents; an existing folder is fine.
bool MakeDirs(const std::string& dir, mode_t mode, std::string& error)
{
    if (dir.empty())
        return true;
    // Starting at 1 keeps the leading '/' of an absolute path from yielding an empty first part.
    // For "/a/b" the parts are "/a" and then "/a/b". For "a/b" they are "a" and then "a/b".
    for (std::size_t pos = 1;; ++pos) {
        pos = dir.find('/', pos);
        std::string part = dir.substr(0, pos);
        // EEXIST is accepted even when the existing entry is a file; the stat below catches that
        // case.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            error = ErrnoText("cannot create folder", part, errno);
            return false;
        }
        if (pos == std::string::npos)
            break;
    }
    struct stat st {};
    // stat follows links, so a link to a folder passes as a folder.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "not a folder: \"" + dir + "\"";
        return false;
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& fileName, std::string_view content, mode_t fileMode, mode_t dirMode,
                         std::string& error)
{
    // The folders made are those of the resolved destination, not of the link, while fileName
    // itself is what gets passed on.
    std::optional<std::string> destination = ResolveSymlinks(fileName, error);
    if (!destination || !MakeDirs(FolderOf(*destination), dirMode, error))
        return false;
    TReplaceOptions options;
    options.NewFileMode = fileMode;
    options.WriteThroughSymlink = true;
    return ReplaceFileContent(fileName, content, options, error);
}

TReadStatus ReadRegularFile(const std::string& fileName, std::size_t maxSize, std::string& content,
                            std::string& error)
{
    content.clear();
    error.clear();
    // The shift rounds down: a 16 MiB limit reads "larger than 16 MB", and a limit under 1 MiB
    // reads "0 MB".
    auto sizeText = [&] { return "larger than " + std::to_string(maxSize >> 20) + " MB"; };
    // Look before opening: opening a pipe could wait for a writer, and opening a device can do things.
    struct stat st {};
    if (stat(fileName.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)  // no such file, or a file where a folder should be
            return TReadStatus::Missing;
        error = std::strerror(errno);
        return TReadStatus::Failed;
    }
    if (S_ISDIR(st.st_mode)) {
        error = std::strerror(EISDIR);
        return TReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return TReadStatus::NotAFile;
    }
    if (static_cast<uint64_t>(st.st_size) > maxSize) {
        error = sizeText();
        return TReadStatus::TooLarge;
    }
    // Without blocking and checked again, in case something else took the file's place meanwhile.
    int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)  // no such file, or a file where a folder should be
            return TReadStatus::Missing;
        error = std::strerror(errno);
        return TReadStatus::Failed;
    }
    TReadStatus status = TReadStatus::Read;
    if (fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        status = TReadStatus::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        status = TReadStatus::NotAFile;
    } else {
        // The size from fstat is only a hint; the loop reads to end of file whatever the size
        // turns out to be.
        content.reserve(static_cast<std::size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = std::strerror(errno);
                status = TReadStatus::Failed;
                break;
            }
            if (n == 0)
                break;
            // The check comes before the append, so content never holds more than maxSize bytes.
            if (content.size() + static_cast<std::size_t>(n) > maxSize) {  // it grew while being read
                error = sizeText();
                status = TReadStatus::TooLarge;
                break;
            }
            content.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    // A partial read is discarded, so content is empty for every status but Read.
    if (status != TReadStatus::Read)
        content.clear();
    return status;
}

bool SetFileAside(const std::string& fileName, std::time_t when, std::string& asideName, std::string& error)
{
    std::tm local {};
    // The preset stamp stays when localtime_r fails, so a name can still be formed.
    char stamp[32] = "00000000-000000";
    if (localtime_r(&when, &local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = fileName + ".damaged-" + stamp;
    int err = EEXIST;
    // Tries base, base-2 ... base-1000. The loop goes on only while the last error was EEXIST; any
    // other error ends it at once.
    for (int n = 1; n <= 1000 && err == EEXIST; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameat2(AT_FDCWD, fileName.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            asideName = std::move(name);
            return true;
        }
        err = errno;
        // EINVAL or ENOSYS means the RENAME_NOREPLACE flag is not supported here. lstat counts a
        // dangling link as a taken name.
        if (err == EINVAL || err == ENOSYS) {
            // A file system that cannot refuse to replace: look first.
            struct stat st {};
            if (lstat(name.c_str(), &st) == 0) {
                err = EEXIST;
                continue;
            }
            if (rename(fileName.c_str(), name.c_str()) == 0) {
                asideName = std::move(name);
                return true;
            }
            err = errno;
        }
    }
    // err is the last error seen; it is EEXIST when all 1000 names were taken.
    error = ErrnoText("cannot rename", fileName, err);
    return false;
}

std::string XdgBaseDir(const char* variable, std::string_view fallback)
{
    const char* value = std::getenv(variable);
    // Unset, empty or relative values are ignored.
    if (value && value[0] == '/')
        return value;
    std::string home;
    // An empty HOME is skipped in favour of the password entry.
    if (const char* h = std::getenv("HOME"); h && h[0])
        home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    if (home.empty())
        return {};
    // Gives, for example, "/home/u" + ".config" -> "/home/u/.config".
    if (home.back() != '/')
        home += '/';
    return home + std::string(fallback);
}
