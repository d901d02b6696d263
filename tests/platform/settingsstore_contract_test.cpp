// One contract for every settings store. The file store is also closed and read again from its file
// wherever a test calls Reopen, so each rule below holds across the file format as well.
#include "platform/filesettingsstore.h"
#include "platform/memorysettingsstore.h"
#include "platform_testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Name labels the test instance. Persistent says whether Reopen must flush and reread a file. Make
// builds a fresh store for a scratch folder.
struct TStoreFactory {
    std::string Name;
    bool Persistent;
    // Restart and Reopen call Make again, so the store it builds must load whatever an earlier
    // instance left in that folder.
    std::function<std::unique_ptr<TSettingsStore>(const std::string& dir)> Make;
};

// The memory store ignores the folder and keeps nothing across instances, so Reopen only closes
// its current key.
const TStoreFactory MemoryStore{"Memory", false,
                                [](const std::string&) { return std::make_unique<TMemorySettingsStore>(); }};
const TStoreFactory FileStore{"File", true, [](const std::string& dir) {
                                  // Two file stores made on the same folder read and write the
                                  // same settings.conf.
                                  return std::make_unique<TFileSettingsStore>(dir + "/settings.conf");
                              }};

// gtest calls this overload to print the parameter in failure messages, so it shows the store's
// name instead of raw bytes.
void PrintTo(const TStoreFactory& factory, std::ostream* os)
{
    *os << factory.Name;
}

using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

// Each TEST_P runs once per factory listed in the instantiation at the end, with a fresh temporary
// folder for each run.
class SettingsStoreContract : public ::testing::TestWithParam<TStoreFactory> {
protected:
    // Members are built before SetUp runs, so FDir already exists and FStoreDir already holds its
    // path.
    void SetUp() override { FStore = GetParam().Make(FDir.Path()); }
    // Starts over with an empty store kept in its own folder.
    void Restart(const std::string& folder)
    {
        // The old store is destroyed before the new one is made in another subfolder, so each
        // restart starts empty.
        FStore.reset();
        FStoreDir = FDir / folder;
        std::filesystem::create_directory(FStoreDir);
        FStore = GetParam().Make(FStoreDir);
    }

    TSettingsStore& Store() { return *FStore; }
    // Closes the store and opens it again: the file store then reads back what it wrote. The current
    // key is closed in either case.
    void Reopen()
    {
        if (GetParam().Persistent) {
            // If Flush fails, the assertion returns from Reopen before the reset, so the old store
            // stays in use and the failure is recorded.
            ASSERT_TRUE(FStore->Flush());
            FStore.reset();
            FStore = GetParam().Make(FStoreDir);
        } else {
            // After a real reopen no key is current; closing the key gives the memory store the
            // same state.
            FStore->CloseKey();
        }
    }
    // An empty path names the root, and opening it makes the root the current key; callers keep
    // that current key afterwards.
    Names RootKeys()
    {
        EXPECT_TRUE(Store().OpenKey("", false));
        return Store().GetKeyNames();
    }

    // Declaration order matters. FDir is built before FStoreDir reads its path, and FStore is
    // destroyed first, so the store closes before FDir goes away.
    TTempDir FDir;
    std::string FStoreDir = FDir.Path();
    std::unique_ptr<TSettingsStore> FStore;
};

// Each value call fails and each listing is empty. A store that quietly acted on the root here
// would be caught.
void ExpectNoCurrentKey(TSettingsStore& s)
{
    EXPECT_FALSE(s.ValueExists("x"));
    EXPECT_FALSE(s.ReadInteger("x"));
    EXPECT_FALSE(s.WriteInteger("x", 1));
    EXPECT_FALSE(s.WriteString("x", "v"));
    EXPECT_FALSE(s.WriteBinary("x", {1}));
    EXPECT_FALSE(s.DeleteValue("x"));
    EXPECT_TRUE(s.GetKeyNames().empty());
    EXPECT_TRUE(s.GetValueNames().empty());
}

