// What only the file store does: where its file lives, when it writes it, and how it survives a file
// it cannot use.
#include "platform/filesettingsstore.h"
#include "platform/settingsformat.h"
#include "platform_testutil.h"

#include <gtest/gtest.h>

#include "core/replacefile.h"
#include "support/folderfiles.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tlmtest::FilesIn;

namespace fs = std::filesystem;

// DefaultFileName is read from the environment at each call: an absolute XDG_CONFIG_HOME is used
// as the config folder, and an unset, empty or relative one falls back to HOME plus .config, with
// quorlin/settings.conf appended in both cases.
TEST(FileSettingsStore, LivesInTheXdgConfigFolder)
{
    TTempDir dir;
    {
        // The override is scoped so that XDG_CONFIG_HOME goes back to its earlier value before
        // HOME is set for the fallback cases.
        TEnvOverride xdg("XDG_CONFIG_HOME", dir / "config");
        EXPECT_EQ(TFileSettingsStore::DefaultFileName(), dir / "config/quorlin/settings.conf");
    }
    TEnvOverride home("HOME", dir.Path());
    // Three fallback cases: unset (an empty optional), set but empty, and a relative path. Each
    // must give the same HOME-based name, dir/.config/quorlin/settings.conf.
    for (std::optional<std::string> xdg : {std::optional<std::string>(), std::optional<std::string>(""),
                                           std::optional<std::string>("relative/config")}) {
        TEnvOverride over("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(TFileSettingsStore::DefaultFileName(), dir / ".config/quorlin/settings.conf");
    }
}

// A store pointed at folders that do not exist yet creates them when it writes. It gives the file
// and its own folder owner-only modes, and on reopening it finds keys and values under different
// letter case.
TEST(FileSettingsStore, PersistsAcrossReopenInANewConfigFolder)
{
    TTempDir dir;
    // Neither fresh nor config exists, so the write must create fresh/config/quorlin in full
    // before the file can land.
    TEnvOverride xdg("XDG_CONFIG_HOME", dir / "fresh/config");
    const std::string fileName = TFileSettingsStore::DefaultFileName();
    {
        TFileSettingsStore store(fileName);
        // A file that is simply absent is not a load error.
        EXPECT_TRUE(store.LoadError().empty());
        ASSERT_TRUE(store.OpenKey("SOFTWARE\\Dunmarrow\\Velmoran Telemetry Log View", true));
        ASSERT_TRUE(store.WriteInteger("TempUnits", 1));
    }  // the destructor writes
    struct stat st {};
    ASSERT_EQ(stat(fileName.c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits, so only the permission bits are compared: read
    // and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((dir / "fresh/config/quorlin").c_str(), &st), 0);
    // Only the quorlin folder the store names is checked for 0700; the modes of fresh and config
    // are not tested.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    TFileSettingsStore again(fileName);
    // Lower-case spellings of the key path and value name find what was written in mixed case, so
    // lookup ignores ASCII case for these names.
    ASSERT_TRUE(again.OpenKey("software\\dunmarrow\\velmoran telemetry log view", false));
    EXPECT_EQ(again.ReadInteger("tempunits"), 1);
}

// Flush touches the disk only when something in memory differs from what was loaded. Failed opens
// and existence checks count as no change, while creating a key counts as one.
TEST(FileSettingsStore, WritesOnlyWhenSomethingChanged)
{
    TTempDir dir;
    const std::string fileName = dir / "quorlin/settings.conf";
    {
        TFileSettingsStore store(fileName);
        // Opening without create fails for a missing key and records no change. The Flush below
        // therefore succeeds without writing anything.
        EXPECT_FALSE(store.OpenKey("a", false));
        EXPECT_FALSE(store.KeyExists("a"));
        EXPECT_TRUE(store.Flush());
    }
    // Not even the folder is made when nothing changed.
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
    // Each file starts with a format line, and "[path]" opens a key, with "[]" opening the root.
    // Each value line is a kind letter (i integer, s text, b hex bytes), a blank, then name=value.
    // In names, text and key paths, %XX escapes a byte. A blank line or a "#" line is skipped.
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
    // The empty path opens the root. The empty value name reads the value written as "s =root
    // default", where the name before = is empty.
    ASSERT_TRUE(store.OpenKey("", false));
    EXPECT_EQ(store.ReadString(""), "root default");
    ASSERT_TRUE(store.OpenKey("SOFTWARE\\Dunmarrow", false));
    // ReadBool reads the integer value; 1 gives true.
    EXPECT_EQ(store.ReadBool("NoStore"), true);
    EXPECT_EQ(store.ReadInteger("Neg"), -7);
    // The second [SOFTWARE\Dunmarrow] section adds to the first instead of replacing it, so Neg
    // and Later are both present.
    EXPECT_EQ(store.ReadInteger("Later"), 2);
    // %20, %0A, %3D and %5C come back as a space, a line feed, an equals sign and a backslash.
    // This is why these characters must be escaped when written.
    EXPECT_EQ(store.ReadString("Caption"), "Cell 1\nnext = \\");
    // The b value is eight hex bytes, and ReadFloat returns them as 1.0. Hex digits of either case
    // are accepted, as the mixed f and F show.
    EXPECT_EQ(store.ReadFloat("Zoom"), 1.0);
    // The name a%3Db is the name a=b, and nothing after = is an empty string rather than a missing
    // value.
    EXPECT_EQ(store.ReadString("a=b"), "");
    // Escaped brackets let a key component hold [ and ] without ending the section header.
    ASSERT_TRUE(store.OpenKey("SOFTWARE\\Model [1]\\Warnings", false));
    EXPECT_EQ(store.ReadInteger("A"), 75);
}

// Whether name is base + ".damaged-YYYYMMDD-HHMMSS".
bool IsDamagedName(const std::string& name, const std::string& base)
{
    // The stamp after the stem is 15 characters: 8 date digits, a dash, then 6 time digits. A name
    // carrying a counter such as -2 is longer, so it fails here. Only the first copy in
    // AnEarlierDamagedCopyIsNeverReplaced is checked with this.
    const std::string stem = base + ".damaged-";
    if (!name.starts_with(stem) || name.size() != stem.size() + 15 || name[stem.size() + 8] != '-')
        return false;
    // Every character after the stem must be a digit or a dash. Together with the length and dash
    // position checked above, this rejects a letter anywhere in the stamp.
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                       [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

// One damaged-file case: a label for the trace, the raw bytes written as the settings file, and
// whether key k with ok=7 should survive.
struct TDamage {
    const char* What;
    std::string Text;
    bool KeepsOk;  // whether "ok" = 7 in key "k" is understood and kept
};

// A damaged file is renamed beside itself and never written over; what could be understood of it is kept
// and written to a new file; a value whose line was not understood never lands anywhere.
TEST(FileSettingsStore, ADamagedFileIsKeptAsideAndItsUnderstoodLinesAreKept)
{
    // Every case that keeps something keeps exactly this: key k with integer ok=7, which comes
    // before the damaged line.
    const std::string head = "# quorlin settings 1\n[k]\ni ok=7\n";
    // A key path of 513 components (k plus 512 more \k). The parser must reject it as too deep,
    // losing the value under it while ok stays.
    std::string deep = head + "[k";
    for (int i = 0; i < 512; ++i)
        deep += "\\k";
    deep += "]\ni lost=1\n";
    // The cases that keep nothing have no usable key at all: plain words, raw bytes, or a format
    // line of another version, which discards every line. A missing format line alone still lets
    // sound lines through.
    const TDamage damages[] = {
        {"garbage", "hello world\n", false},
        {"binary junk", std::string("\0\x01\xFF\xFE", 4), false},
        {"no format line", "[k]\ni ok=7\n", true},
        {"other format version", "# quorlin settings 2\n[k]\ni ok=7\n", false},
        {"value before any key", "# quorlin settings 1\ni lost=1\n[k]\ni ok=7\n", true},
        {"unknown kind", head + "x lost=1\n", true},
        {"no blank after kind", head + "ilost=1\n", true},
        {"no equals sign", head + "i lost\n", true},
        {"integer too large", head + "i lost=2147483648\n", true},
        {"integer with text", head + "i lost=12ab\n", true},
        {"empty integer", head + "i lost=\n", true},
        {"odd hex digits", head + "b lost=ABC\n", true},
        {"bad hex digit", head + "b lost=0G\n", true},
        {"bad escape", head + "s lost=%G1\n", true},
        {"cut escape", head + "s lost=%4\n", true},
        {"raw equals sign in text", head + "s lost=a=b\n", true},
        {"raw carriage return inside", head + "s lost=a\rb\n", true},
        {"unclosed key", head + "[k\ni lost=1\n", true},
        {"empty key component", head + "[a\\\\b]\ni lost=1\n", true},
        {"trailing backslash", head + "[a\\]\ni lost=1\n", true},
        {"key too deep", deep, true},
    };
    for (const TDamage& d : damages) {
        SCOPED_TRACE(d.What);
        TTempDir dir;
        const std::string fileName = dir / "settings.conf";
        WriteFileBytes(fileName, d.Text);
        std::string copy;
        {
            // Construction already moves the damaged file aside, before any read or write is asked
            // of the store.
            TFileSettingsStore store(fileName);
            EXPECT_EQ(store.State(), TSettingsFileState::SetAside);
            EXPECT_NE(store.LoadError(), "");
            copy = store.DamagedCopy();
            EXPECT_TRUE(IsDamagedName(copy, fileName)) << copy;
            EXPECT_EQ(store.KeptSome(), d.KeepsOk);
            EXPECT_EQ(store.KeyExists("k"), d.KeepsOk);
            // This runs only when k survived. The value list must be just ok, which shows the line
            // with the value lost was not stored under any name.
            if (store.OpenKey("k", false)) {
                EXPECT_EQ(store.ReadInteger("ok"), 7);
                EXPECT_EQ(store.GetValueNames(), std::vector<std::string>{"ok"});
            }
            EXPECT_EQ(ReadFileBytes(copy), d.Text);
            // The original name stays empty until the destructor writes back what was kept.
            EXPECT_FALSE(fs::exists(fileName));
        }  // what was kept is written back
        EXPECT_EQ(ReadFileBytes(copy), d.Text);
        // A file comes back only when something was kept. Otherwise nothing changed, and no empty
        // file is made.
        EXPECT_EQ(fs::exists(fileName), d.KeepsOk);
        TFileSettingsStore store(fileName);
        // The rewritten file loads cleanly. The damage is not reported a second time, because the
        // copy is not looked at again.
        EXPECT_EQ(store.State(), d.KeepsOk ? TSettingsFileState::Read : TSettingsFileState::Missing);
        EXPECT_EQ(store.LoadError(), "");
        ASSERT_EQ(store.OpenKey("k", false), d.KeepsOk);
        if (d.KeepsOk) {
            EXPECT_EQ(store.ReadInteger("ok"), 7);
        }
    }
}

// ParseSettings counts the lines it drops and reports the first problem it met, prefixed with that
// problem's line number.
TEST(SettingsFormat, CountsTheLinesItLeavesOut)
{
    struct TCount {
        const char* What;
        std::string Text;
        std::size_t Dropped;
        const char* Problem;
    };
    const TCount counts[] = {
        {"sound", "# quorlin settings 1\n[k]\ni v=1\n", 0, ""},
        {"empty", "", 0, ""},
        {"no format line, all else sound", "[k]\ni v=1\n", 0, "line 1: no format line"},
        {"bad values", "# quorlin settings 1\n[k]\ni v=1\ni w\nx y=1\ni z=2\n", 2, "line 4: malformed value"},
        {"values of a bad key", "# quorlin settings 1\n[k\ni v=1\ni w=2\n[m]\ni u=3\n", 3,
         "line 2: malformed key"},
        {"another version", "# quorlin settings 9\n[k]\ni v=1\n", 3,
         "line 1: another version of the settings format"},
    };
    for (const TCount& c : counts) {
        SCOPED_TRACE(c.What);
        TParsedSettings parsed = ParseSettings(c.Text);
        // A problem string without drops is possible, as the no-format-line case shows, so callers
        // cannot treat a nonzero count as the only sign of trouble.
        EXPECT_EQ(parsed.DroppedLines, c.Dropped);
        EXPECT_EQ(parsed.Problem, c.Problem);
    }
}

// Common editor leftovers are accepted as sound: CRLF line ends, a UTF-8 byte order mark, a
// missing final line feed, and a lone trailing carriage return.
TEST(FileSettingsStore, WhatEditorsLeaveBehindIsRead)
{
    const TDamage texts[] = {
        {"line feeds", "# quorlin settings 1\n[k]\ni ok=7\ns t=a b\n", true},
        {"carriage returns", "# quorlin settings 1\r\n[k]\r\ni ok=7\r\ns t=a b\r\n", true},
        {"byte order mark", "\xEF\xBB\xBF# quorlin settings 1\n[k]\ni ok=7\ns t=a b\n", true},
        {"no line feed at the end", "# quorlin settings 1\n[k]\ni ok=7\ns t=a b", true},
        {"all of them", "\xEF\xBB\xBF# quorlin settings 1\r\n\r\n[k]\r\ni ok=7\r\ns t=a b\r", true},
    };
    for (const TDamage& t : texts) {
        SCOPED_TRACE(t.What);
        TTempDir dir;
        const std::string fileName = dir / "settings.conf";
        WriteFileBytes(fileName, t.Text);
        {
            TFileSettingsStore store(fileName);
            EXPECT_EQ(store.State(), TSettingsFileState::Read);
            EXPECT_EQ(store.LoadError(), "");
            ASSERT_TRUE(store.OpenKey("k", false));
            EXPECT_EQ(store.ReadInteger("ok"), 7);
            EXPECT_EQ(store.ReadString("t"), "a b");
        }
        // A sound file leaves the folder untouched: no copy is set aside and no temporary file
        // remains.
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"settings.conf"});
        EXPECT_EQ(ReadFileBytes(fileName), t.Text) << "read, so not written again";
    }
}

// Copies set aside within the same second must never take each other's name. The second and third
// copies get -2 and -3 after the first copy's name.
TEST(FileSettingsStore, AnEarlierDamagedCopyIsNeverReplaced)
{
    TTempDir dir;
    const std::string fileName = dir / "settings.conf";
    // The second constructor argument fixes the time the copy name is built from, so all three
    // runs produce the same stamp.
    const std::time_t when = 1700000000;
    std::vector<std::string> copies;
    for (const char* text : {"first damage\n", "second damage\n", "third damage\n"}) {
        WriteFileBytes(fileName, text);
        TFileSettingsStore store(fileName, when);  // the same second each time
        ASSERT_EQ(store.State(), TSettingsFileState::SetAside);
        copies.push_back(store.DamagedCopy());
    }
    ASSERT_TRUE(IsDamagedName(copies[0], fileName)) << copies[0];
    EXPECT_EQ(copies[1], copies[0] + "-2");
    EXPECT_EQ(copies[2], copies[0] + "-3");
    EXPECT_EQ(ReadFileBytes(copies[0]), "first damage\n");
    EXPECT_EQ(ReadFileBytes(copies[1]), "second damage\n");
    EXPECT_EQ(ReadFileBytes(copies[2]), "third damage\n");
    // Three copies and no settings file: none of these texts has a key, so nothing was kept and
    // nothing was written back.
    EXPECT_EQ(FilesIn(dir.Path()).size(), 3u);
}

// What the store may not read, it never writes over.
TEST(FileSettingsStore, AFileThatCannotBeReadIsNeverWrittenOver)
{
    TTempDir dir;
    const std::string fileName = dir / "settings.conf";
    fs::create_symlink("settings.conf", fileName);  // a loop of links stops every reader, even root
    {
        TFileSettingsStore store(fileName);
        // The state is Unreadable rather than SetAside: a file the store cannot open is left in
        // place, not renamed. The error message names the path.
        EXPECT_EQ(store.State(), TSettingsFileState::Unreadable);
        EXPECT_NE(store.LoadError().find(fileName), std::string::npos) << store.LoadError();
        ASSERT_TRUE(store.OpenKey("k", true));
        ASSERT_TRUE(store.WriteInteger("v", 1));
        // Flush refuses to replace a file it could not read, and FlushError gives the reason.
        EXPECT_FALSE(store.Flush());
        EXPECT_NE(store.FlushError(), "");
        EXPECT_EQ(store.ReadInteger("v"), 1);  // still there in memory
    }
    // The self-pointing link is still there with its target unchanged, and no copy or temporary
    // file was added.
    EXPECT_TRUE(fs::is_symlink(fileName));
    EXPECT_EQ(fs::read_symlink(fileName), "settings.conf");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"settings.conf"});
}

TEST(FileSettingsStore, AFileWithoutReadPermissionIsNeverWrittenOver)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from reading";
    TTempDir dir;
    const std::string fileName = dir / "settings.conf";
    const std::string text = "# quorlin settings 1\n[k]\ni v=5\n";
    WriteFileBytes(fileName, text);
    // Mode 0 takes read permission away from the owner, so opening the file fails with a
    // permission error.
    ASSERT_EQ(chmod(fileName.c_str(), 0), 0);
    {
        TFileSettingsStore store(fileName);
        EXPECT_EQ(store.State(), TSettingsFileState::Unreadable);
        EXPECT_NE(store.LoadError(), "");
        // Nothing of the unread file is known, so k starts out absent even though the file holds
        // it.
        EXPECT_FALSE(store.KeyExists("k"));
        ASSERT_TRUE(store.OpenKey("k", true));
        ASSERT_TRUE(store.WriteInteger("v", 1));
        EXPECT_FALSE(store.Flush());
    }
    // Permission is restored only to compare the bytes; the unchanged text shows the write was
    // refused.
    ASSERT_EQ(chmod(fileName.c_str(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(fileName), text);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"settings.conf"});
}

