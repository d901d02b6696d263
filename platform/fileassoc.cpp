#include "platform/fileassoc.h"

#include "platform/atomicfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A string value of a desktop entry: backslash, line breaks and tabs written as escapes.
std::string EscapeDesktopString(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Runs program with args, its standard streams on /dev/null, and waits for it; no shell is involved.
bool RunProgram(const std::string& program, const std::vector<std::string>& args, std::string& error)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "cannot run \"" + program + "\": " + std::strerror(rc);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = "cannot wait for \"" + program + "\": " + std::strerror(errno);
            return false;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "\"" + program + "\" failed (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

void Refresh(const TFileTypeTarget& target, const char* tool, const std::string& folder, TFileTypeResult& result)
{
    std::string program = FindProgram(tool, target.ToolPath);
    if (program.empty()) {
        result.ToolsMissing.emplace_back(tool);
        return;
    }
    std::string error;
    if (RunProgram(program, {folder}, error))
        result.ToolsRun.emplace_back(tool);
    else
        result.Errors.push_back(std::move(error));
}

}  // namespace

TFileTypeTarget TFileTypeTarget::FromEnvironment()
{
    TFileTypeTarget target;
    target.DataHome = XdgBaseDir("XDG_DATA_HOME", ".local/share");
    const char* path = std::getenv("PATH");
    target.ToolPath = path ? path : "/usr/local/bin:/usr/bin:/bin";
    return target;
}

std::string MimePackageText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"" + std::string(TlmMimeType) + "\">\n";
    text += "    <comment>" + std::string(TlmTypeComment) + "</comment>\n";
    text += "    <glob pattern=\"*.tlm\"/>\n";
    text += "  </mime-type>\n"
            "</mime-info>\n";
    return text;
}

std::string QuoteDesktopExecArgument(std::string_view argument)
{
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return out;
}

std::string DesktopEntryText(std::string_view executablePath, bool noStore)
{
    std::string exec = QuoteDesktopExecArgument(executablePath);
    if (noStore)
        exec += " /nostore";
    exec += " %f";
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.5\n";
    text += "Name=" + std::string(TlmApplicationName) + "\n";
    text += "Exec=" + EscapeDesktopString(exec) + "\n";
    text += "MimeType=" + std::string(TlmMimeType) + ";\n";
    text += "Terminal=false\n"
            "NoDisplay=true\n";
    return text;
}

std::string FindProgram(std::string_view name, std::string_view searchPath)
{
    if (name.empty() || name.find('/') != std::string_view::npos)
        return {};
    while (!searchPath.empty()) {
        std::size_t colon = searchPath.find(':');
        std::string_view dir = searchPath.substr(0, colon);
        searchPath.remove_prefix(colon == std::string_view::npos ? searchPath.size() : colon + 1);
        // An empty entry would mean the working folder; a tool is never taken from there.
        if (dir.empty() || dir.front() != '/')
            continue;
        std::string candidate = std::string(dir) + "/" + std::string(name);
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

TFileTypeResult RegisterFileType(const TFileTypeTarget& target, std::string_view executablePath, bool noStore)
{
    TFileTypeResult result;
    if (target.DataHome.empty()) {
        result.Errors.emplace_back("no data folder (no home folder)");
        return result;
    }
    std::string base = target.DataHome;
    if (base.back() != '/')
        base += '/';
    std::string error;
    result.MimePackageWritten =
        WriteFileAtomically(base + std::string(MimePackageFile), MimePackageText(), 0644, 0700, error);
    if (!result.MimePackageWritten)
        result.Errors.push_back(error);
    result.DesktopEntryWritten = WriteFileAtomically(base + std::string(DesktopEntryFile),
                                                     DesktopEntryText(executablePath, noStore), 0644, 0700, error);
    if (!result.DesktopEntryWritten)
        result.Errors.push_back(error);

    if (result.MimePackageWritten)
        Refresh(target, "update-mime-database", base + "mime", result);
    if (result.DesktopEntryWritten)
        Refresh(target, "update-desktop-database", base + "applications", result);
    return result;
}

std::string CurrentExecutablePath()
{
    std::string buf(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size())
        return {};
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}