TEST_P(SettingsStoreContract, NoKeyIsCurrentBeforeOpenAndAfterClose)
{
    ExpectNoCurrentKey(Store());
    ASSERT_TRUE(Store().OpenKey("a", true));
    EXPECT_TRUE(Store().WriteInteger("x", 1));
    // CloseKey also drops the current key, not only a failed OpenKey.
    Store().CloseKey();
    ExpectNoCurrentKey(Store());
}

TEST_P(SettingsStoreContract, OpenWithoutCreateNeverCreates)
{
    // A missing path with create off leaves nothing behind, not even its first component, and
    // Reopen shows the file is empty too.
    EXPECT_FALSE(Store().OpenKey("SOFTWARE\\Dunmarrow", false));
    EXPECT_FALSE(Store().KeyExists("SOFTWARE"));
    ExpectNoCurrentKey(Store());
    Reopen();
    EXPECT_TRUE(RootKeys().empty());
}

TEST_P(SettingsStoreContract, FailedOpenKeepsTheCurrentKey)
{
    ASSERT_TRUE(Store().OpenKey("a", true));
    ASSERT_TRUE(Store().WriteInteger("v", 7));
    // A failed open, whether the key is missing or the path is malformed, leaves "a" current, so v
    // can still be read.
    EXPECT_FALSE(Store().OpenKey("missing", false));
    // Two backslashes in a row make an empty component, which is refused before anything is
    // created.
    EXPECT_FALSE(Store().OpenKey("bad\\\\path", true));
    EXPECT_EQ(Store().ReadInteger("v"), 7);
}

TEST_P(SettingsStoreContract, OpenWithCreateMakesEveryParent)
{
    // Create makes all three missing parents. After Reopen they exist with no values of their own,
    // and the middle one lists only fmMain.
    ASSERT_TRUE(Store().OpenKey("SOFTWARE\\Dunmarrow\\Velmoran Telemetry Log View\\fmMain", true));
    ASSERT_TRUE(Store().WriteInteger("Width", 800));
    Reopen();
    EXPECT_TRUE(Store().KeyExists("SOFTWARE"));
    EXPECT_TRUE(Store().KeyExists("SOFTWARE\\Dunmarrow"));
    EXPECT_TRUE(Store().KeyExists("SOFTWARE\\Dunmarrow\\Velmoran Telemetry Log View"));
    ASSERT_TRUE(Store().OpenKey("SOFTWARE\\Dunmarrow\\Velmoran Telemetry Log View", false));
    EXPECT_EQ(Store().GetKeyNames(), Names{"fmMain"});
    EXPECT_TRUE(Store().GetValueNames().empty());
    ASSERT_TRUE(Store().OpenKey("SOFTWARE\\Dunmarrow\\Velmoran Telemetry Log View\\fmMain", false));
    EXPECT_EQ(Store().ReadInteger("Width"), 800);
}

TEST_P(SettingsStoreContract, EmptyKeysPersist)
{
    // A key with neither values nor children must survive the file round trip.
    ASSERT_TRUE(Store().OpenKey("a\\empty", true));
    Reopen();
    EXPECT_TRUE(Store().KeyExists("a\\empty"));
    ASSERT_TRUE(Store().OpenKey("a\\empty", false));
    EXPECT_TRUE(Store().GetKeyNames().empty());
    EXPECT_TRUE(Store().GetValueNames().empty());
}