TEST(FileSettingsStore, ADamagedFileThatCannotBeRenamedIsNeverWrittenOver)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from renaming";
    TTempDir dir;
    fs::create_directory(dir / "quorlin");
    const std::string fileName = dir / "quorlin/settings.conf";
    const std::string text = "# quorlin settings 1\n[k]\ni v=5\ni bad\n";
    WriteFileBytes(fileName, text);
    // With 0500 the folder can still be entered and its file read, but nothing in it can be
    // renamed or created, so the damaged file cannot be set aside.
    ASSERT_EQ(chmod((dir / "quorlin").c_str(), 0500), 0);
    {
        TFileSettingsStore store(fileName);
        // When setting aside fails, the state falls back to Unreadable and DamagedCopy stays
        // empty. What was parsed before the bad line, v=5, is still loaded.
        EXPECT_EQ(store.State(), TSettingsFileState::Unreadable);
        EXPECT_EQ(store.DamagedCopy(), "");
        EXPECT_TRUE(store.KeptSome());
        ASSERT_TRUE(store.OpenKey("k", false));
        EXPECT_EQ(store.ReadInteger("v"), 5);
        ASSERT_TRUE(store.WriteInteger("v", 1));
        // Flush is refused because the damaged original still sits at the name and must not be
        // overwritten.
        EXPECT_FALSE(store.Flush());
    }
    ASSERT_EQ(chmod((dir / "quorlin").c_str(), 0700), 0);
    EXPECT_EQ(ReadFileBytes(fileName), text);
    EXPECT_EQ(FilesIn(dir / "quorlin"), std::vector<std::string>{"settings.conf"});
}

