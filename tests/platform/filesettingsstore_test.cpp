// What only the file store does: where its file lives, when it writes it, and how it survives a file
// it cannot use.
#include "platform/filesettingsstore.h"
#include "platform/settingsformat.h"
#include "platform_testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

TEST(FileSettingsStore, LivesInTheXdgConfigFolder)
{
    TTempDir dir;
    {
        TEnvOverride xdg("XDG_CONFIG_HOME", dir / "config");
        EXPECT_EQ(TFileSettingsStore::DefaultFileName(), dir / "config/quorlin/settings.conf");
    }
    TEnvOverride home("HOME", dir.Path());
    for (std::optional<std::string> xdg : {std::optional<std::string>(), std::optional<std::string>(""),
                                           std::optional<std::string>("relative/config")}) {
        TEnvOverride over("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(TFileSettingsStore::DefaultFileName(), dir / ".config/quorlin/settings.conf");
    }
}

TEST(FileSettingsStore, PersistsAcrossReopenInANewConfigFolder)
{
    TTempDir dir;
    TEnvOverride xdg("XDG_CONFIG_HOME", dir / "fresh/config");
    const std::string fileName = TFileSettingsStore::DefaultFileName();
    {
        TFileSettingsStore store(fileName);
        EXPECT_TRUE(store.LoadError().empty());
        ASSERT_TRUE(store.OpenKey("SOFTWARE\\Dunmarrow\\Velmoran Telemetry Log View", true));
        ASSERT_TRUE(store.WriteInteger("TempUnits", 1));
    }  // the destructor writes
    struct stat st {};
    ASSERT_EQ(stat(fileName.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((dir / "fresh/config/quorlin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TFileSettingsStore again(fileName);
    ASSERT_TRUE(again.OpenKey("software\\dunmarrow\\velmoran telemetry log view", false));
    EXPECT_EQ(again.ReadInteger("tempunits"), 1);
}

TEST(FileSettingsStore, WritesOnlyWhenSomethingChanged)
{
    TTempDir dir;
    const std::string fileName = dir / "quorlin/settings.conf";
    {
        TFileSettingsStore store(fileName);
        EXPECT_FALSE(store.OpenKey("a", false));
        EXPECT_FALSE(store.KeyExists("a"));
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_FALSE(fs::exists(dir / "quorlin"));

    TFileSettingsStore store(fileName);
    ASSERT_TRUE(store.OpenKey("a", true));  // a new key is a change
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(fs::exists(fileName));
    // Nothing is left behind beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "quorlin"), fs::directory_iterator()), 1);
}

TEST(FileSettingsStore, ReadsTheDocumentedForm)
{
    TTempDir dir;
    WriteFileBytes(dir / "settings.conf",
                   "# quorlin settings 1\n"
                   "[]\n"
                   "s =root default\n"
                   "# a comment\n"
                   "\n"
                   "[SOFTWARE\\Dunmarrow]\n"
                   "i NoStore=1\n"
                   "i Neg=-7\n"
                   "s Caption=Cell%201%0Anext %3D %5C\n"
                   "b Zoom=000000000000f03F\n"
                   "s a%3Db=\n"
                   "[SOFTWARE\\Model %5B1%5D\\Warnings]\n"
                   "i A=75\n"
                   "[SOFTWARE\\Dunmarrow]\n"
                   "i Later=2\n");
    TFileSettingsStore store(dir / "settings.conf");
    EXPECT_EQ(store.LoadError(), "");
    ASSERT_TRUE(store.OpenKey("", false));
    EXPECT_EQ(store.ReadString(""), "root default");
    ASSERT_TRUE(store.OpenKey("SOFTWARE\\Dunmarrow", false));
    EXPECT_EQ(store.ReadBool("NoStore"), true);
    EXPECT_EQ(store.ReadInteger("Neg"), -7);
    EXPECT_EQ(store.ReadInteger("Later"), 2);
    EXPECT_EQ(store.ReadString("Caption"), "Cell 1\nnext = \\");
    EXPECT_EQ(store.ReadFloat("Zoom"), 1.0);
    EXPECT_EQ(store.ReadString("a=b"), "");
    ASSERT_TRUE(store.OpenKey("SOFTWARE\\Model [1]\\Warnings", false));
    EXPECT_EQ(store.ReadInteger("A"), 75);
}

struct TDamage {
    const char* What;
    std::string Text;
};

TEST(FileSettingsStore, ADamagedFileReadsAsEmptyAndIsKeptUntilAWrite)
{
    const std::string good = "# quorlin settings 1\n[k]\ni v=1\n";
    std::string deep = "# quorlin settings 1\n[k";
    for (int i = 0; i < 512; ++i)
        deep += "\\k";
    deep += "]\n";
    const TDamage damages[] = {
        {"garbage", "hello world\n"},
        {"binary junk", std::string("\0\x01\xFF\xFE", 4)},
        {"no format line", "[k]\ni v=1\n"},
        {"other format version", "# quorlin settings 2\n[k]\ni v=1\n"},
        {"cut last line", good.substr(0, good.size() - 1)},
        {"value before any key", "# quorlin settings 1\ni v=1\n"},
        {"unknown kind", "# quorlin settings 1\n[k]\nx v=1\n"},
        {"no blank after kind", "# quorlin settings 1\n[k]\niv=1\n"},
        {"no equals sign", "# quorlin settings 1\n[k]\ni v\n"},
        {"integer too large", "# quorlin settings 1\n[k]\ni v=2147483648\n"},
        {"integer with text", "# quorlin settings 1\n[k]\ni v=12ab\n"},
        {"empty integer", "# quorlin settings 1\n[k]\ni v=\n"},
        {"odd hex digits", "# quorlin settings 1\n[k]\nb v=ABC\n"},
        {"bad hex digit", "# quorlin settings 1\n[k]\nb v=0G\n"},
        {"bad escape", "# quorlin settings 1\n[k]\ns v=%G1\n"},
        {"cut escape", "# quorlin settings 1\n[k]\ns v=%4\n"},
        {"raw equals sign in text", "# quorlin settings 1\n[k]\ns v=a=b\n"},
        {"raw carriage return", "# quorlin settings 1\n[k]\ns v=a\r\n"},
        {"unclosed key", "# quorlin settings 1\n[k\n"},
        {"empty key component", "# quorlin settings 1\n[a\\\\b]\n"},
        {"trailing backslash", "# quorlin settings 1\n[a\\]\n"},
        {"key too deep", deep},
    };
    for (const TDamage& d : damages) {
        SCOPED_TRACE(d.What);
        TTempDir dir;
        const std::string fileName = dir / "settings.conf";
        WriteFileBytes(fileName, d.Text);
        {
            TFileSettingsStore store(fileName);
            EXPECT_NE(store.LoadError(), "");
            EXPECT_FALSE(store.KeyExists("k"));
            ASSERT_TRUE(store.OpenKey("", false));
            EXPECT_TRUE(store.GetKeyNames().empty());
        }
        EXPECT_EQ(ReadFileBytes(fileName), d.Text);
        {
            TFileSettingsStore store(fileName);
            ASSERT_TRUE(store.OpenKey("new", true));
            ASSERT_TRUE(store.WriteInteger("v", 2));
        }
        TFileSettingsStore store(fileName);
        EXPECT_EQ(store.LoadError(), "");
        ASSERT_TRUE(store.OpenKey("new", false));
        EXPECT_EQ(store.ReadInteger("v"), 2);
    }
}

TEST(FileSettingsStore, AnUnreadableFileReadsAsEmpty)
{
    TTempDir dir;
    const std::string fileName = dir / "settings.conf";
    fs::create_directory(fileName);  // a folder where the file should be
    TFileSettingsStore store(fileName);
    EXPECT_NE(store.LoadError(), "");
    ASSERT_TRUE(store.OpenKey("k", true));
    ASSERT_TRUE(store.WriteInteger("v", 1));
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(store.FlushError(), "");
    EXPECT_EQ(store.ReadInteger("v"), 1);  // still there in memory
    EXPECT_TRUE(fs::is_directory(fileName));
}

TEST(FileSettingsStore, AFlushThatCannotWriteSaysWhyAndCanBeRetried)
{
    TTempDir dir;
    WriteFileBytes(dir / "blocker", "x");  // a file where the folder should be
    const std::string fileName = dir / "blocker/quorlin/settings.conf";
    TFileSettingsStore store(fileName);
    ASSERT_TRUE(store.OpenKey("k", true));
    ASSERT_TRUE(store.WriteInteger("v", 1));
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(store.FlushError().find("blocker"), std::string::npos) << store.FlushError();

    fs::remove(dir / "blocker");
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(store.FlushError(), "");
    TFileSettingsStore again(fileName);
    ASSERT_TRUE(again.OpenKey("k", false));
    EXPECT_EQ(again.ReadInteger("v"), 1);
}

TEST(FileSettingsStore, WithoutAFileNameNothingIsKept)
{
    TFileSettingsStore store("");
    ASSERT_TRUE(store.OpenKey("k", true));
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(store.FlushError(), "");
}

TEST(FileSettingsStore, FlushReplacesTheFileWhole)
{
    TTempDir dir;
    const std::string fileName = dir / "settings.conf";
    TFileSettingsStore store(fileName);
    ASSERT_TRUE(store.OpenKey("a", true));
    ASSERT_TRUE(store.WriteString("long", std::string(10000, 'x')));
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(store.DeleteKey("a"));
    ASSERT_TRUE(store.Flush());
    std::string error;
    std::optional<TSettingsKey> root = ParseSettings(ReadFileBytes(fileName), error);
    ASSERT_TRUE(root) << error;
    EXPECT_TRUE(root->Keys.empty());
    EXPECT_TRUE(root->Values.empty());
}

}  // namespace
