// The smart-battery and transmitter-input builders: each record overwrites part of a row kept over the
// build, and the whole row is appended. Rows are the same in every mode.
#include "buildertest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace buildertest;

namespace {

// One record to add to the session; id2 is passed to Add as the fourth argument and stays 0 for
// records that do not set it.
struct Rec {
    uint32_t t;
    tlmtest::Payload payload;
    uint8_t id2 = 0;  // the input sensor's capture id
};

// A row of Timestamp and n values, Null but for the given (field position after Timestamp, text) pairs.
std::vector<std::string> Row(const char* t, size_t n, const std::map<size_t, std::string>& values)
{
    // n + 1 texts: Timestamp first, then n values, so field position pos sits at index pos + 1.
    std::vector<std::string> row(n + 1, "null");
    row[0] = t;
    for (const auto& [pos, text] : values)
        row[pos + 1] = text;
    return row;
}

// --- smart battery: message kind in the high nibble of byte 0, battery number in the low nibble ---

constexpr size_t kBattValues = 23;
// Field positions after Timestamp. Cells start at 5, and page p's six cells sit at 5 + 6 × (p −
// 1); 23 values therefore cover these five fields and three pages of six cells.
constexpr size_t kTemp = 0, kDischarge = 1, kUsage = 2, kMin = 3, kMax = 4, kCell1 = 5;

// Kind nibble 0 with the battery in the low nibble. The temperature is a signed byte, the
// discharge a little-endian 32-bit word, and usage, min and max are little-endian 16-bit words.
tlmtest::Payload RealTime(uint8_t battery, int8_t temp, uint32_t discharge, uint16_t usage, uint16_t min, uint16_t max)
{
    return tlmtest::Payload()
        .u8(0, battery)
        .u8(1, static_cast<uint8_t>(temp))
        .le32(2, discharge)
        .le16(6, usage)
        .le16(8, min)
        .le16(10, max);
}

// Byte 0 is page << 4 | battery; for example, page 2 of battery 0 gives 0x20. The six cells are
// first, first + 1, …, first + 5, each cast to 16 bits, so they wrap past 0xFFFF.
tlmtest::Payload CellPage(uint8_t page, uint8_t battery, int8_t temp, uint16_t first)
{
    tlmtest::Payload p;
    p.u8(0, static_cast<uint8_t>(page << 4 | battery)).u8(1, static_cast<uint8_t>(temp));
    for (int j = 0; j < 6; ++j)
        p.le16(2 + 2 * j, static_cast<uint16_t>(first + j));
    return p;
}

// Expected texts for one page; for example, page 2 starting at 3700 fills positions 11 to 16 with
// "3700" to "3705".
std::map<size_t, std::string> Cells(size_t page, int first)
{
    std::map<size_t, std::string> m;
    for (size_t j = 0; j < 6; ++j)
        m[kCell1 + 6 * (page - 1) + j] = std::to_string(first + static_cast<int>(j));
    return m;
}

// Takes a by value and lets b overwrite any key the two share.
std::map<size_t, std::string> Merge(std::map<size_t, std::string> a, const std::map<size_t, std::string>& b)
{
    for (const auto& [k, v] : b)
        a[k] = v;
    return a;
}

// --- transmitter inputs ---

constexpr size_t kInputValues = 46;
// Switches take positions 0 to 31. The throttle and the five words after it take 34 to 39, pots 3
// to 6 take 40 to 43, and 44 and 45 follow kTbd1, for 46 values in all.
constexpr size_t kRKnob = 32, kLKnob = 33, kThr = 34, kPot3 = 40, kTbd1 = 44;

// Writes each word little-endian at byte 2 × its index, from byte 0.
tlmtest::Payload Words(std::initializer_list<int16_t> words)
{
    tlmtest::Payload p;
    int n = 0;
    for (int16_t w : words) {
        p.le16(n, static_cast<uint16_t>(w));
        n += 2;
    }
    return p;
}

// Expected fields after a capture-1 record: word 0 goes to the right knob and words 1 to 6 to kThr
// to kThr + 5; −32768 shows as read.
const std::map<size_t, std::string> kSticks = {{kRKnob, "-7"},      {kThr, "100"},      {kThr + 1, "-200"},
                                               {kThr + 2, "300"},   {kThr + 3, "-400"}, {kThr + 4, "500"},
                                               {kThr + 5, "-32768"}};
// Expected fields after a capture-2 record: words 0 to 3 go to pots 3 to 6, word 4 to the left
// knob, and words 5 and 6 to kTbd1 and the field after it.
const std::map<size_t, std::string> kPots = {{kPot3, "11"},     {kPot3 + 1, "12"}, {kPot3 + 2, "13"}, {kPot3 + 3, "14"},
                                             {kLKnob, "-15"},   {kTbd1, "16"},     {kTbd1 + 1, "32767"}};

// Runs one fresh build of the session in the given mode and returns the rows of the named table.
Rows Build(TPostprocessing mode, uint8_t id, const std::vector<Rec>& recs, const char* table)
{
    TTestSession s;
    for (const Rec& r : recs)
        s.Add(r.t, id, r.payload, r.id2);
    TBuild b(mode);
    return b.Run(s, table);
}

}  // namespace