// A pipe, a device or a file too large to be settings is moved out of the way without being read (so
// nothing blocks), and the settings start afresh.
TEST(FileSettingsStore, SomethingThatIsNoSettingsFileIsMovedAsideUnread)
{
    // Make builds something other than a regular file at the settings path. CheckCopy confirms
    // that the moved copy is still that same thing, so it was renamed and not read or rewritten.
    struct TCase {
        const char* What;
        std::function<void(const std::string&)> Make;
        std::function<void(const std::string&)> CheckCopy;
    };
    const TCase cases[] = {
        {"pipe", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         [](const std::string& c) { EXPECT_TRUE(fs::is_fifo(c)); }},
        {"link to a device", [](const std::string& f) { fs::create_symlink("/dev/null", f); },
         [](const std::string& c) {
             EXPECT_TRUE(fs::is_symlink(c));
             // The link itself is moved, not the device: the copy is still a link, and /dev/null
             // is still a character device.
             EXPECT_TRUE(fs::is_character_file("/dev/null"));
         }},
        {"too large", [](const std::string& f) {
             WriteFileBytes(f, "# quorlin settings 1\n");
             // A valid start grown one byte past SettingsFileMaxSize, padded with zero bytes. Its
             // size alone must send it aside.
             fs::resize_file(f, SettingsFileMaxSize + 1);
         },
         [](const std::string& c) { EXPECT_EQ(fs::file_size(c), SettingsFileMaxSize + 1); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTempDir dir;
        const std::string fileName = dir / "settings.conf";
        c.Make(fileName);
        std::string copy;
        {
            TFileSettingsStore store(fileName);
            EXPECT_EQ(store.State(), TSettingsFileState::SetAside);
            EXPECT_NE(store.LoadError(), "");
            // Nothing is kept, because nothing was read.
            EXPECT_FALSE(store.KeptSome());
            copy = store.DamagedCopy();
            EXPECT_TRUE(IsDamagedName(copy, fileName)) << copy;
            c.CheckCopy(copy);
            ASSERT_TRUE(store.OpenKey("k", true));
            ASSERT_TRUE(store.WriteInteger("v", 1));
            // Once the path is clear, a write creates a fresh file.
            ASSERT_TRUE(store.Flush()) << store.FlushError();
        }
        // symlink_status does not follow links, so this proves a regular file now stands at the
        // name, instead of data written through the old link.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fileName)));
        TFileSettingsStore store(fileName);
        EXPECT_EQ(store.State(), TSettingsFileState::Read);
        ASSERT_TRUE(store.OpenKey("k", false));
        EXPECT_EQ(store.ReadInteger("v"), 1);
    }
}

TEST(FileSettingsStore, ALinkedSettingsFileStaysALink)
{
    TTempDir dir;
    const std::string fileName = dir / "config/settings.conf";
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "dotfiles");
    WriteFileBytes(dir / "dotfiles/quorlin.conf", "# quorlin settings 1\n[k]\ni v=1\n");
    fs::create_symlink("../dotfiles/quorlin.conf", fileName);
    {
        TFileSettingsStore store(fileName);
        EXPECT_EQ(store.State(), TSettingsFileState::Read);
        ASSERT_TRUE(store.OpenKey("k", false));
        EXPECT_EQ(store.ReadInteger("v"), 1);
        ASSERT_TRUE(store.WriteInteger("v", 2));
        // Writing through a link succeeds and goes to the file the link leads to.
        ASSERT_TRUE(store.Flush()) << store.FlushError();
    }
    // The link keeps its relative target text, and neither folder holds a leftover temporary file.
    EXPECT_EQ(fs::read_symlink(fileName), "../dotfiles/quorlin.conf");
    EXPECT_EQ(FilesIn(dir / "config"), std::vector<std::string>{"settings.conf"});
    EXPECT_EQ(FilesIn(dir / "dotfiles"), std::vector<std::string>{"quorlin.conf"});
    {
        TFileSettingsStore store(fileName);
        ASSERT_TRUE(store.OpenKey("k", false));
        EXPECT_EQ(store.ReadInteger("v"), 2);
    }

    // Damaged behind the link: the copy is made where the file is, and the link keeps leading there.
    WriteFileBytes(dir / "dotfiles/quorlin.conf", "# quorlin settings 1\n[k]\ni v=3\ni bad\n");
    {
        TFileSettingsStore store(fileName);
        // The damaged target is set aside beside itself in dotfiles, not next to the link in
        // config.
        EXPECT_EQ(store.State(), TSettingsFileState::SetAside);
    }
    EXPECT_EQ(fs::read_symlink(fileName), "../dotfiles/quorlin.conf");
    EXPECT_EQ(FilesIn(dir / "config"), std::vector<std::string>{"settings.conf"});
    std::vector<std::string> dotfiles = FilesIn(dir / "dotfiles");
    ASSERT_EQ(dotfiles.size(), 2u);
    // The copy's name extends the file's name, so it sorts after it and is at index 1.
    EXPECT_EQ(dotfiles[0], "quorlin.conf");
    EXPECT_TRUE(IsDamagedName(dotfiles[1], "quorlin.conf")) << dotfiles[1];
    TFileSettingsStore store(fileName);
    EXPECT_EQ(store.State(), TSettingsFileState::Read);
    ASSERT_TRUE(store.OpenKey("k", false));
    // The kept v=3 was written back through the unchanged link into a new file at the old target.
    EXPECT_EQ(store.ReadInteger("v"), 3);
}

TEST(FileSettingsStore, LeftoversOfAKilledWriteAreRemovedAtStart)
{
    TTempDir dir;
    const std::string fileName = dir / "quorlin/settings.conf";
    fs::create_directories(dir / "quorlin");
    // A child that exits at once and is reaped gives a process id that no longer runs, standing
    // for a writer killed mid-save.
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    // A temporary file name in the store's own form: the prefix, the writer's process id, a dash,
    // six characters, then the suffix.
    const std::string leftover = std::string(TempFilePrefix) + std::to_string(gone) + "-q1W2e3" +
                                 std::string(TempFileSuffix);
    WriteFileBytes(dir / ("quorlin/" + leftover), "# quorlin settings 1\n[half");
    WriteFileBytes(dir / "quorlin/notes.txt", "mine");
    TFileSettingsStore store(fileName);
    EXPECT_EQ(store.State(), TSettingsFileState::Missing);
    // The dead writer's half-written file is removed even though no settings file exists. The
    // unrelated notes.txt stays.
    EXPECT_EQ(FilesIn(dir / "quorlin"), std::vector<std::string>{"notes.txt"});
}

// Regression: start-up removed every "settings.conf." + six letters or digits not all lower case that was
// older than a minute, so a user's "settings.conf.Backup" or "settings.conf.2024v1" went at the next start.
// Only the program's own temporary files (prefix, process id) whose process is gone are removed; every
// other file in the folder stays, whatever its name and age.
TEST(FileSettingsStore, AStartRemovesOnlyTheTemporaryFilesOfEndedProcesses)
{
    TTempDir dir;
    const std::string folder = dir / "quorlin";
    fs::create_directories(folder);
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    // One clock value both backdates the files below and is passed to the store, so their ages are
    // exact relative to its start.
    const std::time_t now = time(nullptr);
    const std::string temp = std::string(TempFilePrefix), suffix = std::string(TempFileSuffix);
    const std::string dead = std::to_string(gone), live = std::to_string(getpid());
    struct TFile {
        std::string Name;
        std::time_t Age;  // seconds since it was last written
        bool Removed;
    } files[] = {
        {temp + dead + "-q1W2e3" + suffix, 0, true},             // a killed write of ours
        {temp + dead + "-q1W2e3" + suffix + ".keep", 0, false},  // not our form
        {temp + dead + "-q1W2e" + suffix, 0, false},
        {temp + dead + "q1W2e3" + suffix, 0, false},
        {temp + "x" + dead + "-q1W2e3" + suffix, 0, false},
        {temp + live + "-q1W2e3" + suffix, 0, false},  // a write going on
        {temp + live + "-Zz9Zz9" + suffix, 120, false},
        // Copies a person made, of every shape; some look like what older versions left.
        {"settings.conf.Backup", 3600 * 24 * 90, false},
        {"settings.conf.old123", 3600 * 24 * 90, false},
        {"settings.conf.2024v1", 3600 * 24 * 90, false},
        {"settings.conf.Ab3xY9", 120, false},
        {"settings.conf.00aB7z", 3600 * 24 * 90, false},
        {"settings.conf.K2ndpQ", 5, false},
        {"settings.conf.backup", 3600, false},
        {"settings.conf.BACKUP", 3600, false},
        {"settings.conf.123456", 3600, false},
        {"settings.conf.Ab3xY", 3600, false},
        {"settings.conf.Ab3xY9.old", 3600, false},
        {"settings.conf.Ab_xY9", 3600, false},
        {"settings.conf.bak", 3600, false},
        {"settings.conf~", 3600, false},
        {"Settings.conf.Ab3xY9", 3600, false},
        {"other.conf.Ab3xY9", 3600, false},
        {"settings.conf.damaged-20260101-101010", 3600, false},
        {"notes.txt", 3600, false},
    };
    for (const TFile& f : files) {
        WriteFileBytes(folder + "/" + f.Name, "# quorlin settings 1\n[half");
        // Backdating each file by its Age shows that age never decides removal, old or new; only
        // the name form and whether the process ended do.
        const timespec times[2] = {{now - f.Age, 0}, {now - f.Age, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + f.Name).c_str(), times, 0), 0) << f.Name;
    }
    // Only files go, and only regular ones of that form: a folder or a link so named stays.
    const std::string folderNamed = temp + dead + "-Ab3xY9" + suffix;
    const std::string linkNamed = temp + dead + "-Cd4eF5" + suffix;
    fs::create_directory(folder + "/" + folderNamed);
    fs::create_symlink("notes.txt", folder + "/" + linkNamed);
    WriteFileBytes(folder + "/settings.conf", "# quorlin settings 1\n[k]\ni v=1\n");

    // The second pass follows a Flush. A save must leave the folder with the same set of entries
    // and must not sweep it either.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "a start after a save");
        TFileSettingsStore store(folder + "/settings.conf", now);
        EXPECT_EQ(store.State(), TSettingsFileState::Read);
        std::vector<std::string> expected = {"settings.conf", folderNamed, linkNamed};
        for (const TFile& f : files)
            if (!f.Removed)
                expected.push_back(f.Name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesIn(folder), expected);
        ASSERT_TRUE(store.OpenKey("k", true));
        // The values 2 and then 3 each differ from what is stored, so each Flush really writes.
        store.WriteInteger("v", 2 + start);
        ASSERT_TRUE(store.Flush()) << store.FlushError();
    }
    // The backup's bytes are unchanged, not merely its name still present.
    EXPECT_EQ(ReadFileBytes(folder + "/settings.conf.Backup"), "# quorlin settings 1\n[half");
}