TEST_P(SettingsStoreContract, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(Store().OpenKey("Software\\Model", true));
    ASSERT_TRUE(Store().WriteInteger("Width", 1));
    // The differently cased path finds the existing keys. "WIDTH" then overwrites "Width" but
    // keeps the first spelling, which is why only "Width" is listed, holding 2.
    ASSERT_TRUE(Store().OpenKey("SOFTWARE\\mODEL", true));
    ASSERT_TRUE(Store().WriteInteger("WIDTH", 2));
    ASSERT_TRUE(Store().WriteString("Caption", "x"));
    Reopen();
    EXPECT_EQ(RootKeys(), Names{"Software"});
    ASSERT_TRUE(Store().OpenKey("software\\model", false));
    EXPECT_EQ(Store().ReadInteger("width"), 2);
    EXPECT_EQ(Store().GetValueNames(), (Names{"Caption", "Width"}));
    ASSERT_TRUE(Store().OpenKey("Software", false));
    EXPECT_EQ(Store().GetKeyNames(), Names{"Model"});
    ASSERT_TRUE(Store().OpenKey("SOFTWARE\\MODEL", false));
    EXPECT_TRUE(Store().DeleteValue("CAPTION"));
    EXPECT_FALSE(Store().ValueExists("caption"));
}

TEST_P(SettingsStoreContract, CaseFoldingIsAsciiOnly)
{
    ASSERT_TRUE(Store().OpenKey("\xC3\xA4", true));  // "a" with diaeresis, lower case
    EXPECT_FALSE(Store().KeyExists("\xC3\x84"));      // its upper-case form is another name
    // '[' plus 32 is '{', so a fold that shifted any byte past 'Z' would make these two names
    // equal.
    ASSERT_TRUE(Store().WriteInteger("[", 1));         // '[' is 'Z' + 1, '{' is 'z' + 1
    EXPECT_FALSE(Store().ValueExists("{"));
}

// In byte order "C" sorts before "a" and "ALPHA2" before "Alpha". Ignoring case, a shorter prefix
// comes first and "b" precedes "C".
TEST_P(SettingsStoreContract, NamesAreListedInCaseInsensitiveOrder)
{
    ASSERT_TRUE(Store().OpenKey("k", true));
    for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2"})
        ASSERT_TRUE(Store().WriteInteger(name, 0));
    for (const char* name : {"b", "C", "a"})
        ASSERT_TRUE(Store().OpenKey(std::string("k\\") + name, true));
    Reopen();
    ASSERT_TRUE(Store().OpenKey("k", false));
    EXPECT_EQ(Store().GetValueNames(), (Names{"Alpha", "ALPHA2", "beta", "gamma"}));
    EXPECT_EQ(Store().GetKeyNames(), (Names{"a", "b", "C"}));
}

struct TPathCase {
    const char* Path;
    bool Valid;
    // Valid is the expected result of OpenKey with and without create and of KeyExists.
    Names TopKeys;  // what the root holds after OpenKey(path, true)
};

