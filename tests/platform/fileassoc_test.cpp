// The ".tlm" registration: the files it writes, the Exec quoting, and the refresh tools.
#include "platform/fileassoc.h"
#include "platform_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;

// Reads a desktop entry's "key=value" lines of its [Desktop Entry] group.
std::map<std::string, std::string> DesktopKeys(const std::string& text)
{
    // Maps key to value for the [Desktop Entry] group only. A repeated key keeps its last value.
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        // Any line that starts with '[' opens a new group. Keys after a later group header are
        // therefore ignored.
        if (!line.empty() && line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        // The split is at the first '=', so a value may itself contain '='. Lines without '=' are
        // skipped.
        std::size_t eq = line.find('=');
        if (inGroup && eq != std::string::npos)
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// The argument vector an Exec value stands for, read by the desktop entry rules independently of the
// writer: string escapes first, then quoting, then "%%"; an unquoted "%f" stays as the field code.
// Without fieldCodes "%" is read as any other character, as a reader does that looks for the program
// before it expands the field codes.
std::optional<std::vector<std::string>> ParseExec(const std::string& value, bool fieldCodes = true)
{
    // First stage: undo the general string escapes. "\s" becomes a space and "\\" a backslash. Any
    // other escape, or a trailing lone backslash, makes the whole value invalid (nullopt).
    std::string exec;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            exec += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case 's': exec += ' '; break;
        case 'n': exec += '\n'; break;
        case 't': exec += '\t'; break;
        case 'r': exec += '\r'; break;
        case '\\': exec += '\\'; break;
        default: return std::nullopt;
        }
    }
    // Second stage: split into words. Only a plain space separates words, and runs of spaces are
    // skipped.
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        // Inside quotes, a backslash may escape only a double quote, a backtick, a dollar sign or
        // a backslash.
        if (exec[i] == '"') {
            for (++i;; ++i) {
                if (i == exec.size())
                    return std::nullopt;
                char c = exec[i];
                if (c == '"')
                    break;
                if (c == '\\') {
                    if (++i == exec.size() || std::string_view("\"`$\\").find(exec[i]) == std::string_view::npos)
                        return std::nullopt;
                    c = exec[i];
                } else if (c == '`' || c == '$') {
                    return std::nullopt;  // must be escaped inside quotes
                }
                // When field codes are read, a '%' inside quotes must be doubled and yields one
                // '%'. For example, a quoted "/tmp/100%%" gives the word /tmp/100%. When they are
                // not read, each '%' is kept as it is.
                if (c == '%' && fieldCodes) {
                    if (++i == exec.size() || exec[i] != '%')
                        return std::nullopt;  // no field codes inside quotes
                }
                arg += c;
            }
            ++i;
            // A closing quote must end the word: only a space or the end of the value may follow
            // it.
            if (i < exec.size() && exec[i] != ' ')
                return std::nullopt;
        } else {
            // An unquoted word runs to the next space and is taken literally. An unquoted "%f"
            // therefore arrives as the word "%f", and "%%" stays doubled.
            std::size_t end = exec.find(' ', i);
            arg = exec.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? exec.size() : end;
            // Unquoted words may not hold these characters. '%' and '=' are not in the set.
            if (arg.find_first_of("\"'\\><~|&;$*?#()`\t\n") != std::string::npos)
                return std::nullopt;  // reserved characters need quotes
        }
        args.push_back(arg);
    }
    return args;
}