// Battery 0's rows go to vtSmartBatt1 and battery 1's to vtSmartBatt2. The records for battery 2
// and kind 9 write no row. Each written row carries every field set by earlier records of that
// battery.
TEST(SmartBattBuilder, KeepsEachBatterysRow)
{
    const std::vector<Rec> recs = {
        {10, CellPage(2, 0, 25, 3700)},                     // battery 0, cells 7 to 12
        {20, RealTime(0, 27, 0xFFFFFFFF, 500, 3650, 3720)},  // discharge not valid
        {30, RealTime(1, -5, 12000, 40, 3600, 3610)},        // battery 1
        {40, RealTime(2, 30, 1, 2, 3, 4)},                   // battery 2: ignored
        {50, tlmtest::Payload().u8(0, 0x90).u8(1, 99)},      // limits message: no page
        {60, CellPage(1, 0, 0x7F, 3800)},                    // temperature not valid
        {70, CellPage(3, 0, 26, 0xFFFF)},                    // cell 13 not valid
    };
    // Cell 13 holds the no-data marker; cells 14 to 18 follow it as 0 to 4.
    std::map<size_t, std::string> page3 = {{kCell1 + 12, "null"}};
    // CellPage wraps 0xFFFF + j to 0 to 4 for j = 1 to 5, so cells 14 to 18 read 0 to 4 while cell
    // 13 keeps the marker.
    for (size_t j = 1; j < 6; ++j)
        page3[kCell1 + 12 + j] = std::to_string(j - 1);
    // Discharge stays Null because record 20's 0xFFFFFFFF is not a valid value, and the page-2
    // cells from record 10 remain in the row.
    const auto after20 = Merge({{kTemp, "27"}, {kUsage, "500"}, {kMin, "3650"}, {kMax, "3720"}}, Cells(2, 3700));
    auto after60 = Merge(after20, Cells(1, 3800));
    // An invalid temperature in record 60 overwrites the earlier 27 with Null instead of keeping
    // it.
    after60[kTemp] = "null";
    auto after70 = Merge(after60, page3);
    after70[kTemp] = "26";
    const Rows batt1 = {
        Row("10", kBattValues, Merge({{kTemp, "25"}}, Cells(2, 3700))),
        Row("20", kBattValues, after20),
        Row("60", kBattValues, after60),
        Row("70", kBattValues, after70),
    };
    const Rows batt2 = {
        Row("30", kBattValues, {{kTemp, "-5"}, {kDischarge, "12000"}, {kUsage, "40"}, {kMin, "3600"}, {kMax, "3610"}}),
    };
    // The expected rows are the same in every mode; RowsOf reads the second table out of the same
    // build.
    for (TPostprocessing mode : AllModes) {
        TTestSession s;
        for (const Rec& r : recs)
            s.Add(r.t, 0x42, r.payload);
        TBuild b(mode);
        EXPECT_EQ(b.Run(s, "vtSmartBatt1"), batt1) << PostprocessingName(mode);
        EXPECT_EQ(b.RowsOf("vtSmartBatt2"), batt2) << PostprocessingName(mode);
    }
}

// A second Run on one TBuild must not reuse the row kept from the first session: the expected row
// has only the page-1 cells and temperature 21, none of the first build's values.
TEST(SmartBattBuilder, RowsStartNullInEveryBuild)
{
    TBuild b(ppNone);
    TTestSession first;
    first.Add(10, 0x42, RealTime(0, 20, 1, 2, 3, 4));
    b.Run(first, "vtSmartBatt1");
    // Clearing the tables leaves only the second session's rows to compare.
    for (const auto& t : b.Tables.All())
        t->Clear();
    TTestSession second;
    second.Add(10, 0x42, CellPage(1, 0, 21, 4000));
    EXPECT_EQ(b.Run(second, "vtSmartBatt1"), (Rows{Row("10", kBattValues, Merge({{kTemp, "21"}}, Cells(1, 4000)))}));
}

