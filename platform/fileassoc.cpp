/*
 * Registers the .tlm file type with freedesktop desktops for the current user. RegisterFileType
 * writes a shared-mime-info package, theme icons and a hidden desktop entry under the user's data
 * folder, each through WriteFileAtomically. It collects every failure into the result instead of
 * stopping at the first one. Afterwards it runs update-mime-database and update-desktop-database,
 * found on the target's search path, on the folders it wrote. When the desktop tool is not
 * installed, it amends the mimeinfo cache itself with MimeCacheWithEntry. The remaining functions
 * build and check the desktop-entry text: UTF-8 validation, Exec quoting and string escaping.
 */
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
#include <utility>

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace {

// A string value of a desktop entry: backslash, line breaks and tabs written as escapes.
std::string EscapeDesktopString(std::string_view text)
{
    // Applied to the whole Exec value after QuoteDesktopExecArgument, so a backslash is doubled
    // twice. The path a\b becomes "a\\b" and then "a\\\\b" in the file.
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
    // The strings must outlive posix_spawn. The const_cast only satisfies its char* const[]
    // signature.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 0 to 2 are reopened on /dev/null, so the tool can neither read the terminal nor
    // write into this program's output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, hence strerror(rc).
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
        // status is the raw wait status, not the exit code; on Linux an exit code of 1 shows as
        // 256.
        error = "\"" + program + "\" failed (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

// Runs tool on folder when it is installed; answers false when it is not.
bool Refresh(const TFileTypeTarget& target, const char* tool, const std::string& folder, TFileTypeResult& result)
{
    // Answers true whenever the tool exists, even if it failed, so the caller falls back only when
    // the tool is missing.
    std::string program = FindProgram(tool, target.ToolPath);
    if (program.empty()) {
        result.ToolsMissing.emplace_back(tool);
        return false;
    }
    std::string error;
    if (RunProgram(program, {folder}, error))
        result.ToolsRun.emplace_back(tool);
    else
        result.Errors.push_back(std::move(error));
    return true;
}

// The cache is read only when it is a regular file of a sane size: it is ours to amend, never to wait on.
constexpr std::size_t MaxMimeCacheSize = 16 * 1024 * 1024;

bool ReadMimeCache(const std::string& fileName, std::string& content, std::string& error)
{
    std::string why;
    // Missing counts as success with empty content, so a cache can be created from nothing.
    // NotAFile and TooLarge leave the file as it is.
    switch (ReadRegularFile(fileName, MaxMimeCacheSize, content, why)) {
    case TReadStatus::Read:
    case TReadStatus::Missing: return true;
    case TReadStatus::NotAFile:
    case TReadStatus::TooLarge:
        error = "\"" + fileName + "\" is not a regular file of a usable size; left as it is";
        return false;
    case TReadStatus::Failed: break;
    }
    error = "cannot read \"" + fileName + "\": " + why;
    return false;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // A carriage return is stripped only at the end, where a CRLF line leaves it.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string IconFile(std::string_view context, std::string_view name, int size)
{
    // For size 48 the path is IconThemeFolder/48x48/<context>/<name>.png, relative to the data
    // folder.
    const std::string dim = std::to_string(size);
    return std::string(IconThemeFolder) + "/" + dim + "x" + dim + "/" + std::string(context) + "/" + std::string(name) +
           ".png";
}

}  // namespace

TFileTypeTarget TFileTypeTarget::FromEnvironment()
{
    TFileTypeTarget target;
    target.DataHome = XdgBaseDir("XDG_DATA_HOME", ".local/share");
    const char* path = std::getenv("PATH");
    // Used only when PATH is unset.
    target.ToolPath = path ? path : "/usr/local/bin:/usr/bin:/bin";
    return target;
}

std::string MimePackageText()
{
    // One type is declared, matched by the *.tlm glob and shown with the program's icon.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"" + std::string(TlmMimeType) + "\">\n";
    text += "    <comment>" + std::string(TlmTypeComment) + "</comment>\n";
    text += "    <icon name=\"" + std::string(ProgramIconName) + "\"/>\n";
    text += "    <glob pattern=\"*.tlm\"/>\n";
    text += "  </mime-type>\n"
            "</mime-info>\n";
    return text;
}

std::string QuoteDesktopExecArgument(std::string_view argument)
{
    std::string out = "\"";
    for (char c : argument) {
        // Inside double quotes, these four characters need a backslash. '%' is doubled instead, so
        // "/opt/50%" yields "/opt/50%%" and is not read as a field code.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return out;
}

// Rejects NUL bytes, truncated sequences, overlong forms, surrogates and values above U+10FFFF.
// Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF fall to the final else. For example, E0 80 80 fails on
// its second byte being below A0.
bool IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b == 0)
            return false;
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;  // overlong
            else if (b == 0xED)
                high = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;  // overlong
            else if (b == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            return false;
        }
        // The length test comes first, so p[i + 1] is never read past the end.
        if (n - i < length || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += length;
    }
    return true;
}

std::string DesktopEntryRefusal(std::string_view executablePath)
{
    // An empty answer means the path can be written into a desktop entry.
    if (!IsValidUtf8(executablePath))
        return "the program's path is not valid UTF-8, which a desktop entry cannot hold";
    if (executablePath.find('%') != std::string_view::npos && executablePath.find('=') != std::string_view::npos)
        return "the program's path holds both \"%\" and \"=\", which a desktop entry cannot name reliably";
    return {};
}

std::string DesktopExecLine(std::string_view executablePath, bool noStore)
{
    std::string exec;
    // A path holding '%' is preceded by ExecLauncher and a space.
    if (executablePath.find('%') != std::string_view::npos)
        exec = std::string(ExecLauncher) + " ";
    exec += QuoteDesktopExecArgument(executablePath);
    if (noStore)
        exec += " /nostore";
    // For "/usr/bin/x" with noStore the line is "/usr/bin/x" in quotes, then /nostore %f; %f is
    // replaced by the one file being opened.
    exec += " %f";
    return exec;
}

std::string DesktopEntryText(std::string_view executablePath, bool noStore)
{
    const std::string exec = DesktopExecLine(executablePath, noStore);
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Version=1.0\n";
    text += "Name=" + std::string(TlmApplicationName) + "\n";
    text += "Exec=" + EscapeDesktopString(exec) + "\n";
    text += "Icon=" + std::string(ProgramIconName) + "\n";
    text += "MimeType=" + std::string(TlmMimeType) + ";\n";
    // NoDisplay keeps the entry out of menus; it serves only for opening files.
    text += "Terminal=false\n"
            "NoDisplay=true\n";
    return text;
}

std::string MimeCacheWithEntry(std::string_view existing)
{
    constexpr std::string_view group = "[MIME Cache]";
    std::vector<std::string> lines;
    // Splits on '\n' and drops a trailing '\r'. A final newline adds no empty line, so "a\nb\n"
    // gives two lines.
    while (!existing.empty()) {
        const std::size_t eol = existing.find('\n');
        std::string_view line = existing.substr(0, eol);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        existing.remove_prefix(eol == std::string_view::npos ? existing.size() : eol + 1);
    }

    std::vector<std::string> out;
    bool inGroup = false, sawGroup = false, listed = false;
    // Runs at each new group header and at the end. If the group had no line for the type, it
    // inserts one above the group's trailing blank lines, so the blank line before the next header
    // stays in place.
    auto closeGroup = [&] {
        if (inGroup && !listed) {
            // Before the blank lines that end the group.
            std::size_t at = out.size();
            while (at > 0 && Trim(out[at - 1]).empty())
                --at;
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at),
                       std::string(TlmMimeType) + "=" + std::string(DesktopEntryId) + ";");
            listed = true;
        }
        inGroup = false;
    };
    for (std::string& line : lines) {
        const std::string_view trimmed = Trim(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            closeGroup();
            inGroup = trimmed == group;
            sawGroup = sawGroup || inGroup;
            out.push_back(std::move(line));
            continue;
        }
        const std::size_t eq = line.find('=');
        // Lines outside the group, lines without '=' and comments are copied as they are. A blank
        // line has no '=', so front() is only reached on a non-empty trimmed line.
        if (!inGroup || eq == std::string::npos || trimmed.front() == '#') {
            out.push_back(std::move(line));
            continue;
        }
        const std::string_view key = Trim(std::string_view(line).substr(0, eq));
        std::string_view value = Trim(std::string_view(line).substr(eq + 1));
        // The first line of the type lists this program once; it leaves every other line.
        const bool ours = key == TlmMimeType && !listed;
        std::string ids;
        bool found = false, dropped = false;
        while (!value.empty()) {
            const std::size_t semi = value.find(';');
            const std::string_view id = Trim(value.substr(0, semi));
            value.remove_prefix(semi == std::string_view::npos ? value.size() : semi + 1);
            if (id.empty())
                continue;
            // The program's id is kept once, on the type's first line only. It is removed from
            // every other line, including lines for other types and later lines of this type.
            if (id == DesktopEntryId) {
                if (!ours || found) {
                    dropped = true;
                    continue;
                }
                found = true;
            }
            ids += std::string(id) + ";";
        }
        if (ours) {
            // Appended last, so ids already listed keep their places ahead of it.
            if (!found)
                ids += std::string(DesktopEntryId) + ";";
            listed = true;
        }
        // Untouched lines keep their original spacing; rewritten lines take the form key=id;id;. A
        // line whose only id was this program's is left out altogether.
        if (!ours && !dropped)
            out.push_back(std::move(line));
        else if (!ids.empty())
            out.push_back(std::string(key) + "=" + ids);
    }
    closeGroup();
    // Without the group, one is appended after a blank line. Empty input yields just the header
    // and the type's line.
    if (!sawGroup) {
        if (!out.empty() && !Trim(out.back()).empty())
            out.emplace_back();
        out.emplace_back(group);
        out.push_back(std::string(TlmMimeType) + "=" + std::string(DesktopEntryId) + ";");
    }
    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    return text;
}

