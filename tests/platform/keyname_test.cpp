// Model names read from a log become one key name component each, and never reach another key.
#include "platform/memorysettingsstore.h"
#include "platform/settingsstore.h"
#include "platform/settingstree.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Names for the tests below: backslashes and dots, percent forms that look like the encoder's own
// escapes, blanks at either end, control bytes including NUL, non-ASCII bytes, two spellings that
// differ only in case, and one 1000-character name.
const std::vector<std::string>& HostileNames()
{
    // Built once on the first call as a function-local static; later calls return the same vector
    // by reference.
    static const std::vector<std::string> names = {
        "",
        "\\",
        "\\\\",
        "..",
        ".",
        "..\\..\\SOFTWARE",
        "Model\\Warnings",
        "\\Warnings",
        "Warnings\\",
        "%",
        "%%",
        "%25",
        "%5C",
        "%empty",
        "%EMPTY",
        "%e",
        " ",
        "  ",
        " Model ",
        "Mo del",
        "\t",
        "\n",
        "\r\n",
        std::string(1, '\0'),
        std::string("a\0b", 3),
        "\x7F",
        "\x1F",
        "\xFF",
        "Gr\xC3\xBC\xC3\x9F" "e",
        "MIX",
        "mix",
        "a/b",
        "Extra 300 \"3D\"",
        std::string(1000, 'M'),
    };
    return names;
}

// These are the conditions DecodeKeyName asks for (see ComponentsEncodeCannotMakeAreRefused), so a
// key that failed one of them could not be read back.
TEST(KeyName, HostileNamesBecomeOneHarmlessComponentAndDecodeBack)
{
    for (const std::string& name : HostileNames()) {
        // PrintToString escapes control and NUL bytes, so a failure names the entry readably.
        SCOPED_TRACE(::testing::PrintToString(name));
        std::string key = EncodeKeyName(name);
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(key.find('\\'), std::string::npos);
        for (char c : key)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
        EXPECT_NE(key.front(), ' ');
        EXPECT_NE(key.back(), ' ');
        // The round trip must be exact, byte for byte and NUL included; for example "50%\\x\n"
        // becomes "50%25%5Cx%0A" and must come back unchanged.
        EXPECT_EQ(DecodeKeyName(key), name);

        // Used as a model's key, it makes exactly one key below the settings key.
        TMemorySettingsStore store;
        // Opening with create makes Settings, the key and Warnings in one call, so a key holding a
        // separator would split into extra levels here.
        ASSERT_TRUE(store.OpenKey("Settings\\" + key + "\\Warnings", true));
        ASSERT_TRUE(store.WriteInteger("A", 50));
        ASSERT_TRUE(store.OpenKey("Settings", false));
        // A single child proves that the encoded name stayed one component.
        EXPECT_EQ(store.GetKeyNames(), std::vector<std::string>{key});
        ASSERT_TRUE(store.OpenKey("Settings\\" + key, false));
        EXPECT_EQ(store.GetKeyNames(), std::vector<std::string>{"Warnings"});
    }
}

// This covers 561 pairs for the 34 names, and equality ignoring case must match in both
// directions. "MIX" and "mix" must still share a key. Because "\\" encodes to "%5C", the literal
// name "%5C" cannot be left as it is.
TEST(KeyName, OnlyNamesEqualIgnoringCaseShareAKey)
{
    const std::vector<std::string>& names = HostileNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            EXPECT_EQ(NamesEqual(EncodeKeyName(names[i]), EncodeKeyName(names[j])), NamesEqual(names[i], names[j]))
                << ::testing::PrintToString(names[i]) << " / " << ::testing::PrintToString(names[j]);
}