// Only backslash separates components. One leading backslash is dropped, so "\\a\\b" tops out at
// "a", and "" or "\\" is the root itself, which creates no child. '/' and ".." are plain
// characters in a name. A trailing or doubled backslash gives an empty component: such paths are
// refused by each call tried here and create nothing.
TEST_P(SettingsStoreContract, PathsSplitOnBackslashOnly)
{
    const TPathCase cases[] = {
        {"", true, {}},
        {"\\", true, {}},
        {"a", true, {"a"}},
        {"\\a\\b", true, {"a"}},
        {"a/b", true, {"a/b"}},
        {"..\\x", true, {".."}},
        {"a\\\\b", false, {}},
        {"a\\", false, {}},
        {"\\\\a", false, {}},
        {"\\\\", false, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TPathCase& c = cases[i];
        SCOPED_TRACE(c.Path);
        // Each case gets its own empty store, named by its index, so the root listing shows only
        // what that case made.
        Restart(std::to_string(i));
        EXPECT_EQ(Store().OpenKey(c.Path, true), c.Valid);
        EXPECT_EQ(Store().KeyExists(c.Path), c.Valid);
        EXPECT_EQ(Store().OpenKey(c.Path, false), c.Valid);
        Reopen();
        EXPECT_EQ(RootKeys(), c.TopKeys);
        if (!c.Valid) {
            EXPECT_FALSE(Store().DeleteKey(c.Path));
        }
    }
}

TEST_P(SettingsStoreContract, KeysNestAtMost512Levels)
{
    std::string deepest = "k";
    // "k" plus 511 more "\\k" gives 512 components, so the path one level deeper must be refused
    // with create on and leave nothing behind.
    for (int i = 1; i < 512; ++i)
        deepest += "\\k";
    ASSERT_TRUE(Store().OpenKey(deepest, true));
    ASSERT_TRUE(Store().WriteInteger("depth", 512));
    EXPECT_FALSE(Store().OpenKey(deepest + "\\k", true));
    EXPECT_FALSE(Store().KeyExists(deepest + "\\k"));
    Reopen();
    ASSERT_TRUE(Store().OpenKey(deepest, false));
    EXPECT_EQ(Store().ReadInteger("depth"), 512);
    EXPECT_TRUE(Store().GetKeyNames().empty());
}

TEST_P(SettingsStoreContract, DeleteKeyRemovesTheWholeTree)
{
    ASSERT_TRUE(Store().OpenKey("a", true));
    ASSERT_TRUE(Store().WriteInteger("keep", 1));
    ASSERT_TRUE(Store().OpenKey("a\\bb", true));
    ASSERT_TRUE(Store().WriteInteger("keep", 2));
    ASSERT_TRUE(Store().OpenKey("a\\b\\c\\d", true));
    ASSERT_TRUE(Store().WriteString("gone", "x"));
    ASSERT_TRUE(Store().OpenKey("a\\b", true));
    ASSERT_TRUE(Store().WriteString("gone", "y"));

    // The delete matches case-insensitively, and the second delete fails because the key is
    // already gone. "a\\bb" shares the text "a\\b" but is a sibling and must survive.
    EXPECT_TRUE(Store().DeleteKey("A\\B"));
    EXPECT_FALSE(Store().DeleteKey("a\\b"));
    EXPECT_FALSE(Store().DeleteKey("missing\\b"));
    // The root opens with "" but cannot be deleted.
    EXPECT_FALSE(Store().DeleteKey(""));
    EXPECT_FALSE(Store().DeleteKey("a\\\\bb"));
    Reopen();
    EXPECT_FALSE(Store().KeyExists("a\\b\\c\\d"));
    EXPECT_FALSE(Store().KeyExists("a\\b"));
    ASSERT_TRUE(Store().OpenKey("a", false));
    EXPECT_EQ(Store().ReadInteger("keep"), 1);
    EXPECT_EQ(Store().GetKeyNames(), Names{"bb"});
    ASSERT_TRUE(Store().OpenKey("a\\bb", false));
    EXPECT_EQ(Store().ReadInteger("keep"), 2);
}

TEST_P(SettingsStoreContract, DeletingTheCurrentKeyOrAParentClosesIt)
{
    ASSERT_TRUE(Store().OpenKey("a\\b\\c", true));
    // "A" is a parent of the current "a\\b\\c", in other case; removing it drops the current key,
    // so no later write goes to a removed key.
    ASSERT_TRUE(Store().DeleteKey("A"));
    ExpectNoCurrentKey(Store());
    EXPECT_FALSE(Store().KeyExists("a"));

    // A sibling whose name merely starts the same stays open.
    ASSERT_TRUE(Store().OpenKey("a\\bb", true));
    ASSERT_TRUE(Store().OpenKey("a\\b", true));
    ASSERT_TRUE(Store().OpenKey("a\\bb", false));
    // Matching is by whole component, not by string prefix, so "a\\bb" stays current and writable.
    ASSERT_TRUE(Store().DeleteKey("a\\b"));
    EXPECT_TRUE(Store().WriteInteger("still", 1));
    EXPECT_EQ(Store().ReadInteger("still"), 1);
}

TEST_P(SettingsStoreContract, ResetDeletesEveryKeyBelowTheSettingsKey)
{
    const std::string root = "SOFTWARE\\Dunmarrow\\Velmoran Telemetry Log View";
    for (const char* sub : {"", "\\fmMain", "\\Model 1\\Warnings", "\\lvVoltage\\Default", "\\GraphZoom"}) {
        ASSERT_TRUE(Store().OpenKey(root + sub, true));
        ASSERT_TRUE(Store().WriteInteger("v", 1));
    }
    // The first Reopen makes the file store load the tree from its file, so the delete works on
    // loaded keys.
    Reopen();
    // Deleting the settings key and making it again with one flag must leave only that flag and no
    // sub-keys after the round trip.
    ASSERT_TRUE(Store().DeleteKey(root));
    ASSERT_TRUE(Store().OpenKey(root, true));
    ASSERT_TRUE(Store().WriteBool("NoStore", true));
    Reopen();
    ASSERT_TRUE(Store().OpenKey(root, false));
    EXPECT_EQ(Store().GetValueNames(), Names{"NoStore"});
    EXPECT_TRUE(Store().GetKeyNames().empty());
    EXPECT_EQ(Store().ReadBool("NoStore"), true);
}

TEST_P(SettingsStoreContract, ValuesOfAnotherKindReadAsNothing)
{
    ASSERT_TRUE(Store().OpenKey("k", true));
    ASSERT_TRUE(Store().WriteInteger("int", 1));
    ASSERT_TRUE(Store().WriteString("str", "1"));
    ASSERT_TRUE(Store().WriteBinary("bin4", {1, 0, 0, 0}));
    ASSERT_TRUE(Store().WriteBinary("bin7", {0, 0, 0, 0, 0, 0, 0}));
    Reopen();
    ASSERT_TRUE(Store().OpenKey("k", false));

    EXPECT_EQ(Store().GetValueKind("int"), TSettingsValueKind::Integer);
    EXPECT_EQ(Store().GetValueKind("str"), TSettingsValueKind::String);
    EXPECT_EQ(Store().GetValueKind("bin4"), TSettingsValueKind::Binary);
    EXPECT_EQ(Store().GetValueKind("missing"), std::nullopt);

    // Reads are typed: a value of another kind reads as nullopt instead of being converted.
    EXPECT_EQ(Store().ReadString("int"), std::nullopt);
    EXPECT_EQ(Store().ReadBinary("int"), std::nullopt);
    EXPECT_EQ(Store().ReadFloat("int"), std::nullopt);
    EXPECT_EQ(Store().ReadInteger("str"), std::nullopt);
    EXPECT_EQ(Store().ReadBool("str"), std::nullopt);
    EXPECT_EQ(Store().ReadBinary("str"), std::nullopt);
    EXPECT_EQ(Store().ReadInteger("bin4"), std::nullopt);
    EXPECT_EQ(Store().ReadString("bin4"), std::nullopt);
    EXPECT_EQ(Store().ReadFloat("bin4"), std::nullopt);
    // bin7 is one byte short of a double, so it is not read as a float either.
    EXPECT_EQ(Store().ReadFloat("bin7"), std::nullopt);
    EXPECT_EQ(Store().ReadInteger("missing"), std::nullopt);

    // Writing another kind replaces the value and its kind.
    ASSERT_TRUE(Store().WriteString("int", "now a text"));
    EXPECT_EQ(Store().ReadInteger("int"), std::nullopt);
    EXPECT_EQ(Store().ReadString("int"), "now a text");
}

TEST_P(SettingsStoreContract, IntegersAndBooleans)
{
    ASSERT_TRUE(Store().OpenKey("k", true));
    // INT32_MIN and INT32_MAX cover the full 32-bit range through the file. Names are built like
    // "i-1" and "i44".
    const int32_t ints[] = {0, 1, -1, 44, INT32_MIN, INT32_MAX};
    for (int32_t v : ints)
        ASSERT_TRUE(Store().WriteInteger("i" + std::to_string(v), v));
    ASSERT_TRUE(Store().WriteBool("t", true));
    ASSERT_TRUE(Store().WriteBool("f", false));
    Reopen();
    ASSERT_TRUE(Store().OpenKey("k", false));
    for (int32_t v : ints) {
        EXPECT_EQ(Store().ReadInteger("i" + std::to_string(v)), v);
        // Any nonzero integer reads as true, -1 and INT32_MIN included.
        EXPECT_EQ(Store().ReadBool("i" + std::to_string(v)), v != 0);
    }
    // Booleans are integers 0 and 1.
    EXPECT_EQ(Store().ReadInteger("t"), 1);
    EXPECT_EQ(Store().ReadInteger("f"), 0);
    EXPECT_EQ(Store().GetValueKind("t"), TSettingsValueKind::Integer);
}

TEST_P(SettingsStoreContract, DoublesAreEightLittleEndianBytes)
{
    ASSERT_TRUE(Store().OpenKey("GraphZoom", true));
    const double values[] = {0.0, -0.0, 1.0, -123.456, 1e-310, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::max()};
    for (std::size_t i = 0; i < std::size(values); ++i)
        ASSERT_TRUE(Store().WriteFloat("d" + std::to_string(i), values[i]));
    ASSERT_TRUE(Store().WriteFloat("nan", std::numeric_limits<double>::quiet_NaN()));
    Reopen();
    ASSERT_TRUE(Store().OpenKey("GraphZoom", false));
    // d2 holds 1.0; reading it as binary shows that a float is stored as its raw eight bytes in
    // little-endian order.
    EXPECT_EQ(Store().ReadBinary("d2"), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    for (std::size_t i = 0; i < std::size(values); ++i) {
        std::optional<double> d = Store().ReadFloat("d" + std::to_string(i));
        ASSERT_TRUE(d);
        // memcmp checks bit for bit, so -0.0 must not come back as 0.0, and the subnormal 1e-310
        // must stay exact.
        EXPECT_EQ(std::memcmp(&*d, &values[i], sizeof(double)), 0) << i;
    }
    // NaN never equals itself, so isnan is used; value_or(0) turns a missing value into a failure.
    EXPECT_TRUE(std::isnan(Store().ReadFloat("nan").value_or(0)));
}

// An empty text or block is a stored value: reading it gives an empty string or vector, not
// nullopt.
TEST_P(SettingsStoreContract, EmptyTextsAndBlocksAreValues)
{
    ASSERT_TRUE(Store().OpenKey("k", true));
    ASSERT_TRUE(Store().WriteString("s", ""));
    ASSERT_TRUE(Store().WriteBinary("b", {}));
    Reopen();
    ASSERT_TRUE(Store().OpenKey("k", false));
    EXPECT_EQ(Store().ReadString("s"), "");
    EXPECT_EQ(Store().ReadBinary("b"), Bytes{});
}

TEST_P(SettingsStoreContract, TheUnnamedDefaultValue)
{
    ASSERT_TRUE(Store().OpenKey("Classes\\.tlm", true));
    // The unnamed value is absent until it is written; then it is listed, sorts before " ", and
    // can be deleted without touching " ".
    EXPECT_FALSE(Store().ValueExists(""));
    EXPECT_TRUE(Store().GetValueNames().empty());
    ASSERT_TRUE(Store().WriteString("", "VelmoranTLMFiles"));
    ASSERT_TRUE(Store().WriteString(" ", "blank"));
    Reopen();
    ASSERT_TRUE(Store().OpenKey("Classes\\.tlm", false));
    EXPECT_EQ(Store().ReadString(""), "VelmoranTLMFiles");
    EXPECT_EQ(Store().ReadString(" "), "blank");
    EXPECT_EQ(Store().GetValueNames(), (Names{"", " "}));
    EXPECT_TRUE(Store().DeleteValue(""));
    EXPECT_FALSE(Store().ValueExists(""));
    EXPECT_TRUE(Store().ValueExists(" "));
}

// Names and texts holding every character that could confuse a stored form.
const std::vector<std::string>& OddTexts()
{
    // Characters that a text format could take as separators, escapes or comments, embedded NULs,
    // outer blanks and assignment-like texts. Built once and returned by reference.
    static const std::vector<std::string> texts = {
        "a\\b", "\\", "a/b", "=", "a=b", "%", "%41", "%zz", "[x]", "[", "]", "# not a comment", ";semi",
        "\n", "\r\n", "line1\nline2", "\t", std::string("nul\0byte", 8), std::string(1, '\0'), "\x7F",
        " leading", "trailing ", "  ", "\xFF\xFE", "Gr\xC3\xBC\xC3\x9F" "e", "s x=1", "i", "b =00", "..", ".",
        "\"quoted\"", std::string(300, 'x'),
    };
    return texts;
}

TEST_P(SettingsStoreContract, ValueNamesAndTextsMayHoldAnyCharacter)
{
    ASSERT_TRUE(Store().OpenKey("odd", true));
    const std::vector<std::string>& texts = OddTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Each text is both the value's name and its content, and "n" plus the text names an
        // integer.
        ASSERT_TRUE(Store().WriteString(texts[i], texts[i]));
        ASSERT_TRUE(Store().WriteInteger("n" + texts[i], static_cast<int32_t>(i)));
    }
    Reopen();
    ASSERT_TRUE(Store().OpenKey("odd", false));
    // 2 * size names show that none collided or was lost.
    EXPECT_EQ(Store().GetValueNames().size(), 2 * texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Store().ReadString(texts[i]), texts[i]);
        EXPECT_EQ(Store().ReadInteger("n" + texts[i]), static_cast<int32_t>(i));
    }
    // Not even the name "a\\b" created a sub-key.
    EXPECT_TRUE(Store().GetKeyNames().empty());
}

