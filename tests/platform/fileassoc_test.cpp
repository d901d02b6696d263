// The ".tlm" registration: the files it writes, the Exec quoting, and the refresh tools.
#include "platform/fileassoc.h"
#include "platform_testutil.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Reads a desktop entry's "key=value" lines of its [Desktop Entry] group.
std::map<std::string, std::string> DesktopKeys(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        std::size_t eq = line.find('=');
        if (inGroup && eq != std::string::npos)
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// The argument vector an Exec value stands for, read by the desktop entry rules independently of the
// writer: string escapes first, then quoting, then "%%"; an unquoted "%f" stays as the field code.
std::optional<std::vector<std::string>> ParseExec(const std::string& value)
{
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
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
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
                if (c == '%') {
                    if (++i == exec.size() || exec[i] != '%')
                        return std::nullopt;  // no field codes inside quotes
                }
                arg += c;
            }
            ++i;
            if (i < exec.size() && exec[i] != ' ')
                return std::nullopt;
        } else {
            std::size_t end = exec.find(' ', i);
            arg = exec.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? exec.size() : end;
            if (arg.find_first_of("\"'\\><~|&;$*?#()`\t\n") != std::string::npos)
                return std::nullopt;  // reserved characters need quotes
        }
        args.push_back(arg);
    }
    return args;
}

class FileAssoc : public ::testing::Test {
protected:
    TFileTypeTarget Target(const std::string& toolPath) const
    {
        TFileTypeTarget t;
        t.DataHome = FDir / "data";
        t.ToolPath = toolPath;
        return t;
    }
    std::string Desktop() const { return ReadFileBytes(FDir / ("data/" + std::string(DesktopEntryFile))); }
    std::string Package() const { return ReadFileBytes(FDir / ("data/" + std::string(MimePackageFile))); }
    // A stand-in for a refresh tool that records its arguments, one a line, beside itself.
    void MakeTool(const std::string& folder, const std::string& name, int exitCode = 0) const
    {
        fs::create_directories(folder);
        const std::string path = folder + "/" + name;
        WriteFileBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit " + std::to_string(exitCode) + "\n");
        fs::permissions(path, fs::perms::owner_all);
    }

    TTempDir FDir;
};

TEST_F(FileAssoc, WritesTheMimePackageAndTheDesktopEntry)
{
    TFileTypeResult r = RegisterFileType(Target(FDir / "nobin"), "/usr/bin/quorlin", false);
    EXPECT_TRUE(r.MimePackageWritten);
    EXPECT_TRUE(r.DesktopEntryWritten);
    EXPECT_TRUE(r.Errors.empty());

    const std::string package = Package();
    EXPECT_NE(package.find("<mime-type type=\"application/x-velmoran-tlm\">"), std::string::npos);
    EXPECT_NE(package.find("<comment>Velmoran Telemetry Log Files</comment>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.tlm\"/>"), std::string::npos);

    std::map<std::string, std::string> keys = DesktopKeys(Desktop());
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["MimeType"], "application/x-velmoran-tlm;");
    EXPECT_EQ(keys["Name"], "Velmoran Telemetry Log Viewer");
    EXPECT_EQ(keys["Exec"], "\"/usr/bin/quorlin\" %f");
    EXPECT_EQ(ParseExec(keys["Exec"]), (std::vector<std::string>{"/usr/bin/quorlin", "%f"}));
}

TEST_F(FileAssoc, StorageOffAddsNostoreAndEveryStartRewrites)
{
    fs::create_directories(FDir / "data/applications");
    WriteFileBytes(FDir / ("data/" + std::string(DesktopEntryFile)), "stale\n");
    ASSERT_TRUE(RegisterFileType(Target(""), "/opt/q/quorlin", true).DesktopEntryWritten);
    EXPECT_EQ(ParseExec(DesktopKeys(Desktop())["Exec"]),
              (std::vector<std::string>{"/opt/q/quorlin", "/nostore", "%f"}));
    ASSERT_TRUE(RegisterFileType(Target(""), "/opt/q/quorlin", false).DesktopEntryWritten);
    EXPECT_EQ(ParseExec(DesktopKeys(Desktop())["Exec"]), (std::vector<std::string>{"/opt/q/quorlin", "%f"}));
    EXPECT_EQ(Desktop().find("stale"), std::string::npos);
}

TEST_F(FileAssoc, HostileProgramPathsRoundTrip)
{
    const std::string paths[] = {
        "/opt/my app/quorlin",   "/tmp/a\"b",        "/tmp/$HOME/q",      "/tmp/back\\slash",
        "/tmp/100%",             "/tmp/%f",          "/tmp/%%u",          "/tmp/`id`",
        "/tmp/it's",             "/tmp/tab\there",   "/tmp/new\nline",    "/tmp/cr\r",
        "/tmp/semi;colon",       "/tmp/a&b|c>d<e",   "/tmp/~*?#()",       "/tmp/\\n\\s",
        "/tmp/\\\\\"\\$",        "/tmp/ lead",       "/tmp/trail ",       "/tmp/Gr\xC3\xBC\xC3\x9F" "e",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(::testing::PrintToString(path));
        for (bool noStore : {false, true}) {
            std::string text = DesktopEntryText(path, noStore);
            std::map<std::string, std::string> keys = DesktopKeys(text);
            // The Exec value stays on its one line.
            EXPECT_EQ(keys.size(), 7u);
            std::vector<std::string> expected = {path};
            if (noStore)
                expected.push_back("/nostore");
            expected.push_back("%f");
            EXPECT_EQ(ParseExec(keys["Exec"]), expected);
        }
    }
}

