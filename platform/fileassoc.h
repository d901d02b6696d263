// The ".tlm" file-type registration of this platform: a shared-mime-info package that names the type
// and a desktop entry that opens such files with this program, both in the user's data folder, written
// at every start; the user's MIME and desktop databases are refreshed when their tools are installed.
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

struct TFileTypeTarget {
    std::string DataHome;  // the folder that holds mime/ and applications/; empty: nowhere to write
    std::string ToolPath;  // ":"-separated folders searched for the refresh tools, as PATH is

    // $XDG_DATA_HOME (fallback $HOME/.local/share) and $PATH.
    static TFileTypeTarget FromEnvironment();
};

struct TFileTypeResult {
    bool MimePackageWritten = false;
    bool DesktopEntryWritten = false;
    std::vector<std::string> ToolsRun;      // refresh tools that ran and succeeded
    std::vector<std::string> ToolsMissing;  // refresh tools not installed, skipped
    std::vector<std::string> Errors;        // files that could not be written, tools that failed
};

std::string MimePackageText();
// One Exec argument in double quotes, with the characters the desktop entry rules reserve inside
// quotes escaped and "%" doubled. The result is Exec syntax; DesktopEntryText adds the string-value
// escapes of the file on top.
std::string QuoteDesktopExecArgument(std::string_view argument);
// The desktop entry: Exec is the quoted program path, "/nostore" when storage is off, then "%f".
std::string DesktopEntryText(std::string_view executablePath, bool noStore);

// The full name of an executable file called name in one of searchPath's folders; empty when none.
std::string FindProgram(std::string_view name, std::string_view searchPath);

// Writes both files (replacing what is there) and refreshes the databases. A file that cannot be written
// is skipped; each failure is listed in the result, nothing is thrown.
TFileTypeResult RegisterFileType(const TFileTypeTarget& target, std::string_view executablePath, bool noStore);

// The running program's full path (from /proc/self/exe); empty when it cannot be found.
std::string CurrentExecutablePath();
