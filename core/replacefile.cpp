/*
 * Replaces a file's content so that the target is always either the old file or the complete new
 * one. Open checks the destination, chooses the mode, clears stale temporary files and opens a
 * temporary file in the destination's folder. Write appends to that file, and Commit flushes it
 * and gives it the destination's name. The temporary file is an O_TMPFILE file linked in through
 * /proc when both are available, and otherwise a named file created with O_EXCL. FFd and FTempName
 * record what exists so far; every failure path and the destructor go through Abandon, which
 * closes and unlinks them.
 */
#include "core/replacefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links followed before a chain counts as a loop, as the kernel does.
constexpr int MaxLinkHops = 40;
// Must stay equal to the length check in TempNamePid, or stale files would no longer be
// recognised.
constexpr int TempNameChars = 6;
// Named temporary files not modified for more than this many seconds are removed even when their
// writer may still run.
constexpr time_t StaleSeconds = 3600;

std::string SysError(const char* what, const std::string& name, int err)
{
    return std::string(what) + " \"" + name + "\": " + std::strerror(err);
}

std::string TempName(const std::string& folder)
{
    static constexpr char Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded once per thread, so names from different threads do not follow the same sequence.
    thread_local std::mt19937 random{std::random_device{}()};
    // sizeof counts the terminating null, so the range 0..61 covers exactly the 62 letters and
    // digits.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof Chars) - 2);
    std::string name = folder;
    // FolderOf never returns an empty string, so back() is always valid here.
    if (name.back() != '/')
        name += '/';
    name += TempFilePrefix;
    name += std::to_string(::getpid());
    name += '-';
    for (int i = 0; i < TempNameChars; ++i)
        name += Chars[pick(random)];
    name += TempFileSuffix;
    return name;
}

// The process id in a temporary file name of ours; std::nullopt for any other name.
std::optional<pid_t> TempNamePid(std::string_view name)
{
    // The name must be longer than prefix plus suffix, so at least one character lies between
    // them.
    if (name.size() <= TempFilePrefix.size() + TempFileSuffix.size() || !name.starts_with(TempFilePrefix) ||
        !name.ends_with(TempFileSuffix))
        return std::nullopt;
    name.remove_prefix(TempFilePrefix.size());
    name.remove_suffix(TempFileSuffix.size());
    std::size_t dash = name.find('-');
    // For example, ".quorlin-1234-aB3xY9.tmp" gives 1234. At most nine pid digits are accepted, so
    // the decimal value cannot overflow pid_t.
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() - dash - 1 != TempNameChars)
        return std::nullopt;
    pid_t pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (char c : name.substr(dash + 1)) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum)
            return std::nullopt;
    }
    return pid;
}

// Errors are ignored: a folder that cannot be opened or synced is left as it is.
void SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

std::string FdPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

// "a/b" gives "a", "/x" gives "/" and "x" gives ".".
std::string FolderOf(const std::string& name)
{
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : name.substr(0, slash);
}

std::optional<std::string> ResolveSymlinks(const std::string& name, std::string& error)
{
    std::string current = name;
    // Follows at most MaxLinkHops links and makes one more lstat on the last path.
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat st{};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;  // the end of the chain, existing or not
        // One byte more than lstat reports, so a link that grew meanwhile shows up as a full
        // buffer; 255 is used when no size is reported.
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            error = SysError("Cannot follow link", current, n < 0 ? errno : ENAMETOOLONG);
            return std::nullopt;
        }
        link.resize(static_cast<std::size_t>(n));
        // A relative link is taken from the folder the link is in; the path is left for the kernel to
        // resolve, so ".." after a linked folder means what it means to the kernel.
        if (!link.empty() && link.front() != '/')
            link = FolderOf(current) + "/" + link;
        current = std::move(link);
    }
    error = SysError("Cannot follow link", name, ELOOP);
    return std::nullopt;
}

TReplacingFile::~TReplacingFile()
{
    Abandon();
}

// Closes and unlinks only what is still held, so it can run any number of times.
void TReplacingFile::Abandon()
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTempName.empty()) {
        ::unlink(FTempName.c_str());
        FTempName.clear();
    }
}