// Each test gets a fresh temporary folder FDir. Registration targets FDir/data, and the helpers
// below read the written files at their fixed paths under it.
class FileAssoc : public ::testing::Test {
protected:
    // Only the data folder and the tool search path are set; toolPath is used as-is as a
    // colon-separated search path.
    TFileTypeTarget Target(const std::string& toolPath) const
    {
        TFileTypeTarget t;
        t.DataHome = FDir / "data";
        t.ToolPath = toolPath;
        return t;
    }
    std::string Desktop() const { return ReadFileBytes(FDir / ("data/" + std::string(DesktopEntryFile))); }
    std::string Package() const { return ReadFileBytes(FDir / ("data/" + std::string(MimePackageFile))); }
    std::string Cache() const { return ReadFileBytes(FDir / ("data/" + std::string(MimeCacheFile))); }
    // A stand-in for a refresh tool that records its arguments, one a line, beside itself.
    void MakeTool(const std::string& folder, const std::string& name, int exitCode = 0) const
    {
        // The script writes "$@" to "$0.args", so a test can read back exactly which arguments
        // each tool was given. exitCode lets a test make the tool fail.
        fs::create_directories(folder);
        const std::string path = folder + "/" + name;
        WriteFileBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit " + std::to_string(exitCode) + "\n");
        // owner_all replaces all permission bits, making the script executable for the owner.
        fs::permissions(path, fs::perms::owner_all);
    }

    TTempDir FDir;
};

TEST_F(FileAssoc, WritesTheMimePackageAndTheDesktopEntry)
{
    // The tool path names a folder that does not exist, so no refresh tool is found. The false
    // argument leaves out "/nostore".
    TFileTypeResult r = RegisterFileType(Target(FDir / "nobin"), "/usr/bin/quorlin", false);
    EXPECT_TRUE(r.MimePackageWritten);
    EXPECT_TRUE(r.DesktopEntryWritten);
    EXPECT_TRUE(r.Errors.empty());

    const std::string package = Package();
    EXPECT_NE(package.find("<mime-type type=\"application/x-velmoran-tlm\">"), std::string::npos);
    EXPECT_NE(package.find("<comment>Velmoran Telemetry Log Files</comment>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.tlm\"/>"), std::string::npos);
    EXPECT_NE(package.find("<icon name=\"quorlin\"/>"), std::string::npos);

    std::map<std::string, std::string> keys = DesktopKeys(Desktop());
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Icon"], "quorlin");
    EXPECT_EQ(keys["MimeType"], "application/x-velmoran-tlm;");
    EXPECT_EQ(keys["Name"], "Velmoran Telemetry Log Viewer");
    // The program path is written in quotes, and the field code stays unquoted after it.
    EXPECT_EQ(keys["Exec"], "\"/usr/bin/quorlin\" %f");
    EXPECT_EQ(ParseExec(keys["Exec"]), (std::vector<std::string>{"/usr/bin/quorlin", "%f"}));
}

TEST_F(FileAssoc, StorageOffAddsNostoreAndEveryStartRewrites)
{
    fs::create_directories(FDir / "data/applications");
    // A stale entry is written first, to show that registration overwrites an existing file rather
    // than keeping it.
    WriteFileBytes(FDir / ("data/" + std::string(DesktopEntryFile)), "stale\n");
    ASSERT_TRUE(RegisterFileType(Target(""), "/opt/q/quorlin", true).DesktopEntryWritten);
    EXPECT_EQ(ParseExec(DesktopKeys(Desktop())["Exec"]),
              (std::vector<std::string>{"/opt/q/quorlin", "/nostore", "%f"}));
    // A second registration without storage drops "/nostore" again, so the flag is rebuilt from
    // each call and not carried over.
    ASSERT_TRUE(RegisterFileType(Target(""), "/opt/q/quorlin", false).DesktopEntryWritten);
    EXPECT_EQ(ParseExec(DesktopKeys(Desktop())["Exec"]), (std::vector<std::string>{"/opt/q/quorlin", "%f"}));
    EXPECT_EQ(Desktop().find("stale"), std::string::npos);
}