// Regression: every save made the settings file readable by its owner alone, whatever the user had set.
TEST(FileSettingsStore, SavingKeepsTheFilesPermissions)
{
    TTempDir dir;
    const std::string fileName = dir / "settings.conf";
    for (const mode_t mode : {0644u, 0640u, 0600u, 0660u}) {
        // The trace shows the mode as three octal digits. For 0640: 0640>>6 is 6, (0640>>3)&7 is
        // 4, and 0640&7 is 0, giving 640.
        SCOPED_TRACE(std::to_string(mode >> 6) + std::to_string(mode >> 3 & 7) + std::to_string(mode & 7));
        WriteFileBytes(fileName, "# quorlin settings 1\n[k]\ni v=1\n");
        ASSERT_EQ(chmod(fileName.c_str(), mode), 0);
        {
            TFileSettingsStore store(fileName);
            ASSERT_TRUE(store.OpenKey("k", false));
            ASSERT_TRUE(store.WriteInteger("v", 2));
            ASSERT_TRUE(store.Flush()) << store.FlushError();
        }
        struct stat st {};
        ASSERT_EQ(stat(fileName.c_str(), &st), 0);
        // Comparing against 07777 also covers the setuid, setgid and sticky bits, so the save must
        // not add any of them.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_NE(ReadFileBytes(fileName).find("i v=2"), std::string::npos) << "the file was written";
    }

    // Behind a link: the file the link leads to keeps its permissions.
    fs::create_directories(dir / "dotfiles");
    WriteFileBytes(dir / "dotfiles/quorlin.conf", "# quorlin settings 1\n[k]\ni v=1\n");
    ASSERT_EQ(chmod((dir / "dotfiles/quorlin.conf").c_str(), 0644), 0);
    // The relative target is resolved from the link's own folder, dir.
    fs::create_symlink("dotfiles/quorlin.conf", dir / "linked.conf");
    {
        TFileSettingsStore store(dir / "linked.conf");
        ASSERT_TRUE(store.OpenKey("k", false));
        ASSERT_TRUE(store.WriteInteger("v", 3));
        ASSERT_TRUE(store.Flush()) << store.FlushError();
    }
    struct stat st {};
    ASSERT_EQ(stat((dir / "dotfiles/quorlin.conf").c_str(), &st), 0);
    // The mode is kept on the target, and the save leaves the link as a link.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_TRUE(fs::is_symlink(dir / "linked.conf"));
}

