// The PowerBox builder: records in, rows out, per mode; one row per alarm bit.
#include "buildertest.h"

#include "tables/tabledefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace buildertest;

namespace {

// Any field set to X is written as its marker: 0xFFFF for a word, 0xFF for the alarm byte.
constexpr int X = -1;  // no data: the field holds its no-data marker

// One PowerBox record: voltages in hundredths of a volt, capacities in mAh, the alarm byte.
struct PB {
    uint32_t t;
    int volt1, cap1, volt2, cap2, alarms;
};

tlmtest::Payload PayloadOf(const PB& r)
{
    auto word = [](int v) { return static_cast<uint16_t>(v == X ? 0xFFFF : v); };
    tlmtest::Payload p;
    // The byte order differs from the column order: volt1 at 0, volt2 at 2, cap1 at 4 and cap2 at
    // 6, all big-endian, while the columns run volt1, cap1, volt2, cap2, alarm.
    p.be16(0, word(r.volt1)).be16(2, word(r.volt2)).be16(4, word(r.cap1)).be16(6, word(r.cap2));
    p.u8(13, static_cast<uint8_t>(r.alarms == X ? 0xFF : r.alarms));
    return p;
}

TTestSession SessionOf(const std::vector<PB>& recs)
{
    TTestSession s;
    for (const PB& r : recs)
        s.Add(r.t, 0x0A, PayloadOf(r));
    return s;
}

// A voltage as the table shows it: the single-precision value of hundredths of a volt.
std::string V(int hundredths)
{
    // Going through float makes the expected text round exactly as the table's single-precision
    // value does; for example, 825 becomes 8.25f.
    return TValue(static_cast<float>(hundredths * 0.01L)).AsString();
}

int PageOf(const char* table)
{
    // The table's index in the sensor table definitions is its page number; −1 means the name is
    // not there.
    auto defs = SensorTableDefs();
    for (size_t i = 0; i < defs.size(); ++i)
        if (std::string(defs[i].Name) == table)
            return static_cast<int>(i);
    return -1;
}

struct Case {
    const char* what;
    std::vector<TPostprocessing> modes;
    std::vector<PB> records;
    Rows rows;
};

}  // namespace

// Each set alarm bit gives its own row with the same values, lowest bit first; for example, 129
// gives rows with 1 and 128. A zero byte gives one row with 0, and the marker gives one row with
// Null. The filter and the peak filter hold values, and mode None does not.
TEST(PowerBoxBuilder, RowsPerAlarmBitAndHolds)
{
    const std::vector<TPostprocessing> held = {ppFilter, ppPeak};
    const std::vector<TPostprocessing> notNone = {ppFilter, ppPeak, ppSmooth};
    const Case cases[] = {
        {"alarm byte 5: VOLTAGE 1 then CAPACITY 1, same values", {ppNone},
         {{10, 825, 100, 800, 120, 5}},
         {{"10", V(825), "100", V(800), "120", "1"}, {"10", V(825), "100", V(800), "120", "4"}}},
        {"alarm byte 129: bits 1 and 128", {ppNone, ppFilter, ppPeak},
         {{10, 825, 100, 800, 120, 129}},
         {{"10", V(825), "100", V(800), "120", "1"}, {"10", V(825), "100", V(800), "120", "128"}}},
        {"no alarm: one row with 0", {ppNone, ppFilter, ppPeak},
         {{10, 825, 100, 800, 120, 0}},
         {{"10", V(825), "100", V(800), "120", "0"}}},
        {"alarm byte without data: one row with a Null alarm, not eight", {ppNone, ppFilter, ppPeak},
         {{10, 825, 100, 800, 120, X}},
         {{"10", V(825), "100", V(800), "120", "null"}}},
        {"mode None writes a record without values, alarm included", {ppNone},
         {{10, X, X, X, X, 2}},
         {{"10", "null", "null", "null", "null", "2"}}},
        {"a record with only the alarm byte is dropped outside mode None", notNone,
         {{10, X, X, X, X, 2}},
         {}},
        {"holds: a missing capacity shows 0 first, then the last value", held,
         {{10, 820, X, 810, 120, 0}, {20, X, 15, X, X, 0}, {30, 775, X, X, 130, 16}},
         {{"10", V(820), "0", V(810), "120", "0"},
          {"20", V(820), "15", V(810), "120", "0"},
          {"30", V(775), "15", V(810), "130", "16"}}},
        {"no peak window: any value is taken", {ppPeak},
         {{10, 820, 100, 810, 120, 0}, {20, 100, 9000, 1, 1, 0}},
         {{"10", V(820), "100", V(810), "120", "0"}, {"20", V(100), "9000", V(1), "1", "0"}}},
        {"mode None does not hold", {ppNone},
         {{10, 820, 100, 810, 120, 0}, {20, X, 15, X, X, 0}},
         {{"10", V(820), "100", V(810), "120", "0"}, {"20", "null", "15", "null", "null", "0"}}},
    };
    for (const Case& c : cases) {
        for (TPostprocessing mode : c.modes) {
            TBuild b(mode);
            EXPECT_EQ(b.Run(SessionOf(c.records), "vtPowerBox"), c.rows) << c.what << ", " << PostprocessingName(mode);
        }
    }
}