TEST_F(FileAssoc, HostileProgramPathsRoundTrip)
{
    // Paths full of characters that the Exec rules treat specially: quotes, dollar signs,
    // backticks, backslashes, '%', control characters, leading and trailing spaces, multi-byte
    // UTF-8, '=' and text that looks like escapes.
    const std::string paths[] = {
        "/opt/my app/quorlin",   "/tmp/a\"b",        "/tmp/$HOME/q",      "/tmp/back\\slash",
        "/tmp/100%",             "/tmp/%f",          "/tmp/%%u",          "/tmp/`id`",
        "/tmp/it's",             "/tmp/tab\there",   "/tmp/new\nline",    "/tmp/cr\r",
        "/tmp/semi;colon",       "/tmp/a&b|c>d<e",   "/tmp/~*?#()",       "/tmp/\\n\\s",
        "/tmp/\\\\\"\\$",        "/tmp/ lead",       "/tmp/trail ",       "/tmp/Gr\xC3\xBC\xC3\x9F" "e",
        "/tmp/a=b",              "/tmp/%\"$`\\",      "/tmp/\xF0\x9F\x9B\xA9/q", "/tmp/%s%i%c%k",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(::testing::PrintToString(path));
        // Each of these paths must draw no refusal, so the writer has to encode all of them.
        ASSERT_EQ(DesktopEntryRefusal(path), "");
        for (bool noStore : {false, true}) {
            std::string text = DesktopEntryText(path, noStore);
            EXPECT_TRUE(IsValidUtf8(text));
            std::map<std::string, std::string> keys = DesktopKeys(text);
            // The Exec value stays on its one line.
            EXPECT_EQ(keys.size(), 8u);
            std::vector<std::string> expected = {path};
            // For a path containing '%', the expected words start with ExecLauncher ahead of the
            // path, so the first word never holds a '%'.
            if (path.find('%') != std::string::npos)
                expected.insert(expected.begin(), std::string(ExecLauncher));
            if (noStore)
                expected.push_back("/nostore");
            // The field code always comes last, after the optional "/nostore".
            expected.push_back("%f");
            EXPECT_EQ(ParseExec(keys["Exec"]), expected);
        }
    }
}

// A reader that looks for the program before it takes "%%" back (GLib does) found no program at a path
// with "%" and refused the whole entry; every reader must find the same, existing program.
TEST_F(FileAssoc, ProgramPathWithPercentIsFoundByReadersThatKeepDoubledPercent)
{
    // Each Exec is parsed twice: once reducing "%%", and once keeping every '%' as it stands.
    for (const std::string path : {"/opt/100%/quorlin", "/opt/%f", "/opt/a%%b/q", "/opt/plain/quorlin"}) {
        SCOPED_TRACE(path);
        const std::string exec = DesktopKeys(DesktopEntryText(path, false))["Exec"];
        std::optional<std::vector<std::string>> expanded = ParseExec(exec, true);
        std::optional<std::vector<std::string>> raw = ParseExec(exec, false);
        ASSERT_TRUE(expanded && raw);
        // Both readings must give the same first word, and it must hold no '%'. Otherwise a reader
        // that resolves the program before reducing "%%" would look for a different file.
        EXPECT_EQ(raw->front(), expanded->front());
        EXPECT_EQ(raw->front().find('%'), std::string::npos);
        // The path is the second-to-last word in every case: before "%f", and after the launcher
        // when there is one.
        EXPECT_EQ(expanded->at(expanded->size() - 2), path);
    }
}

TEST(IsValidUtf8, TableOfCases)
{
    // The std::string built with an explicit length of 3 keeps its embedded NUL, which must count
    // as invalid as well.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"/usr/bin/quorlin", true},
        {"Gr\xC3\xBC\xC3\x9F" "e", true},              // two-byte forms
        {"\xE2\x82\xAC \xEF\xBF\xBD", true},             // three-byte forms
        {"\xF0\x9F\x9B\xA9 \xF4\x8F\xBF\xBF", true},     // four-byte forms up to U+10FFFF
        {"Gr\xFC\xDF" "e", false},                     // Latin-1
        {"\xC3\x28", false},                          // bad continuation
        {"\xC0\xAF", false},                          // overlong "/"
        {"\xC1\xBF", false},                          // overlong
        {"\xE0\x80\xAF", false},                      // overlong three-byte
        {"\xF0\x80\x80\xAF", false},                  // overlong four-byte
        {"\xED\xA0\x80", false},                      // surrogate
        {"\xF4\x90\x80\x80", false},                  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},              // five-byte form
        {"end\xE2\x82", false},                       // cut short
        {"\xBF", false},                              // lone continuation
        {std::string("a\0b", 3), false},              // NUL
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidUtf8(text), valid) << ::testing::PrintToString(text);
}