TEST(TxInputBuilder, CapturesFillTheirPartOfTheRow)
{
    // Switch k holds k mod 4 in bits 2k and 2k + 1.
    uint64_t bits = 0;
    std::map<size_t, std::string> switches;
    for (size_t k = 0; k < 32; ++k) {
        // Widening k % 4 to 64 bits before the shift keeps shifts up to 62 inside the type; for
        // example, k = 5 puts 1 in bits 10 and 11.
        bits |= uint64_t{k % 4} << (2 * k);
        switches[k] = std::to_string(k % 4);
    }
    const auto sticks = Words({-7, 100, -200, 300, -400, 500, -32768});
    const auto pots = Words({11, 12, 13, 14, -15, 16, 32767});
    // Capture 7 changes no field, so row 30 repeats row 20 but is still appended. Capture 0 fills
    // the switches, and capture 3 with a zero word is expected to set all 32 switch fields to 0.
    const std::vector<Rec> recs = {
        {10, sticks, 1},
        {20, pots, 2},
        {30, tlmtest::Payload().fill(0xAA), 7},
        {40, tlmtest::Payload().le64(0, bits), 0},
        {50, Words({1, 2, 3, 4, 5, 6, 7}), 1},
        {60, tlmtest::Payload().le64(0, 0), 3},
    };
    const auto withPots = Merge(kSticks, kPots);
    const auto withSwitches = Merge(withPots, switches);
    auto newSticks = withSwitches;
    // Record 50's words 1 to 7: word 0 gives the right knob "1", and words 1 to 6 give kThr + j
    // the value j + 2.
    for (size_t j = 0; j < 6; ++j)
        newSticks[kThr + j] = std::to_string(j + 2);
    newSticks[kRKnob] = "1";
    auto zeroSwitches = newSticks;
    for (size_t k = 0; k < 32; ++k)
        zeroSwitches[k] = "0";
    const Rows rows = {
        Row("10", kInputValues, kSticks),
        Row("20", kInputValues, withPots),
        Row("30", kInputValues, withPots),
        Row("40", kInputValues, withSwitches),
        Row("50", kInputValues, newSticks),
        Row("60", kInputValues, zeroSwitches),
    };
    for (TPostprocessing mode : AllModes)
        EXPECT_EQ(Build(mode, 0x7A, recs, "vtTxInput"), rows) << PostprocessingName(mode);
}

// A first record from an unused capture fills no field, but a row of 46 Nulls is still written.
TEST(TxInputBuilder, OtherCaptureFirstGivesARowOfNulls)
{
    EXPECT_EQ(Build(ppFilter, 0x7A, {{10, tlmtest::Payload().fill(1), 9}}, "vtTxInput"),
              (Rows{Row("10", kInputValues, {})}));
}

// Each table gets two records 900 apart, more than the 44 gap setting. No gap page is expected,
// and no progress call may mention Postprocessing, so these builders have no buffered rows to
// flush at the end.
TEST(PartialBuilders, NoTimeGapMarkAndNothingToFlush)
{
    for (TPostprocessing mode : AllModes) {
        TTestSession s;
        s.Add(100, 0x42, RealTime(0, 20, 1, 2, 3, 4)).Add(1000, 0x42, RealTime(1, 20, 1, 2, 3, 4));
        s.Add(2000, 0x42, RealTime(0, 20, 1, 2, 3, 4)).Add(3000, 0x42, RealTime(1, 20, 1, 2, 3, 4));
        s.Add(100, 0x7A, Words({1}), 1).Add(1000, 0x7A, Words({2}), 1);
        TBuild b(mode);
        b.Settings().TimeGap = {true, 44};
        b.Run(s, "vtTxInput");
        EXPECT_TRUE(b.Builders.Context().GapPages.empty()) << PostprocessingName(mode);
        EXPECT_EQ(b.Tables["vtSmartBatt1"].RecordCount(), 2u);
        EXPECT_EQ(b.Tables["vtSmartBatt2"].RecordCount(), 2u);
        EXPECT_EQ(b.Tables["vtTxInput"].RecordCount(), 2u);
        for (const std::string& call : b.Progress.Calls)
            EXPECT_EQ(call.find("Postprocessing"), std::string::npos) << call;
    }
}
