#include "platform/atomicfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ErrnoText(std::string_view what, const std::string& name, int err)
{
    return std::string(what) + " \"" + name + "\": " + std::strerror(err);
}

// Creates dir and its missing parents; an existing folder is fine.
bool MakeDirs(const std::string& dir, mode_t mode, std::string& error)
{
    if (dir.empty())
        return true;
    for (std::size_t pos = 1;; ++pos) {
        pos = dir.find('/', pos);
        std::string part = dir.substr(0, pos);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
            error = ErrnoText("cannot create folder", part, errno);
            return false;
        }
        if (pos == std::string::npos)
            break;
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "not a folder: \"" + dir + "\"";
        return false;
    }
    return true;
}

bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        ssize_t n = write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& fileName, std::string_view content, mode_t fileMode, mode_t dirMode,
                         std::string& error)
{
    std::size_t slash = fileName.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : fileName.substr(0, slash == 0 ? 1 : slash);
    if (!MakeDirs(dir, dirMode, error))
        return false;

    std::string tempName = fileName + ".XXXXXX";
    std::vector<char> templ(tempName.begin(), tempName.end());
    templ.push_back('\0');
    int fd = mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot create a temporary file beside", fileName, errno);
        return false;
    }
    tempName = templ.data();
    int err = 0;
    const char* step = nullptr;
    if (fchmod(fd, fileMode) != 0) {
        err = errno;
        step = "cannot set the mode of";
    } else if (!WriteAll(fd, content)) {
        err = errno;
        step = "cannot write";
    } else if (fsync(fd) != 0) {
        err = errno;
        step = "cannot flush";
    }
    if (close(fd) != 0 && !step) {
        err = errno;
        step = "cannot close";
    }
    const std::string* subject = &tempName;
    if (!step && rename(tempName.c_str(), fileName.c_str()) != 0) {
        err = errno;
        step = "cannot replace";
        subject = &fileName;
    }
    if (step) {
        unlink(tempName.c_str());
        error = ErrnoText(step, *subject, err);
        return false;
    }
    // Make the rename itself durable.
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

bool ReadWholeFile(const std::string& fileName, std::string& content, std::string& error)
{
    content.clear();
    error.clear();
    int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            error = ErrnoText("cannot open", fileName, errno);
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = ErrnoText("cannot read", fileName, errno);
            close(fd);
            content.clear();
            return false;
        }
        if (n == 0)
            break;
        content.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

std::string XdgBaseDir(const char* variable, std::string_view fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0])
        home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    if (home.empty())
        return {};
    if (home.back() != '/')
        home += '/';
    return home + std::string(fallback);
}