TEST_P(SettingsStoreContract, KeyNamesMayHoldAnyCharacterButBackslash)
{
    std::vector<std::string> names;
    // A backslash would split the path, so those texts are skipped; all the rest must work as key
    // names, outer blanks included.
    for (const std::string& t : OddTexts())
        if (t.find('\\') == std::string::npos)
            names.push_back(t);
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(Store().OpenKey("keys\\" + names[i], true)) << i;
        ASSERT_TRUE(Store().WriteInteger("i", static_cast<int32_t>(i)));
    }
    Reopen();
    ASSERT_TRUE(Store().OpenKey("keys", false));
    EXPECT_EQ(Store().GetKeyNames().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(Store().OpenKey("keys\\" + names[i], false)) << i;
        EXPECT_EQ(Store().ReadInteger("i"), static_cast<int32_t>(i));
    }
}

TEST_P(SettingsStoreContract, BinaryValuesKeepEveryByte)
{
    // All 256 byte values in ascending order.
    Bytes all(256);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(Store().OpenKey("k", true));
    ASSERT_TRUE(Store().WriteBinary("all", all));
    Reopen();
    ASSERT_TRUE(Store().OpenKey("k", false));
    EXPECT_EQ(Store().ReadBinary("all"), all);
}

TEST_P(SettingsStoreContract, DeleteValue)
{
    ASSERT_TRUE(Store().OpenKey("k", true));
    ASSERT_TRUE(Store().WriteInteger("a", 1));
    ASSERT_TRUE(Store().WriteInteger("b", 2));
    // Deletion ignores case, and deleting "a" a second time fails because the value is gone.
    EXPECT_TRUE(Store().DeleteValue("A"));
    EXPECT_FALSE(Store().DeleteValue("a"));
    Reopen();
    ASSERT_TRUE(Store().OpenKey("k", false));
    EXPECT_EQ(Store().GetValueNames(), Names{"b"});
}

// Instance names come out as Stores/SettingsStoreContract.<test>/Memory and .../File.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsStoreContract, ::testing::Values(MemoryStore, FileStore),
                         [](const ::testing::TestParamInfo<TStoreFactory>& info) { return info.param.Name; });

}  // namespace