bool TReplacingFile::Open(const std::string& target, const TReplaceOptions& options, std::string& error)
{
    // Drops any earlier unfinished write, so one object can be reused.
    Abandon();
    FTarget = target;
    FDestination = target;
    if (options.WriteThroughSymlink) {
        std::optional<std::string> end = ResolveSymlinks(target, error);
        if (!end)
            return false;
        FDestination = std::move(*end);
    }
    FFolder = FolderOf(FDestination);

    std::optional<mode_t> mode = options.Mode;
    struct stat st{};
    // Uses lstat so that a link at the destination is judged itself, not by the file it leads to.
    if (::lstat(FDestination.c_str(), &st) == 0) {
        // Only a file (or a link, which is replaced, not followed) gives way to the new one: a folder,
        // a device or a pipe is never swapped for a file.
        struct stat end{};
        if (S_ISLNK(st.st_mode)) {
            // The link is replaced; it passes on the permissions of the file it leads to.
            if (!mode && ::stat(FDestination.c_str(), &end) == 0 && S_ISREG(end.st_mode))
                mode = end.st_mode & 07777;
        } else if (S_ISREG(st.st_mode)) {
            if (!mode)
                mode = st.st_mode & 07777;
        } else {
            error = "Cannot replace file \"" + target + "\": not a regular file";
            return false;
        }
    }
    // When neither an explicit mode nor an existing file gives one, NewFileMode is used; when that
    // is empty too, mode stays empty and open's 0666 less the umask applies.
    if (!mode)
        mode = options.NewFileMode;
    RemoveStaleTempFiles(FFolder);

    FUnnamed = false;
    if (options.AllowUnnamedTemp) {
        FFd = ::open(FFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // The unnamed file gets its name through /proc at the end; without /proc it could not.
        struct stat proc{};
        // O_TMPFILE is tried only when AllowUnnamedTemp is set; when it fails or /proc is not
        // reachable, the named file below is used instead.
        if (FFd >= 0 && ::stat(FdPath(FFd).c_str(), &proc) == 0) {
            FUnnamed = true;
        } else if (FFd >= 0) {
            ::close(FFd);
            FFd = -1;
        }
    }
    if (!FUnnamed) {
        int err = 0;
        // Retries with a new random name only while the name is taken (EEXIST); any other error
        // ends the loop.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = TempName(FFolder);
            FFd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            // errno is saved at once, before later calls can overwrite it.
            err = errno;
            if (FFd >= 0) {
                FTempName = std::move(name);
                break;
            }
            if (err != EEXIST)
                break;
        }
        if (FFd < 0) {
            error = SysError("Cannot create file", target, err);
            return false;
        }
    }
    // fchmod sets the exact mode, regardless of the umask that open applied.
    if (mode && ::fchmod(FFd, *mode) != 0) {
        error = SysError("Cannot create file", target, errno);
        Abandon();
        return false;
    }
    return true;
}

// Loops because write may store only part of the buffer. After an error FFd is -1, so a later
// Commit fails with EBADF.
bool TReplacingFile::Write(const void* data, std::size_t size, std::string& error)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t done = ::write(FFd, p, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            error = SysError("Cannot write file", FTarget, errno);
            Abandon();
            return false;
        }
        p += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

int TReplacingFile::LinkUnnamed(const std::string& name) const
{
    const std::string source = FdPath(FFd);
    // AT_SYMLINK_FOLLOW makes linkat link the open file behind the /proc entry, not the entry
    // itself.
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

bool TReplacingFile::Commit(std::string& error)
{
    if (FFd < 0) {
        error = SysError("Cannot write file", FTarget, EBADF);
        return false;
    }
    // The content is flushed before it gets any name, so the destination never refers to unflushed
    // data.
    if (::fsync(FFd) != 0) {
        error = SysError("Cannot write file", FTarget, errno);
        Abandon();
        return false;
    }
    if (FUnnamed) {
        // Straight to the destination when there is none yet; else under a temporary name that the
        // rename below takes away again.
        int err = LinkUnnamed(FDestination);
        // EEXIST means the destination exists; the file is then linked under a fresh temporary
        // name and renamed over the destination below.
        if (err == EEXIST) {
            for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
                std::string name = TempName(FFolder);
                err = LinkUnnamed(name);
                if (err == 0)
                    FTempName = std::move(name);
            }
        }
        if (err != 0) {
            error = SysError("Cannot replace file", FTarget, err);
            Abandon();
            return false;
        }
        ::close(FFd);
        FFd = -1;
    } else {
        // FFd is cleared before close, so the Abandon on error does not close the descriptor a
        // second time.
        int fd = FFd;
        FFd = -1;
        if (::close(fd) != 0) {
            error = SysError("Cannot write file", FTarget, errno);
            Abandon();
            return false;
        }
    }
    if (!FTempName.empty()) {
        // rename puts the new file in place of the destination in one step; on failure Abandon
        // unlinks the temporary name.
        if (::rename(FTempName.c_str(), FDestination.c_str()) != 0) {
            error = SysError("Cannot replace file", FTarget, errno);
            Abandon();
            return false;
        }
        FTempName.clear();
    }
    // Make the new name durable too; a folder that cannot be synced changes nothing for the caller.
    SyncFolder(FFolder);
    return true;
}

bool ReplaceFileContent(const std::string& target, std::string_view content, const TReplaceOptions& options,
                        std::string& error)
{
    TReplacingFile file;
    // Stops at the first failing call; the destructor of file then abandons the unfinished write.
    return file.Open(target, options, error) && file.Write(content.data(), content.size(), error) &&
           file.Commit(error);
}

std::size_t RemoveStaleTempFiles(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        std::optional<pid_t> pid = TempNamePid(entry->d_name);
        if (!pid)
            continue;
        struct stat st{};
        // Only regular files owned by the effective user are removed; a link with our name is
        // judged itself.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        // Signal 0 only checks for the process. ESRCH means it is gone; any other error, such as
        // EPERM, counts as still running.
        bool writerGone = *pid > 0 && ::kill(*pid, 0) != 0 && errno == ESRCH;
        bool old = now - st.st_mtime > StaleSeconds;
        if ((writerGone || old) && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}
