// The captions that follow units and receivers: the data names real fields once each, and one function
// decides between a rule's caption and a stored one.
#include "tables/fieldcaptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

// For each rule entry, the test finds its table definition, scans every field for the rule's name
// (a later match replaces an earlier one), checks the table and field pair has not come up before,
// checks that FindRuleCaptions hands back this very entry, and compares the rule's Off caption
// with the definition's caption.
TEST(FieldCaptions, EveryRuleNamesAFieldOfItsTableOnce)
{
    // Pairs met so far; set::insert reports false in .second on a repeat, which is what flags a
    // rule listed twice.
    std::set<std::pair<std::string, std::string>> seen;
    for (const TRuleCaptions& c : RuleCaptions()) {
        const TSensorTableDef* table = FindSensorTableDef(c.Table);
        // ASSERT ends the test at the first unknown table, since table is dereferenced just below.
        ASSERT_NE(table, nullptr) << c.Table;
        const TTableFieldDef* field = nullptr;
        for (const TTableFieldDef& f : table->Fields)
            if (std::string_view(f.Name) == c.Field)
                field = &f;
        ASSERT_NE(field, nullptr) << c.Table << "." << c.Field;
        EXPECT_TRUE(seen.insert({c.Table, c.Field}).second) << "listed twice: " << c.Table << "." << c.Field;
        // Compared by address: the lookup must return the entry held in RuleCaptions() itself, not
        // an equal copy.
        EXPECT_EQ(FindRuleCaptions(c.Table, c.Field), &c);
        // The caption with the rule off is the definition's, but for the altimeter's misspelt one.
        if (std::string_view(c.Table) == "vtAlt" && std::string_view(c.Field) == "Alt")
            EXPECT_STREQ(DesignCaption(*field), "Alttitude (m)");
        else
            EXPECT_STREQ(c.Off, DesignCaption(*field)) << c.Table << "." << c.Field;
    }
    // A pair without a rule looks up as nullptr; these two pin that neither field has one.
    EXPECT_EQ(FindRuleCaptions("vtSmartBatt1", "Temperature"), nullptr) << "smart batteries report Celsius only";
    EXPECT_EQ(FindRuleCaptions("vtGPS", "Heading"), nullptr);
}

// Each case is a choice built with designated initializers (unnamed members keep their defaults),
// a rule, and whether Raised reports that rule for that choice.
TEST(FieldCaptions, RulesRaisedByTheChoice)
{
    struct Case {
        TCaptionChoice choice;
        TCaptionRule rule;
        bool raised;
    } cases[] = {
        {{}, crFahrenheit, false},
        {{.Temp = tuFahrenheit}, crFahrenheit, true},
        {{.Temp = tuFahrenheit}, crImperial, false},
        {{.Length = luImperial}, crImperial, true},
        {{.Length = static_cast<TLengthUnits>(7)}, crImperial, true},  // any unit but the first
        {{.StandardAPercent = true}, crStandardAPercent, true},
        {{.StandardAPercent = true}, crStandardBPercent, false},
        {{.StandardBPercent = true}, crStandardBPercent, true},
        {{.LemonRx = true}, crLemonRx, true},
        {{.StandardAPercent = true, .StandardBPercent = true}, crLemonRx, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.choice.Raised(c.rule), c.raised) << int(c.rule);
}

// With a rule raised, its caption replaces the stored one: GPS Speed under an imperial choice
// gives "Speed (MPH)" rather than "Ground speed". Without the rule raised, the rule's other
// caption still wins. Only a field with no rule keeps the stored caption, as with vtRX B,
// SignedField1 and the smart battery temperature even under Fahrenheit.
TEST(FieldCaptions, RuleCaptionsWinOverStoredOnes)
{
    const TCaptionChoice imperial{.Length = luImperial, .LemonRx = true};
    EXPECT_EQ(ResolveCaption("vtGPS", "Speed", imperial, "Ground speed"), "Speed (MPH)");
    EXPECT_EQ(ResolveCaption("vtGPS", "Speed", {}, "Ground speed"), "Speed (km/h)");
    EXPECT_EQ(ResolveCaption("vtRX", "A", imperial, "Signal"), "RSSI (%)");
    // LemonRx is not raised, so the rule's caption "A" is used and the stored "Signal" is not.
    EXPECT_EQ(ResolveCaption("vtRX", "A", {}, "Signal"), "A");
    EXPECT_EQ(ResolveCaption("vtRX", "B", imperial, "Signal B"), "Signal B") << "no rule: the stored caption";
    EXPECT_EQ(ResolveCaption("vt16s16u", "SignedField1", imperial, "Pressure"), "Pressure");
    EXPECT_EQ(ResolveCaption("vtSmartBatt1", "Temperature", {.Temp = tuFahrenheit}, "Temperature (C)"),
              "Temperature (C)");
}
