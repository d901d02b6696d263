/*
 * Builds the vtRX table from receiver records made in code and checks its rows and the link
 * quality counters kept in the builders' shared context. Session packs each TRx into a payload of
 * seven 16-bit words and adds it to a TTestSession. A fresh TBuild then runs one postprocessing
 * mode, with its settings set before Run. The tests compare the rows in each mode against tables
 * of cases, along with the counters, their switch, their survival across a second build, and the
 * time gap rule.
 */
#include "buildertest.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace buildertest;

// Lets gtest print a TRxWarnings field by field when a counter comparison fails, instead of as raw
// bytes.
static void PrintTo(const TRxWarnings& w, std::ostream* os)
{
    *os << "{A " << w.A << ", B " << w.B << ", R " << w.R << ", L " << w.L << ", Fades " << w.Fades << ", Frames "
        << w.Frames << ", Holds " << w.Holds << ", Use " << w.Use << "}";
}

namespace {

// Session turns any negative field into NoValueWord, so with TRx's defaults a record written as
// {2} carries only its timestamp.
constexpr int N = -1;       // a field that holds the no-data marker
// The Rows case for other receivers shows that when Holds is not 0x8000, these words stay as 32768
// and an A of 120 is kept.
constexpr int L8 = 0x8000;  // what a Lemon receiver sends in B, L, R, FrameLoss and Holds

// One receiver record: the six counters and the voltage in hundredths of a volt.
struct TRx {
    // Raw timestamp; TTestSession makes it the record's Timestamp unchanged, so it becomes the
    // first cell of each row.
    uint32_t ts;
    // Declared in payload order a, b, l, r. The expected rows list A, B, L, R, but TRxWarnings
    // lists A, B, R, L. Brace lists fill these fields by position after ts.
    int a = N, b = N, l = N, r = N, frameLoss = N, holds = N, volt = N;
    // 0x7F is the identifier the builder is looked up under in TimeGapOnlyInNone; the None case of
    // Rows passes 0xFF and still gets a vtRX row.
    uint8_t id = 0x7F;
};

// Writes the seven fields as big-endian words at offsets 0, 2, … 12. For example, {1, 10, N, 3, 4,
// 5, 6, 500} gives 10, NoValueWord, 3, 4, 5, 6, 500. A value above 65535 would wrap in the cast,
// so the None case writes 70000 % 65536, which is 4464.
TTestSession Session(const std::vector<TRx>& records)
{
    TTestSession s;
    for (const TRx& x : records) {
        tlmtest::Payload p;
        int n = 0;
        for (int v : {x.a, x.b, x.l, x.r, x.frameLoss, x.holds, x.volt}) {
            p.be16(n, v < 0 ? NoValueWord : static_cast<uint16_t>(v));
            n += 2;
        }
        // Add throws when the identifier has no record class, so a wrong id fails the test instead
        // of silently giving no row.
        s.Add(x.ts, x.id, p);
    }
    return s;
}

std::string F(float v) { return TValue(v).AsString(); }

// A Lemon receiver record: its signal strength in A, nothing in the other counters.
TRx Lemon(uint32_t ts, int a, int volt) { return {ts, a, L8, L8, L8, L8, L8, volt}; }

}  // namespace