TEST(PowerBoxBuilder, Smoothing)
{
    const Case cases[] = {
        {"alarms are merged as they came, not smoothed", {ppSmooth},
         {{10, 800, 100, 800, 100, 2}, {20, 850, 300, 800, 100, 0}, {30, 775, 200, 800, 100, 8}},
         {{"10", V(800), "100", V(800), "100", "2"},
          {"20", V(800), "200", V(800), "100", "0"},
          {"30", V(775), "200", V(800), "100", "8"}}},
        {"median of five voltages", {ppSmooth},
         {{10, 800, 1, 800, 1, 0}, {20, 840, 1, 800, 1, 0}, {30, 700, 1, 800, 1, 0}, {40, 820, 1, 800, 1, 0},
          {50, 810, 1, 800, 1, 0}},
         {{"10", V(800), "1", V(800), "1", "0"},
          {"20", V(800), "1", V(800), "1", "0"},
          {"30", V(820), "1", V(800), "1", "0"},
          {"40", V(810), "1", V(800), "1", "0"},
          {"50", V(810), "1", V(800), "1", "0"}}},
        {"a merged row with several bits gives one row per bit", {ppSmooth},
         {{10, 800, 1, 800, 1, 3}},
         {{"10", V(800), "1", V(800), "1", "1"}, {"10", V(800), "1", V(800), "1", "2"}}},
        {"a missing alarm repeats the previous one; after the last alarm sample it is Null", {ppSmooth},
         {{10, 800, 1, 800, 1, 4}, {20, 800, 1, 800, 1, X}, {30, 800, 1, 800, 1, 0}, {40, 800, 1, 800, 1, X}},
         {{"10", V(800), "1", V(800), "1", "4"},
          {"20", V(800), "1", V(800), "1", "4"},
          {"30", V(800), "1", V(800), "1", "0"},
          {"40", V(800), "1", V(800), "1", "null"}}},
        {"records with only an alarm byte buffer nothing", {ppSmooth},
         {{10, X, X, X, X, 1}, {20, 800, X, X, X, X}},
         {{"20", V(800), "null", "null", "null", "null"}}},
    };
    for (const Case& c : cases) {
        TBuild b(ppSmooth);
        // With aperture 1 the voltages trace as a median of three with the ends repeated: 800,
        // 840, 700, 820, 810 give 800, 800, 820, 810, 810. Capacities 100, 300, 200 give 100, 200,
        // 200 in the first case.
        b.Settings().Apperture = 1;
        EXPECT_EQ(b.Run(SessionOf(c.records), "vtPowerBox"), c.rows) << c.what;
    }
}

TEST(PowerBoxBuilder, FlushSmoothsFourChannelsThenMerges)
{
    // Capacity 1 has two samples, voltage 1 three, supply 2 one each; the alarm byte is not smoothed.
    TBuild b(ppSmooth);
    b.Run(SessionOf({{10, 800, 100, 800, 100, 0}, {20, 800, X, X, X, 0}, {30, 800, 100, X, X, 0}}), "vtPowerBox");
    std::vector<std::string> shows;
    // rfind with position 0 matches only calls that begin with the prefix.
    for (const std::string& call : b.Progress.Calls)
        if (call.rfind("show Postprocessing...", 0) == 0)
            shows.push_back(call);
    // Each of the four smoothed channels reports its own sample count, in the order capacity 1,
    // voltage 1, then supply 2's two channels; the last call reports the merge over the three
    // records.
    EXPECT_EQ(shows, (std::vector<std::string>{"show Postprocessing... 2", "show Postprocessing... 3",
                                                "show Postprocessing... 1", "show Postprocessing... 1",
                                                "show Postprocessing... 3"}));
}

TEST(PowerBoxBuilder, TimeGapOnlyInModeNone)
{
    for (TPostprocessing mode : {ppNone, ppFilter, ppPeak}) {
        TBuild b(mode);
        b.Settings().TimeGap = {true, 44};
        // The records are 45 apart, more than 44, so only mode None marks the PowerBox page as a
        // gap page.
        b.Run(SessionOf({{100, 800, 1, 800, 1, 3}, {145, 800, 1, 800, 1, 0}}), "vtPowerBox");
        EXPECT_EQ(b.Builders.Context().IsGapPage(PageOf("vtPowerBox")), mode == ppNone) << PostprocessingName(mode);
    }
    // Two alarm rows of one record are one step in time.
    TBuild b(ppNone);
    b.Settings().TimeGap = {true, 44};
    // 144 − 100 is exactly 44, not more than the setting, so no gap is expected even though each
    // record writes two rows.
    b.Run(SessionOf({{100, 800, 1, 800, 1, 3}, {144, 800, 1, 800, 1, 3}}), "vtPowerBox");
    EXPECT_FALSE(b.Builders.Context().IsGapPage(PageOf("vtPowerBox")));
}
