// Whole-file replacement: nothing is visible before the content is complete, a killed write leaves
// nothing that stays, and the temporary name never limits the target's name.
#include "core/replacefile.h"
#include "support/tlmwriter.h"
#include "support/folderfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace tlmtest;
namespace fs = std::filesystem;

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The two ways of writing: an unnamed file where the file system has them, and the named fallback.
struct TWay {
    const char* Name;
    bool Unnamed;
};
const TWay Ways[] = {{"unnamed temporary file", true}, {"named temporary file", false}};

TReplaceOptions WayOptions(const TWay& way)
{
    TReplaceOptions options;
    options.AllowUnnamedTemp = way.Unnamed;
    return options;
}

TEST(ReplacingFile, NothingIsVisibleUntilTheContentIsComplete)
{
    for (const TWay& way : Ways) {
        SCOPED_TRACE(way.Name);
        TempFile dir("unused");
        const std::string target = dir.dir() + "/flight.tlm";
        Put(target, "old");
        TReplacingFile file;
        std::string error;
        ASSERT_TRUE(file.Open(target, WayOptions(way), error)) << error;
        if (way.Unnamed && !file.Unnamed())
            GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
        EXPECT_EQ(file.Unnamed(), way.Unnamed);
        ASSERT_TRUE(file.Write("new content", 11, error)) << error;
        std::vector<std::string> during = FilesIn(dir.dir());
        if (way.Unnamed) {
            EXPECT_EQ(during, std::vector<std::string>{"flight.tlm"});
        } else {
            ASSERT_EQ(during.size(), 2u);
            EXPECT_TRUE(during[0].starts_with(TempFilePrefix)) << during[0];
            EXPECT_TRUE(during[0].ends_with(TempFileSuffix)) << during[0];
        }
        EXPECT_EQ(Contents(target), "old");
        ASSERT_TRUE(file.Commit(error)) << error;
        EXPECT_EQ(Contents(target), "new content");
        EXPECT_EQ(FilesIn(dir.dir()), std::vector<std::string>{"flight.tlm"});
    }
}

TEST(ReplacingFile, AbandonedWriteLeavesTheTargetAndNothingElse)
{
    for (const TWay& way : Ways) {
        SCOPED_TRACE(way.Name);
        TempFile dir("unused");
        const std::string target = dir.dir() + "/flight.tlm";
        Put(target, "old");
        {
            TReplacingFile file;
            std::string error;
            ASSERT_TRUE(file.Open(target, WayOptions(way), error)) << error;
            ASSERT_TRUE(file.Write("half", 4, error)) << error;
        }
        EXPECT_EQ(Contents(target), "old");
        EXPECT_EQ(FilesIn(dir.dir()), std::vector<std::string>{"flight.tlm"});
    }
}

// Regression: the temporary name was the target's name with a suffix, so a target name of the longest
// legal length could not be written at all.
TEST(ReplacingFile, TargetNameOfTheLongestLegalLength)
{
    for (const TWay& way : Ways) {
        SCOPED_TRACE(way.Name);
        TempFile dir("unused");
        const std::string name = std::string(255 - 4, 'n') + ".tlm";
        const std::string target = dir.dir() + "/" + name;
        for (const char* text : {"first", "second"}) {  // a new file, then a replaced one
            std::string error;
            ASSERT_TRUE(ReplaceFileContent(target, text, WayOptions(way), error)) << error;
            EXPECT_EQ(Contents(target), text);
        }
        EXPECT_EQ(FilesIn(dir.dir()), std::vector<std::string>{name});
    }
}

TEST(ReplacingFile, AKilledWriteLeavesNothingThatStays)
{
    for (const TWay& way : Ways) {
        SCOPED_TRACE(way.Name);
        TempFile dir("unused");
        const std::string target = dir.dir() + "/flight.tlm";
        Put(target, "old");
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TReplacingFile file;
            std::string error;
            if (file.Open(target, WayOptions(way), error) && file.Write("half", 4, error))
                ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not start its write";
        EXPECT_EQ(Contents(target), "old");

        std::vector<std::string> left = FilesIn(dir.dir());
        if (way.Unnamed && left.size() == 1)
            continue;  // an unnamed file goes with its process
        ASSERT_EQ(left.size(), 2u);
        const std::string ours = std::string(TempFilePrefix) + std::to_string(child) + "-";
        EXPECT_EQ(left[0], ours + left[0].substr(left[0].size() - 10));
        EXPECT_EQ(RemoveStaleTempFiles(dir.dir()), 1u);
        EXPECT_EQ(FilesIn(dir.dir()), std::vector<std::string>{"flight.tlm"});
    }
}

// Regression: where the file system has no unnamed files, the hidden file of a killed export stayed in
// the export folder for ever; only the settings folder was cleaned, at start-up. The next write into the
// folder removes it, and leaves the files of writes still going on.
TEST(ReplacingFile, TheNextWriteIntoTheFolderRemovesWhatKilledWritesLeft)
{
    TempFile dir("unused");
    const std::string d = dir.dir() + "/";
    Put(d + "flight.tlm", "old");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TReplacingFile file;
        std::string error;
        TReplaceOptions named;
        named.AllowUnnamedTemp = false;  // a file system without unnamed files
        if (file.Open(d + "flight.tlm", named, error) && file.Write("half", 4, error))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not start its write";
    // Writes going on: one of this process, one of the first process, which never ends.
    const std::string ours = ".quorlin-" + std::to_string(::getpid()) + "-Ab3xY9.tmp";
    const std::string init = ".quorlin-1-Zz9Zz9.tmp";
    Put(d + ours, "x");
    Put(d + init, "x");
    std::vector<std::string> left = FilesIn(dir.dir());
    ASSERT_EQ(left.size(), 4u);
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](const std::string& name) {
        return name.starts_with(".quorlin-" + std::to_string(child) + "-");
    })) << "the killed write left its file";

    for (const TWay& way : Ways) {
        SCOPED_TRACE(way.Name);
        std::string error;
        ASSERT_TRUE(ReplaceFileContent(d + "track.kml", way.Name, WayOptions(way), error)) << error;
        std::vector<std::string> expected = {ours, init, "flight.tlm", "track.kml"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesIn(dir.dir()), expected);
        EXPECT_EQ(Contents(d + "flight.tlm"), "old");
        EXPECT_EQ(Contents(d + "track.kml"), way.Name);
    }
}