TEST(KeyName, PlainNamesStayReadable)
{
    for (const char* name : {"Extra 300", "MIX", "Model/1", "T-28 (2)", "a..b", "Gr\xC3\xBC\xC3\x9F" "e"})
        EXPECT_EQ(EncodeKeyName(name), name);
    // Keys may not start or end with a space, so only the outer spaces become %20; the inner one
    // is kept.
    EXPECT_EQ(EncodeKeyName(" a b "), "%20a b%20");
    EXPECT_EQ(EncodeKeyName("50%\\x\n"), "50%25%5Cx%0A");
    // The empty name would be an empty path component, so it maps to a fixed token instead.
    EXPECT_EQ(EncodeKeyName(""), EmptyKeyNameToken);
}

TEST(KeyName, EveryShortNameRoundTripsWithoutCollision)
{
    std::set<std::string> keys;
    std::string name;
    // Here -1 means "no byte at this position", so the loops cover lengths 0, 1 and 2: 1 + 256 +
    // 65536 names.
    for (int a = -1; a < 256; ++a)
        for (int b = -1; b < 256; ++b) {
            // With a absent and b present, the name would repeat the one-byte name already made
            // with b absent. Skipping it keeps each name unique for the insert check.
            if (a < 0 && b >= 0)
                continue;
            name.clear();
            if (a >= 0)
                name += static_cast<char>(a);
            if (b >= 0)
                name += static_cast<char>(b);
            std::string key = EncodeKeyName(name);
            ASSERT_EQ(DecodeKeyName(key), name) << ::testing::PrintToString(name);
            // The set compares exactly, so this catches two names that share the identical key;
            // clashes that differ only in case are left to the pair test.
            ASSERT_TRUE(keys.insert(key).second) << ::testing::PrintToString(name);
            ASSERT_TRUE(SplitKeyPath(key) && SplitKeyPath(key)->size() == 1);
        }
}

// A name equal to a reserved one, ignoring case, gets the "%reserved:" prefix. Near misses such as
// "MIX2" and "MI" stay plain. A literal "%reserved:MIX" has its '%' escaped, so it cannot pose as
// a prefixed key.
TEST(KeyName, ReservedNamesGetAKeyOfTheirOwn)
{
    const std::string_view reserved[] = {"default", "MIX", "lvGPS"};
    struct Case {
        std::string text;
        std::string key;
    } cases[] = {
        {"default", "%reserved:default"},
        {"DEFAULT", "%reserved:DEFAULT"},
        {"mix", "%reserved:mix"},
        {"lvgps", "%reserved:lvgps"},
        {"MIX2", "MIX2"},
        {"MI", "MI"},
        {"default ", "default%20"},
        {"%reserved:MIX", "%25reserved:MIX"},
        {"", std::string(EmptyKeyNameToken)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string key = EncodeKeyName(c.text, reserved);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(DecodeKeyName(key), c.text);
        for (std::string_view r : reserved)
            EXPECT_FALSE(NamesEqual(key, r));
    }
    // The prefix keeps the original spelling, so "Mix" and "MIX" still compare equal as keys, just
    // as the names do.
    EXPECT_TRUE(NamesEqual(EncodeKeyName("Mix", reserved), EncodeKeyName("MIX", reserved))) << "case folds as keys do";
    // Prefixed forms that encoding cannot produce are refused: an empty tail, a nested prefix, a
    // needless escape, and the empty-name form after the prefix.
    for (const char* key : {"%reserved:", "%reserved:%reserved:MIX", "%reserved:%41", "%reserved:%empty"})
        EXPECT_EQ(DecodeKeyName(key), std::nullopt) << key;
}

TEST(KeyName, ComponentsEncodeCannotMakeAreRefused)
{
    // Refused: a truncated or non-hex escape, a lower-case hex digit, a needless escape, a
    // backslash, a space at either end and a raw control byte. Refusing what encoding cannot
    // produce means a hand-edited key is rejected rather than read as some other name.
    for (const char* key : {"%", "%2", "%G0", "%5c", "%41", "%empty%", "%EMPTY", "a\\b", " x", "x ", "\t", "%00%"})
        EXPECT_EQ(DecodeKeyName(key), std::nullopt) << ::testing::PrintToString(key);
}

}  // namespace