std::string ProgramIconFile(int size)
{
    return IconFile("apps", ProgramIconName, size);
}

std::string TlmTypeIconFile(int size)
{
    return IconFile("mimetypes", TlmTypeIconName, size);
}

std::string FindProgram(std::string_view name, std::string_view searchPath)
{
    // Only bare names are searched, and relative or empty entries of the search path are skipped.
    // A candidate must be a regular file executable by the real user, the ids access checks.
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

TFileTypeResult RegisterFileType(const TFileTypeTarget& target, std::string_view executablePath, bool noStore,
                                 const std::vector<TFileTypeIcon>& icons)
{
    TFileTypeResult result;
    // With no data folder nothing is written and nothing is run.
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

    for (const TFileTypeIcon& icon : icons) {
        // Icons without a size or data are skipped. Each other icon writes two files, so
        // IconsWritten grows by up to two per icon.
        if (icon.Size <= 0 || icon.Png.empty())
            continue;
        for (const std::string& file : {ProgramIconFile(icon.Size), TlmTypeIconFile(icon.Size)}) {
            if (WriteFileAtomically(base + file, icon.Png, 0644, 0700, error))
                ++result.IconsWritten;
            else
                result.Errors.push_back(error);
        }
    }
    // A changed time on the theme's folder tells running desktops to look at the theme again.
    if (result.IconsWritten > 0)
        utimensat(AT_FDCWD, (base + std::string(IconThemeFolder)).c_str(), nullptr, 0);

    // A refused path means no desktop entry is written, so DesktopEntryWritten stays false and the
    // applications steps below are skipped.
    if (std::string refusal = DesktopEntryRefusal(executablePath); !refusal.empty()) {
        result.Errors.push_back(refusal + "; \".tlm\" files are not linked to this program");
    } else {
        result.DesktopEntryWritten = WriteFileAtomically(base + std::string(DesktopEntryFile),
                                                         DesktopEntryText(executablePath, noStore), 0644, 0700, error);
        if (!result.DesktopEntryWritten)
            result.Errors.push_back(error);
    }

    // Each tool runs only on a folder whose file was just written.
    if (result.MimePackageWritten)
        Refresh(target, "update-mime-database", base + "mime", result);
    // Refresh answers false only when the tool is not installed. If it ran and failed, its error
    // is recorded and the cache is left alone.
    if (result.DesktopEntryWritten && !Refresh(target, "update-desktop-database", base + "applications", result)) {
        // Desktops find the programs for a type through this cache, which the missing tool would write.
        const std::string cache = base + std::string(MimeCacheFile);
        std::string existing;
        if (!ReadMimeCache(cache, existing, error))
            result.Errors.push_back(error);
        else if (WriteFileAtomically(cache, MimeCacheWithEntry(existing), 0644, 0700, error))
            result.MimeCacheWritten = true;
        else
            result.Errors.push_back(error);
    }
    return result;
}

std::string CurrentExecutablePath()
{
    std::string buf(4096, '\0');
    // readlink adds no terminating NUL. A result that fills the buffer may be cut short, so it
    // yields empty, as any failure does.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size())
        return {};
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}