TEST_F(FileAssoc, APathADesktopEntryCannotHoldIsSkippedWithAReason)
{
    // Paths that are not valid UTF-8 are refused with a reason that names UTF-8.
    // "/opt/100%=x/quorlin" is refused over "=", although "/tmp/a=b" and "/tmp/semi;colon=1" are
    // accepted above, so '=' is refused only together with '%'.
    const std::pair<std::string, std::string> cases[] = {
        {"/opt/Gr\xFC\xDF" "e/quorlin", "UTF-8"},
        {"/opt/\xC0\xAF/quorlin", "UTF-8"},
        {"/opt/bad\xFF", "UTF-8"},
        {"/opt/cut\xE2\x82", "UTF-8"},
        {"/opt/100%=x/quorlin", "\"=\""},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(::testing::PrintToString(path));
        // Clears the data folder so that each case starts with no entry, which keeps the
        // file-existence check meaningful.
        fs::remove_all(FDir / "data");
        EXPECT_NE(DesktopEntryRefusal(path).find(reason), std::string::npos);
        // One icon size yields 2 icons: one under apps and one under mimetypes.
        TFileTypeResult r = RegisterFileType(Target(""), path, false, {{16, "png"}});
        EXPECT_FALSE(r.DesktopEntryWritten);
        EXPECT_FALSE(fs::exists(FDir / ("data/" + std::string(DesktopEntryFile))));
        // No cache link is written either, since there is no entry to link the type to. The one
        // error must carry both the reason and "not linked".
        EXPECT_FALSE(r.MimeCacheWritten);
        ASSERT_EQ(r.Errors.size(), 1u);
        EXPECT_NE(r.Errors[0].find(reason), std::string::npos) << r.Errors[0];
        EXPECT_NE(r.Errors[0].find("not linked"), std::string::npos) << r.Errors[0];
        // The type and its icon do not name the program and are still written.
        EXPECT_TRUE(r.MimePackageWritten);
        EXPECT_EQ(r.IconsWritten, 2);
    }
}