TEST(ReplacingFile, OnlyOurOwnStaleLeftoversAreRemoved)
{
    TempFile dir("unused");
    const std::string d = dir.dir() + "/";
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string goneTemp = ".quorlin-" + std::to_string(gone) + "-Ab3xY9.tmp";
    const std::string liveTemp = ".quorlin-" + std::to_string(::getpid()) + "-Ab3xY9.tmp";
    const std::string oldLiveTemp = ".quorlin-" + std::to_string(::getpid()) + "-zz0000.tmp";
    for (const std::string& name : {goneTemp, liveTemp, oldLiveTemp})
        Put(d + name, "x");
    // Two hours ago: left by a write that never ended, even though this process is still running.
    utimbuf twoHoursAgo{::time(nullptr) - 7200, ::time(nullptr) - 7200};
    ASSERT_EQ(::utime((d + oldLiveTemp).c_str(), &twoHoursAgo), 0);
    // Names that only look alike, and a folder with our name: not ours to remove.
    const std::vector<std::string> others = {
        "notes.tmp",
        ".quorlin-" + std::to_string(gone) + "-Ab3xY.tmp",
        ".quorlin-" + std::to_string(gone) + "-Ab3xY9.tmp.bak",
        ".quorlin-x" + std::to_string(gone) + "-Ab3xY9.tmp",
        "quorlin-" + std::to_string(gone) + "-Ab3xY9.tmp",
        ".quorlin-" + std::to_string(gone) + "-Ab_xY9.tmp",
    };
    for (const std::string& name : others)
        Put(d + name, "x");
    const std::string folder = ".quorlin-" + std::to_string(gone) + "-folder.tmp";
    fs::create_directory(d + folder);

    EXPECT_EQ(RemoveStaleTempFiles(dir.dir()), 2u);
    std::vector<std::string> expected = others;
    expected.push_back(liveTemp);
    expected.push_back(folder);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(dir.dir()), expected);
}

TEST(ReplacingFile, SomethingThatIsNoFileIsNeverReplaced)
{
    TempFile dir("unused");
    const std::string pipe = dir.dir() + "/pipe.tlm";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(dir.dir() + "/folder.tlm");
    for (const std::string& target : {pipe, dir.dir() + "/folder.tlm"}) {
        SCOPED_TRACE(target);
        std::string error;
        EXPECT_FALSE(ReplaceFileContent(target, "x", {}, error));
        EXPECT_NE(error.find("Cannot replace file \"" + target + "\""), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_directory(dir.dir() + "/folder.tlm"));
    EXPECT_EQ(FilesIn(dir.dir()), (std::vector<std::string>{"folder.tlm", "pipe.tlm"}));
}

TEST(ReplacingFile, ALinkIsReplacedOrWrittenThrough)
{
    TempFile dir("unused");
    const std::string d = dir.dir() + "/";
    fs::create_directory(d + "real");
    Put(d + "real/target.conf", "old");
    ASSERT_EQ(::chmod((d + "real/target.conf").c_str(), 0640), 0);
    fs::create_symlink("real/target.conf", d + "through");
    fs::create_symlink("real/target.conf", d + "replaced");

    TReplaceOptions through;
    through.WriteThroughSymlink = true;
    std::string error;
    ASSERT_TRUE(ReplaceFileContent(d + "through", "new", through, error)) << error;
    EXPECT_TRUE(fs::is_symlink(d + "through"));
    EXPECT_EQ(fs::read_symlink(d + "through"), "real/target.conf");
    EXPECT_EQ(Contents(d + "real/target.conf"), "new");
    struct stat st{};
    ASSERT_EQ(::stat((d + "real/target.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Without writing through, the link gives way to a file of its own.
    ASSERT_TRUE(ReplaceFileContent(d + "replaced", "own", {}, error)) << error;
    EXPECT_FALSE(fs::is_symlink(d + "replaced"));
    EXPECT_EQ(Contents(d + "replaced"), "own");
    EXPECT_EQ(Contents(d + "real/target.conf"), "new");

    // A link that leads nowhere yet: the file is made where it leads.
    fs::create_symlink("real/later.conf", d + "dangling");
    ASSERT_TRUE(ReplaceFileContent(d + "dangling", "made", through, error)) << error;
    EXPECT_TRUE(fs::is_symlink(d + "dangling"));
    EXPECT_EQ(Contents(d + "real/later.conf"), "made");
    EXPECT_EQ(FilesIn(d + "real"), (std::vector<std::string>{"later.conf", "target.conf"}));

    // A loop of links is not followed for ever.
    fs::create_symlink("loop", d + "loop");
    EXPECT_FALSE(ReplaceFileContent(d + "loop", "x", through, error));
    EXPECT_NE(error.find(std::strerror(ELOOP)), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(d + "loop"));
}

}  // namespace