TEST(FileSettingsStore, AnUnreadableFileReadsAsEmpty)
{
    TTempDir dir;
    const std::string fileName = dir / "settings.conf";
    // A folder stands where the file should be, so opening it as a file fails.
    fs::create_directory(fileName);  // a folder where the file should be
    TFileSettingsStore store(fileName);
    EXPECT_EQ(store.State(), TSettingsFileState::Unreadable);
    EXPECT_NE(store.LoadError(), "");
    ASSERT_TRUE(store.OpenKey("k", true));
    ASSERT_TRUE(store.WriteInteger("v", 1));
    // Flush fails because a folder occupies the name, and that folder is left as it was.
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(store.FlushError(), "");
    EXPECT_EQ(store.ReadInteger("v"), 1);  // still there in memory
    EXPECT_TRUE(fs::is_directory(fileName));
}

TEST(FileSettingsStore, AFlushThatCannotWriteSaysWhyAndCanBeRetried)
{
    TTempDir dir;
    // A regular file stands where a folder on the path must be created, so creating the quorlin
    // folder fails.
    WriteFileBytes(dir / "blocker", "x");  // a file where the folder should be
    const std::string fileName = dir / "blocker/quorlin/settings.conf";
    TFileSettingsStore store(fileName);
    ASSERT_TRUE(store.OpenKey("k", true));
    ASSERT_TRUE(store.WriteInteger("v", 1));
    EXPECT_FALSE(store.Flush());
    // The error names the part of the path that blocked the write.
    EXPECT_NE(store.FlushError().find("blocker"), std::string::npos) << store.FlushError();

    fs::remove(dir / "blocker");
    // A failed Flush keeps the change marked as unsaved, so the next Flush retries once the
    // blocker is gone, and a success clears FlushError.
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(store.FlushError(), "");
    TFileSettingsStore again(fileName);
    ASSERT_TRUE(again.OpenKey("k", false));
    EXPECT_EQ(again.ReadInteger("v"), 1);
}

TEST(FileSettingsStore, WithoutAFileNameNothingIsKept)
{
    // With an empty file name, the store still works in memory, but a Flush fails and gives a
    // reason.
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
    // A 10000-byte value makes the first file long. A later short write that only overwrote in
    // place would leave that tail behind and fail the parse below.
    ASSERT_TRUE(store.WriteString("long", std::string(10000, 'x')));
    ASSERT_TRUE(store.Flush());
    // Deleting the only key is a change, so the second Flush writes again.
    ASSERT_TRUE(store.DeleteKey("a"));
    ASSERT_TRUE(store.Flush());
    TParsedSettings parsed = ParseSettings(ReadFileBytes(fileName));
    EXPECT_EQ(parsed.Problem, "");
    EXPECT_EQ(parsed.DroppedLines, 0u);
    // A file that parses with no problem, no dropped line, and neither keys nor values at the root
    // shows no trace of the first write remains.
    EXPECT_TRUE(parsed.Root.Keys.empty());
    EXPECT_TRUE(parsed.Root.Values.empty());
}

}  // namespace