TEST_F(FileAssoc, DesktopFileValidateAcceptsTheEntry)
{
    // Searched on the real environment's tool path. When the validator is absent, the test is
    // skipped rather than failed.
    const std::string validator = FindProgram("desktop-file-validate", TFileTypeTarget::FromEnvironment().ToolPath);
    if (validator.empty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    for (const std::string path : {"/usr/bin/quorlin", "/opt/my app/100%/q", "/tmp/a\"b$`\\c", "/tmp/tab\tnew\nline",
                                   "/tmp/Gr\xC3\xBC\xC3\x9F" "e", "/tmp/semi;colon=1"}) {
        SCOPED_TRACE(::testing::PrintToString(path));
        for (bool noStore : {false, true}) {
            ASSERT_TRUE(RegisterFileType(Target(""), path, noStore).DesktopEntryWritten);
            const std::string out = FDir / "validate.txt";
            // The validator's output, including stderr, goes to a file so it can be shown on
            // failure and searched for "error".
            const std::string command = "'" + validator + "' '" + (FDir / ("data/" + std::string(DesktopEntryFile))) +
                                        "' > '" + out + "' 2>&1";
            // An exit status of 0 alone is not enough; the output must not mention an error
            // either.
            EXPECT_EQ(std::system(command.c_str()), 0) << ReadFileBytes(out);
            EXPECT_EQ(ReadFileBytes(out).find("error"), std::string::npos) << ReadFileBytes(out);
        }
    }
}

TEST_F(FileAssoc, IconsGoIntoTheUsersIconTheme)
{
    fs::create_directories(FDir / "data/icons/hicolor");
    // The theme folder's modification time is set to 1000 seconds after the epoch, so the check
    // below can see that registration touched it.
    struct utimbuf old {1000, 1000};
    ASSERT_EQ(utime((FDir / "data/icons/hicolor").c_str(), &old), 0);
    TFileTypeResult r = RegisterFileType(Target(""), "/usr/bin/quorlin", false,
                                         {{16, "sixteen"}, {48, "forty-eight"}, {0, "no size"}, {32, ""}});
    EXPECT_TRUE(r.Errors.empty());
    EXPECT_EQ(r.IconsWritten, 4);
    EXPECT_EQ(ReadFileBytes(FDir / "data/icons/hicolor/16x16/apps/quorlin.png"), "sixteen");
    EXPECT_EQ(ReadFileBytes(FDir / "data/icons/hicolor/16x16/mimetypes/application-x-velmoran-tlm.png"), "sixteen");
    EXPECT_EQ(ReadFileBytes(FDir / "data/icons/hicolor/48x48/apps/quorlin.png"), "forty-eight");
    EXPECT_EQ(ReadFileBytes(FDir / "data/icons/hicolor/48x48/mimetypes/application-x-velmoran-tlm.png"),
              "forty-eight");
    EXPECT_FALSE(fs::exists(FDir / "data/icons/hicolor/0x0"));
    EXPECT_FALSE(fs::exists(FDir / "data/icons/hicolor/32x32"));
    // The theme's folder is marked as changed.
    struct stat st {};
    ASSERT_EQ(stat((FDir / "data/icons/hicolor").c_str(), &st), 0);
    // A later modification time than the one set above shows that registration marked the theme
    // folder as changed.
    EXPECT_GT(st.st_mtime, 1000);
    // The entry and the type name the icon.
    EXPECT_EQ(DesktopKeys(Desktop())["Icon"], std::string(ProgramIconName));
    EXPECT_NE(Package().find("<icon name=\"" + std::string(ProgramIconName) + "\"/>"), std::string::npos);
}

TEST_F(FileAssoc, IconsThatCannotBeWrittenAreReported)
{
    fs::create_directories(FDir / "data/icons/hicolor/16x16");
    // A regular file sits where the 16x16 apps folder belongs, so only that one icon write fails.
    WriteFileBytes(FDir / "data/icons/hicolor/16x16/apps", "a file where the folder should be");
    TFileTypeResult r = RegisterFileType(Target(""), "/usr/bin/quorlin", false, {{16, "a"}, {24, "b"}});
    // Four icons were attempted and one failed, giving 3 and exactly one error. The desktop entry
    // is written regardless.
    EXPECT_EQ(r.IconsWritten, 3);
    ASSERT_EQ(r.Errors.size(), 1u);
    EXPECT_TRUE(r.DesktopEntryWritten);
}

// Without update-desktop-database nothing linked the type to the program: desktops read that link from
// the folder's cache, which only the tool wrote.
TEST_F(FileAssoc, WithoutUpdateDesktopDatabaseTheCacheLinksTheType)
{
    // No update-desktop-database is found in the missing folder, so registration writes the cache
    // line itself.
    TFileTypeResult r = RegisterFileType(Target(FDir / "nobin"), "/usr/bin/quorlin", false);
    EXPECT_TRUE(r.MimeCacheWritten);
    EXPECT_TRUE(r.Errors.empty());
    EXPECT_EQ(Cache(), "[MIME Cache]\napplication/x-velmoran-tlm=quorlin.desktop;\n");

    // Another start keeps one line.
    WriteFileBytes(FDir / ("data/" + std::string(MimeCacheFile)),
                   "[MIME Cache]\ntext/plain=editor.desktop;\napplication/x-velmoran-tlm=other.desktop;\n");
    r = RegisterFileType(Target(FDir / "nobin"), "/usr/bin/quorlin", false);
    EXPECT_TRUE(r.MimeCacheWritten);
    EXPECT_EQ(Cache(), "[MIME Cache]\ntext/plain=editor.desktop;\n"
                       "application/x-velmoran-tlm=other.desktop;quorlin.desktop;\n");
}

TEST_F(FileAssoc, WithUpdateDesktopDatabaseTheToolWritesTheCache)
{
    const std::string bin = FDir / "bin";
    MakeTool(bin, "update-desktop-database");
    // Only update-desktop-database exists in bin, so it is the one tool run. The cache is left to
    // it, and this script writes none.
    TFileTypeResult r = RegisterFileType(Target(bin), "/usr/bin/quorlin", false);
    EXPECT_EQ(r.ToolsRun, std::vector<std::string>{"update-desktop-database"});
    EXPECT_FALSE(r.MimeCacheWritten);
    EXPECT_FALSE(fs::exists(FDir / ("data/" + std::string(MimeCacheFile))));
}

TEST_F(FileAssoc, ACacheThatIsNoRegularFileIsLeftAlone)
{
    fs::create_directories(FDir / "data/applications");
    const std::string cache = FDir / ("data/" + std::string(MimeCacheFile));
    // The cache path is made a FIFO. Opening a FIFO for writing waits for a reader, so the
    // expectations require registration to leave it alone and report one error.
    ASSERT_EQ(mkfifo(cache.c_str(), 0600), 0);
    TFileTypeResult r = RegisterFileType(Target(""), "/usr/bin/quorlin", false);
    EXPECT_TRUE(r.DesktopEntryWritten);
    EXPECT_FALSE(r.MimeCacheWritten);
    ASSERT_EQ(r.Errors.size(), 1u);
    EXPECT_TRUE(fs::is_fifo(cache));
}

TEST(MimeCacheWithEntry, ListsTheProgramOnceAndKeepsEverythingElse)
{
    // Existing cache text goes in and new text comes out. The cases expect: repeats of this
    // program dropped after the first; its names under other types removed, together with a line
    // left empty; a missing final ';' added; CRLF turned into LF; a [MIME Cache] group appended
    // after a blank line when absent; and every other line kept verbatim.
    const std::string line = "application/x-velmoran-tlm=quorlin.desktop;";
    const std::pair<std::string, std::string> cases[] = {
        {"", "[MIME Cache]\n" + line + "\n"},
        {"[MIME Cache]\n", "[MIME Cache]\n" + line + "\n"},
        {"[MIME Cache]\ntext/plain=ed.desktop;vi.desktop;\n",
         "[MIME Cache]\ntext/plain=ed.desktop;vi.desktop;\n" + line + "\n"},
        // Already listed: unchanged.
        {"[MIME Cache]\n" + line + "\ntext/plain=ed.desktop;\n", "[MIME Cache]\n" + line + "\ntext/plain=ed.desktop;\n"},
        // Other programs for the type stay first.
        {"[MIME Cache]\napplication/x-velmoran-tlm=a.desktop;b.desktop\n",
         "[MIME Cache]\napplication/x-velmoran-tlm=a.desktop;b.desktop;quorlin.desktop;\n"},
        {"[MIME Cache]\napplication/x-velmoran-tlm=a.desktop;quorlin.desktop;b.desktop;quorlin.desktop;\n",
         "[MIME Cache]\napplication/x-velmoran-tlm=a.desktop;quorlin.desktop;b.desktop;\n"},
        // Stale lines of this program under other types are dropped; an emptied line goes.
        {"[MIME Cache]\nold/type=quorlin.desktop;\nx/y=a.desktop;quorlin.desktop;\n",
         "[MIME Cache]\nx/y=a.desktop;\n" + line + "\n"},
        // A second line for the type.
        {"[MIME Cache]\n" + line + "\napplication/x-velmoran-tlm=quorlin.desktop;z.desktop;\n",
         "[MIME Cache]\n" + line + "\napplication/x-velmoran-tlm=z.desktop;\n"},
        // Other groups, comments, blank lines and CRLF line ends.
        {"# made by hand\r\n[Other]\nquorlin.desktop=x\n\n[MIME Cache]\r\na/b=c.desktop;\r\n\n[Later]\nk=v\n",
         "# made by hand\n[Other]\nquorlin.desktop=x\n\n[MIME Cache]\na/b=c.desktop;\n" + line +
             "\n\n[Later]\nk=v\n"},
        {"[Other]\nk=v\n", "[Other]\nk=v\n\n[MIME Cache]\n" + line + "\n"},
        // Lines the cache does not name this program on are kept as they are.
        {"[MIME Cache]\nodd line\nempty/list=\n a/b = c.desktop ; \n",
         "[MIME Cache]\nodd line\nempty/list=\n a/b = c.desktop ; \n" + line + "\n"},
    };
    for (const auto& [existing, expected] : cases)
        EXPECT_EQ(MimeCacheWithEntry(existing), expected) << ::testing::PrintToString(existing);
}

TEST_F(FileAssoc, MissingToolsAreSkipped)
{
    const std::string bin = FDir / "bin";
    fs::create_directories(bin);
    // Present but not executable, so it must count as missing.
    WriteFileBytes(bin + "/update-mime-database", "#!/bin/sh\n");  // not executable
    fs::permissions(bin + "/update-mime-database", fs::perms::owner_read | fs::perms::owner_write);
    // A folder with the tool's name is not a program and must also count as missing.
    fs::create_directories(bin + "/update-desktop-database");        // a folder, not a program
    // The search path also holds an empty entry and a relative entry "relative". The expectations
    // require neither to yield a tool.
    TFileTypeResult r = RegisterFileType(Target(bin + "::relative"), "/usr/bin/quorlin", false);
    EXPECT_TRUE(r.ToolsRun.empty());
    EXPECT_EQ(r.ToolsMissing, (std::vector<std::string>{"update-mime-database", "update-desktop-database"}));
    EXPECT_TRUE(r.Errors.empty());
    // Registration still writes all three files, and the cache is written by registration itself
    // because update-desktop-database is missing.
    EXPECT_TRUE(r.MimePackageWritten && r.DesktopEntryWritten && r.MimeCacheWritten);
}

TEST_F(FileAssoc, ToolsRunWithoutAShellOnTheirFolders)
{
    // A data folder whose name a shell would act on.
    const std::string data = FDir / "data $(touch pwned) `touch pwned2`;x";
    // The search path reads missing:bin1:bin2. update-mime-database is found in bin1 first, so the
    // copy in bin2 must never run.
    const std::string bin1 = FDir / "bin1";
    const std::string bin2 = FDir / "bin2";
    MakeTool(bin1, "update-mime-database");
    MakeTool(bin2, "update-desktop-database");
    MakeTool(bin2, "update-mime-database");  // later in the path: not the one run
    // Aggregate order is DataHome, then ToolPath. The expected ToolsRun order is the MIME tool
    // first, then the desktop tool.
    TFileTypeTarget target{data, FDir / "missing" + ":" + bin1 + ":" + bin2};
    TFileTypeResult r = RegisterFileType(target, "/usr/bin/quorlin", false);
    EXPECT_EQ(r.ToolsRun, (std::vector<std::string>{"update-mime-database", "update-desktop-database"}));
    EXPECT_TRUE(r.ToolsMissing.empty());
    EXPECT_TRUE(r.Errors.empty());
    // Each tool must receive one single argument, its subfolder path verbatim. The substitutions
    // and ';' in the folder name must not have been split or run.
    EXPECT_EQ(ReadFileBytes(bin1 + "/update-mime-database.args"), data + "/mime\n");
    EXPECT_EQ(ReadFileBytes(bin2 + "/update-desktop-database.args"), data + "/applications\n");
    EXPECT_FALSE(fs::exists(bin2 + "/update-mime-database.args"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));
    // The shell commands in the folder name would create these files; they must exist neither in
    // the working folder nor in FDir.
    EXPECT_FALSE(fs::exists(FDir / "pwned"));
}

TEST_F(FileAssoc, AFailingToolIsReported)
{
    const std::string bin = FDir / "bin";
    // Exit code 3 keeps the tool out of ToolsRun and yields an error naming it.
    // update-desktop-database was never made, so it is listed as missing.
    MakeTool(bin, "update-mime-database", 3);
    TFileTypeResult r = RegisterFileType(Target(bin), "/usr/bin/quorlin", false);
    EXPECT_TRUE(r.ToolsRun.empty());
    EXPECT_EQ(r.ToolsMissing, std::vector<std::string>{"update-desktop-database"});
    ASSERT_EQ(r.Errors.size(), 1u);
    EXPECT_NE(r.Errors[0].find("update-mime-database"), std::string::npos);
}

TEST_F(FileAssoc, AnUnwritableDataFolderIsSkippedWithoutRunningTools)
{
    const std::string bin = FDir / "bin";
    MakeTool(bin, "update-mime-database");
    MakeTool(bin, "update-desktop-database");
    // The data folder's path holds a regular file, so the package and the entry both fail (2
    // errors). Neither tool is run, although both exist.
    WriteFileBytes(FDir / "data", "a file where the folder should be");
    TFileTypeResult r = RegisterFileType(Target(bin), "/usr/bin/quorlin", false);
    EXPECT_FALSE(r.MimePackageWritten);
    EXPECT_FALSE(r.DesktopEntryWritten);
    EXPECT_EQ(r.Errors.size(), 2u);
    EXPECT_TRUE(r.ToolsRun.empty());

    // An empty data folder yields exactly one error.
    TFileTypeTarget nowhere{"", bin};
    EXPECT_EQ(RegisterFileType(nowhere, "/usr/bin/quorlin", false).Errors.size(), 1u);
}

TEST_F(FileAssoc, TheTargetComesFromTheEnvironment)
{
    {
        // The first two overrides are scoped to this block, so the later part sees PATH again and
        // no XDG_DATA_HOME.
        TEnvOverride xdg("XDG_DATA_HOME", FDir / "xdg");
        TEnvOverride path("PATH", "/x/bin:/y/bin");
        TFileTypeTarget t = TFileTypeTarget::FromEnvironment();
        EXPECT_EQ(t.DataHome, FDir / "xdg");
        EXPECT_EQ(t.ToolPath, "/x/bin:/y/bin");
    }
    // With XDG_DATA_HOME unset, the data folder falls back to .local/share under HOME.
    TEnvOverride xdg("XDG_DATA_HOME", std::nullopt);
    TEnvOverride home("HOME", FDir.Path());
    EXPECT_EQ(TFileTypeTarget::FromEnvironment().DataHome, FDir / ".local/share");
}

TEST_F(FileAssoc, TheInstalledMimeDatabaseAcceptsThePackage)
{
    // The real tool path is used, but the data folder is redirected into FDir so that the user's
    // own folders are not touched.
    TFileTypeTarget target = TFileTypeTarget::FromEnvironment();
    if (FindProgram("update-mime-database", target.ToolPath).empty())
        GTEST_SKIP() << "update-mime-database is not installed";
    target.DataHome = FDir / "data";
    TFileTypeResult r = RegisterFileType(target, "/usr/bin/quorlin", false);
    // Two tools run when none is missing, otherwise only the MIME tool. Either way,
    // update-mime-database runs first.
    ASSERT_EQ(r.ToolsRun.size(), r.ToolsMissing.empty() ? 2u : 1u);
    EXPECT_EQ(r.ToolsRun.front(), "update-mime-database");
    // globs2 is written by the real tool under data/mime. It must map the type to the "*.tlm"
    // pattern.
    const std::string globs = ReadFileBytes(FDir / "data/mime/globs2");
    EXPECT_NE(globs.find("application/x-velmoran-tlm:*.tlm"), std::string::npos) << globs;
}

TEST(CurrentExecutable, IsThisTestProgram)
{
    // Must be an absolute path whose file name is the test binary, platform_tests.
    std::string path = CurrentExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(fs::path(path).filename(), "platform_tests");
}

}  // namespace