TEST(RxBuilder, Rows)
{
    // Worked case, RX filtering window: FrameLoss 50 is taken. 170 lies 120 from the held 50 and
    // is refused, so 50 shows again. 140 is 90 away and taken. 240 is exactly 100 away and taken.
    // Holds 101 is refused against 0, while 100 is taken.
    struct Case {
        const char* what;
        std::vector<TPostprocessing> modes;
        bool rxFiltering;
        std::vector<TRx> records;
        Rows rows;  // Timestamp, A, B, L, R, FrameLoss, Holds, Volt
    } cases[] = {
        {"None: the values as read", {ppNone}, true,
         {{1, 10, N, 3, 4, 5, 6, 500}, {2}, {3, 70000 % 65536, 1, N, N, N, N, 512, 0xFF}},
         {{"1", "10", "null", "3", "4", "5", "6", "5"},
          {"2", "null", "null", "null", "null", "null", "null", "null"},
          {"3", "4464", "1", "null", "null", "null", "null", F(5.12f)}}},
        {"filtered: fade counters Null until seen, FrameLoss and Holds 0, held values", {ppFilter, ppPeak, ppSmooth},
         true,
         {{1, N, 2}, {2, 7, N, N, N, N, N, 480}, {3, N, N, 9}, {4, N, N, N, 11, 3, 5}},
         {{"1", "null", "2", "null", "null", "0", "0", "null"},
          {"2", "7", "2", "null", "null", "0", "0", F(4.8f)},
          {"3", "7", "2", "9", "null", "0", "0", F(4.8f)},
          {"4", "7", "2", "9", "11", "3", "5", F(4.8f)}}},
        {"filtered: a record without values, or with FrameLoss or Holds alone, is dropped", {ppFilter, ppPeak}, false,
         {{1, N, N, N, N, 3}, {2, N, N, N, N, N, 4}, {3}, {4, N, N, N, N, 3, 4}, {5, N, N, N, N, N, N, 100}},
         {{"4", "null", "null", "null", "null", "3", "4", "null"}, {"5", "null", "null", "null", "null", "3", "4", "1"}}},
        {"RX filtering: FrameLoss outside the window of 100 is refused", {ppPeak, ppSmooth}, true,
         {{1, N, N, N, N, 50, 0}, {2, N, N, N, N, 170, 0}, {3, N, N, N, N, 140, 0}, {4, N, N, N, N, 240, 101},
          {5, N, N, N, N, 140, 100}},  // both bounds belong to the window
         {{"1", "null", "null", "null", "null", "50", "0", "null"},
          {"2", "null", "null", "null", "null", "50", "0", "null"},
          {"3", "null", "null", "null", "null", "140", "0", "null"},
          {"4", "null", "null", "null", "null", "240", "0", "null"},
          {"5", "null", "null", "null", "null", "140", "100", "null"}}},
        {"no window in the simple filter, nor with RX filtering off", {ppFilter}, true,
         {{1, N, N, N, N, 50, 0}, {2, N, N, N, N, 170, 0}, {3, N, N, N, N, 140, 0}},
         {{"1", "null", "null", "null", "null", "50", "0", "null"},
          {"2", "null", "null", "null", "null", "170", "0", "null"},
          {"3", "null", "null", "null", "null", "140", "0", "null"}}},
        {"RX filtering off", {ppPeak, ppSmooth}, false,
         {{1, N, N, N, N, 50, 0}, {2, N, N, N, N, 170, 0}, {3, N, N, N, N, 140, 0}},
         {{"1", "null", "null", "null", "null", "50", "0", "null"},
          {"2", "null", "null", "null", "null", "170", "0", "null"},
          {"3", "null", "null", "null", "null", "140", "0", "null"}}},
        {"RX filtering: a refused first value still counts as seen; voltage has no window", {ppPeak}, true,
         {{1, 150, N, N, N, N, N, 20000}, {2, 120}, {3, 60, 100}, {4, 160, 201}},
         {{"1", "0", "null", "null", "null", "0", "0", "200"},
          {"2", "0", "null", "null", "null", "0", "0", "200"},
          {"3", "60", "100", "null", "null", "0", "0", "200"},
          {"4", "160", "100", "null", "null", "0", "0", "200"}}},
        {"Lemon receivers: A above 100 is Null; without a voltage the record is dropped", {ppFilter, ppPeak}, false,
         {Lemon(1, 120, 500), Lemon(2, 120, N), Lemon(3, 100, N), Lemon(4, 101, 510)},
         {{"1", "null", "null", "null", "null", "0", "0", "5"},
          {"3", "100", "null", "null", "null", "0", "0", "5"},
          {"4", "100", "null", "null", "null", "0", "0", F(5.1f)}}},
        {"Lemon receivers in None: A as read", {ppNone}, false,
         {Lemon(1, 120, N)},
         {{"1", "120", "null", "null", "null", "null", "null", "null"}}},
        {"an A above 100 of other receivers stays", {ppFilter}, false,
         {{1, 120, 0x8000, L8, L8, L8, 7}},
         {{"1", "120", "32768", "32768", "32768", "32768", "7", "null"}}},
    };
    // Each case runs once per listed mode with a fresh TBuild, so held values and seen flags never
    // carry over between modes; the failure message names the case and the mode.
    for (auto& c : cases)
        for (TPostprocessing mode : c.modes) {
            TBuild b(mode);
            b.Settings().EnableRxFiltering = c.rxFiltering;
            EXPECT_EQ(b.Run(Session(c.records), "vtRX"), c.rows) << c.what << " / " << PostprocessingName(mode);
        }
}

