// The ".tlm" file-type registration of this platform: a shared-mime-info package that names the type,
// a desktop entry that opens such files with this program and the program's icon in the user's icon
// theme, all in the user's data folder, written at every start. The user's MIME and desktop databases
// are refreshed when their tools are installed; without update-desktop-database the desktop folder's
// type-to-program cache gets this program's line from us.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view TlmMimeType = "application/x-velmoran-tlm";
inline constexpr std::string_view TlmTypeComment = "Velmoran Telemetry Log Files";
inline constexpr std::string_view TlmApplicationName = "Velmoran Telemetry Log Viewer";
// File names below the data folder.
inline constexpr std::string_view MimePackageFile = "mime/packages/quorlin.xml";
inline constexpr std::string_view DesktopEntryFile = "applications/quorlin.desktop";
inline constexpr std::string_view DesktopEntryId = "quorlin.desktop";
inline constexpr std::string_view MimeCacheFile = "applications/mimeinfo.cache";
// The icon theme every desktop falls back to; the icon's name in it, for the program and for the type.
inline constexpr std::string_view IconThemeFolder = "icons/hicolor";
inline constexpr std::string_view ProgramIconName = "quorlin";
inline constexpr std::string_view TlmTypeIconName = "application-x-velmoran-tlm";
// Runs a program named by a path that holds "%": such an Exec argument must be written "%%", which not
// every reader of desktop entries takes back before it looks for the program.
inline constexpr std::string_view ExecLauncher = "/usr/bin/env";

// The program's icon at one size of the icon theme, as PNG data.
struct TFileTypeIcon {
    int Size = 0;  // width and height in pixels
    std::string Png;
};

struct TFileTypeTarget {
    std::string DataHome;  // the folder that holds mime/ and applications/; empty: nowhere to write
    std::string ToolPath;  // ":"-separated folders searched for the refresh tools, as PATH is

    // $XDG_DATA_HOME (fallback $HOME/.local/share) and $PATH.
    static TFileTypeTarget FromEnvironment();
};

struct TFileTypeResult {
    bool MimePackageWritten = false;
    bool DesktopEntryWritten = false;
    bool MimeCacheWritten = false;  // our line put into the cache because update-desktop-database is missing
    int IconsWritten = 0;           // icon files written (each size twice: program and type)
    std::vector<std::string> ToolsRun;      // refresh tools that ran and succeeded
    std::vector<std::string> ToolsMissing;  // refresh tools not installed, skipped
    std::vector<std::string> Errors;        // files not written, tools that failed, a path no entry can name
};

std::string MimePackageText();
// One Exec argument in double quotes, with the characters the desktop entry rules reserve inside
// quotes escaped and "%" doubled. The result is Exec syntax; DesktopEntryText adds the string-value
// escapes of the file on top.
std::string QuoteDesktopExecArgument(std::string_view argument);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no NUL.
bool IsValidUtf8(std::string_view text);
// Why a desktop entry cannot name executablePath; empty when it can. A desktop entry is UTF-8 text, and
// a path with "%" goes through ExecLauncher, which would take a path that also holds "=" for a setting.
std::string DesktopEntryRefusal(std::string_view executablePath);
// The Exec value (before the file's string escapes): the quoted program path, through ExecLauncher when
// the path holds "%", then "/nostore" when storage is off, then "%f". Only for a path DesktopEntryRefusal
// accepts.
std::string DesktopExecLine(std::string_view executablePath, bool noStore);
// The desktop entry for a path DesktopEntryRefusal accepts.
std::string DesktopEntryText(std::string_view executablePath, bool noStore);
// The desktop folder's type-to-program cache (existing: its current text, empty when there is none)
// with this program listed for the ".tlm" type and nowhere else; every other line is kept.
std::string MimeCacheWithEntry(std::string_view existing);

// Below the data folder: the program's icon and the type's icon at one size.
std::string ProgramIconFile(int size);
std::string TlmTypeIconFile(int size);

// The full name of an executable file called name in one of searchPath's folders; empty when none.
std::string FindProgram(std::string_view name, std::string_view searchPath);

// Writes the files (replacing what is there) and refreshes the databases. A file that cannot be written
// is skipped, and so is the desktop entry for a path it cannot name; each failure is listed in the result,
// nothing is thrown. A missing tool is skipped without an error.
TFileTypeResult RegisterFileType(const TFileTypeTarget& target, std::string_view executablePath, bool noStore,
                                 const std::vector<TFileTypeIcon>& icons = {});

// The running program's full path (from /proc/self/exe); empty when it cannot be found.
std::string CurrentExecutablePath();