TEST_F(FileAssoc, MissingToolsAreSkipped)
{
    const std::string bin = FDir / "bin";
    fs::create_directories(bin);
    WriteFileBytes(bin + "/update-mime-database", "#!/bin/sh\n");  // not executable
    fs::permissions(bin + "/update-mime-database", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(bin + "/update-desktop-database");        // a folder, not a program
    TFileTypeResult r = RegisterFileType(Target(bin + "::relative"), "/usr/bin/quorlin", false);
    EXPECT_TRUE(r.ToolsRun.empty());
    EXPECT_EQ(r.ToolsMissing, (std::vector<std::string>{"update-mime-database", "update-desktop-database"}));
    EXPECT_TRUE(r.Errors.empty());
    EXPECT_TRUE(r.MimePackageWritten && r.DesktopEntryWritten);
}

TEST_F(FileAssoc, ToolsRunWithoutAShellOnTheirFolders)
{
    // A data folder whose name a shell would act on.
    const std::string data = FDir / "data $(touch pwned) `touch pwned2`;x";
    const std::string bin1 = FDir / "bin1";
    const std::string bin2 = FDir / "bin2";
    MakeTool(bin1, "update-mime-database");
    MakeTool(bin2, "update-desktop-database");
    MakeTool(bin2, "update-mime-database");  // later in the path: not the one run
    TFileTypeTarget target{data, FDir / "missing" + ":" + bin1 + ":" + bin2};
    TFileTypeResult r = RegisterFileType(target, "/usr/bin/quorlin", false);
    EXPECT_EQ(r.ToolsRun, (std::vector<std::string>{"update-mime-database", "update-desktop-database"}));
    EXPECT_TRUE(r.ToolsMissing.empty());
    EXPECT_TRUE(r.Errors.empty());
    EXPECT_EQ(ReadFileBytes(bin1 + "/update-mime-database.args"), data + "/mime\n");
    EXPECT_EQ(ReadFileBytes(bin2 + "/update-desktop-database.args"), data + "/applications\n");
    EXPECT_FALSE(fs::exists(bin2 + "/update-mime-database.args"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));
    EXPECT_FALSE(fs::exists(FDir / "pwned"));
}

TEST_F(FileAssoc, AFailingToolIsReported)
{
    const std::string bin = FDir / "bin";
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
    WriteFileBytes(FDir / "data", "a file where the folder should be");
    TFileTypeResult r = RegisterFileType(Target(bin), "/usr/bin/quorlin", false);
    EXPECT_FALSE(r.MimePackageWritten);
    EXPECT_FALSE(r.DesktopEntryWritten);
    EXPECT_EQ(r.Errors.size(), 2u);
    EXPECT_TRUE(r.ToolsRun.empty());

    TFileTypeTarget nowhere{"", bin};
    EXPECT_EQ(RegisterFileType(nowhere, "/usr/bin/quorlin", false).Errors.size(), 1u);
}

TEST_F(FileAssoc, TheTargetComesFromTheEnvironment)
{
    {
        TEnvOverride xdg("XDG_DATA_HOME", FDir / "xdg");
        TEnvOverride path("PATH", "/x/bin:/y/bin");
        TFileTypeTarget t = TFileTypeTarget::FromEnvironment();
        EXPECT_EQ(t.DataHome, FDir / "xdg");
        EXPECT_EQ(t.ToolPath, "/x/bin:/y/bin");
    }
    TEnvOverride xdg("XDG_DATA_HOME", std::nullopt);
    TEnvOverride home("HOME", FDir.Path());
    EXPECT_EQ(TFileTypeTarget::FromEnvironment().DataHome, FDir / ".local/share");
}

TEST_F(FileAssoc, TheInstalledMimeDatabaseAcceptsThePackage)
{
    TFileTypeTarget target = TFileTypeTarget::FromEnvironment();
    if (FindProgram("update-mime-database", target.ToolPath).empty())
        GTEST_SKIP() << "update-mime-database is not installed";
    target.DataHome = FDir / "data";
    TFileTypeResult r = RegisterFileType(target, "/usr/bin/quorlin", false);
    ASSERT_EQ(r.ToolsRun.size(), r.ToolsMissing.empty() ? 2u : 1u);
    EXPECT_EQ(r.ToolsRun.front(), "update-mime-database");
    const std::string globs = ReadFileBytes(FDir / "data/mime/globs2");
    EXPECT_NE(globs.find("application/x-velmoran-tlm:*.tlm"), std::string::npos) << globs;
}

TEST(CurrentExecutable, IsThisTestProgram)
{
    std::string path = CurrentExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(fs::path(path).filename(), "platform_tests");
}

}  // namespace