TEST(RxBuilder, LinkQualityCounters)
{
    // Expected counters: A, B, R, L, Fades, Frames, Holds, Use.
    struct Case {
        const char* what;
        std::vector<TPostprocessing> modes;
        bool rxFiltering;
        // Worked case: {1, 10, 40, 25, 5} then {2, 12, 3, 3, 65000} give A 12, B 40, L 25 and R 5.
        // Each counter keeps its greatest value, and 65000 is no count. Fades is 40, the greatest
        // of the four.
        std::vector<TRx> records;
        // In the expected values, Use is true in exactly those cases where A, B, L or R exceeds
        // 60000; FrameLoss or Holds above 60000 leave it false.
        TRxWarnings counters;
    } cases[] = {
        {"greatest fade counts", {ppNone, ppFilter, ppPeak, ppSmooth}, false,
         {{1, 10}, {2, 30}, {3, 20}}, {30, 0, 0, 0, 30, 0, 0, false}},
        {"60000 counts for nothing; above it is a signal problem, not a count", {ppNone, ppFilter}, false,
         {{1, 10}, {2, 60000}, {3, 60001}, {4, 20}}, {20, 0, 0, 0, 20, 0, 0, true}},
        {"each fade counter, Fades the greatest", {ppNone, ppFilter}, false,
         {{1, 10, 40, 25, 5}, {2, 12, 3, 3, 65000}}, {12, 40, 5, 25, 40, 0, 0, true}},
        {"60000 itself is no signal problem", {ppNone, ppPeak}, false,
         {{1, 10, 60000, 60000, 60000}}, {10, 0, 0, 0, 10, 0, 0, false}},
        {"a signal problem in L", {ppNone}, false,
         {{1, N, N, 60001}}, {0, 0, 0, 0, 0, 0, 0, true}},
        {"Fades from L", {ppNone, ppFilter}, false,
         {{1, 5, 6, 50, 7}}, {5, 6, 7, 50, 50, 0, 0, false}},
        {"FrameLoss and Holds; above 60000 they are no signal problem", {ppNone, ppFilter}, false,
         {{1, N, N, N, N, 8, 2}, {2, N, N, N, N, 60000, 60000}, {3, N, N, N, N, 65000, 65000}, {4, N, N, N, N, 5, 1}},
         {0, 0, 0, 0, 0, 8, 2, false}},
        {"None counts a record that the filters drop", {ppNone}, false,
         {{1, N, N, N, N, 7}}, {0, 0, 0, 0, 0, 7, 0, false}},
        {"a dropped record counts for nothing", {ppFilter, ppPeak, ppSmooth}, false,
         {{1, N, N, N, N, 7}}, {0, 0, 0, 0, 0, 0, 0, false}},
        {"counted as sent, not as held", {ppPeak, ppSmooth}, true,
         {{1, 150, N, N, N, 50, 0}, {2, N, N, N, N, 170, 0}}, {150, 0, 0, 0, 150, 170, 0, false}},
        {"counted after the Lemon rule", {ppFilter}, false,
         {Lemon(1, 120, 500), Lemon(2, 90, 500)}, {90, 0, 0, 0, 90, 0, 0, false}},
        {"None counts the Lemon signal as it is", {ppNone}, false,
         {Lemon(1, 120, 500), Lemon(2, 90, 500)}, {120, 0, 0, 0, 120, 0, 0, false}},
    };
    for (auto& c : cases)
        for (TPostprocessing mode : c.modes) {
            TBuild b(mode);
            b.Settings().EnableRxFiltering = c.rxFiltering;
            // The counters are only filled with this switch on; CountersNeedTheModelsSwitch checks
            // the off side.
            b.Settings().Warnings.Use = true;
            b.Run(Session(c.records), "vtRX");
            EXPECT_EQ(b.Builders.Context().CurrentWarnings, c.counters) << c.what << " / " << PostprocessingName(mode);
        }
}

TEST(RxBuilder, CountersNeedTheModelsSwitch)
{
    for (TPostprocessing mode : AllModes) {
        TBuild b(mode);
        b.Settings().Warnings.Use = false;
        // The second record's A of 60001 would set Use, so an all-zero result shows that nothing
        // at all was counted.
        b.Run(Session({{1, 10, 20, 30, 40, 50, 60}, {2, 60001, 1, 1, 1, 1, 1}}), "vtRX");
        EXPECT_EQ(b.Builders.Context().CurrentWarnings, TRxWarnings{}) << PostprocessingName(mode);
    }
}

TEST(RxBuilder, ResetLeavesTheCountersAndClearsTheHolds)
{
    TBuild b(ppFilter);
    b.Settings().Warnings.Use = true;
    // First build: A 30, FrameLoss 4 and Holds 2, which set A, Fades, Frames and Holds in the
    // counters.
    b.Run(Session({{1, 30, N, N, N, 4, 2, 500}}), "vtRX");
    // Emptied so that the second Run returns only the second build's rows.
    for (const auto& t : b.Tables.All())
        t->Clear();
    // A second build without the sessions list zeroing the counters: they carry on; the holds and
    // the seen flags start again.
    const Rows rows = b.Run(Session({{1, N, 5}}), "vtRX");
    // A is Null rather than the held 30, and FrameLoss and Holds are 0, so holds and seen flags
    // started over.
    EXPECT_EQ(rows, (Rows{{"1", "null", "5", "null", "null", "0", "0", "null"}}));
    // A 30, Fades 30, Frames 4 and Holds 2 remain from the first build, and B 5 comes from the
    // second.
    EXPECT_EQ(b.Builders.Context().CurrentWarnings, (TRxWarnings{30, 5, 0, 0, 30, 4, 2, false}));
}

TEST(RxBuilder, TimeGapOnlyInNone)
{
    for (TPostprocessing mode : {ppNone, ppFilter, ppPeak}) {
        TBuild b(mode);
        // Gap limit 44; the records at 100 and 145 lie 45 apart, beyond it.
        b.Settings().TimeGap = {true, 44};
        b.Run(Session({{100, 1}, {145, 1}}), "vtRX");
        const std::vector<int> page = {b.Builders.BuilderFor(0x7F)->Page()};
        // Only ppNone records the gap page; the filtering modes leave GapPages empty.
        EXPECT_EQ(b.Builders.Context().GapPages, mode == ppNone ? page : std::vector<int>{})
            << PostprocessingName(mode);
    }
}
