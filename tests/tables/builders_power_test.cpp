// The power-sensor builders: voltage, current, speed controller, flight packs, fuel flow, receiver packs.
#include "channelcases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace channelcases;
using tlmtest::Payload;

namespace {

// Raw fields of the records; every field left alone is the no-data marker.
Payload Volt(uint16_t raw) { return Payload().be16(0, raw); }
// The signed value goes in as its 16-bit two's complement, big-endian.
Payload Amps(int16_t raw) { return Payload().be16(0, static_cast<uint16_t>(raw)); }

// Every field defaults to its no-data marker. The conversion writes five big-endian words at bytes
// 0 to 8 and four bytes at 10 to 13.
struct Esc {
    uint16_t rpm = 0xFFFF, volt = 0xFFFF, fet = 0xFFFF, current = 0xFFFF, bec = 0xFFFF;
    uint8_t becCurrent = 0xFF, becVolt = 0xFF, throttle = 0xFF, output = 0xFF;
    operator Payload() const
    {
        return Payload().be16(0, rpm).be16(2, volt).be16(4, fet).be16(6, current).be16(8, bec)
            .u8(10, becCurrent).u8(11, becVolt).u8(12, throttle).u8(13, output);
    }
};

// Every field defaults to 0x7FFF, the no-data marker; A's three words come first, then B's, all
// little-endian.
struct Pack {  // flight packs: current 0.1 A, capacity mAh, temperature 0.1 C
    int16_t currentA = 0x7FFF, capacityA = 0x7FFF, tempA = 0x7FFF;
    int16_t currentB = 0x7FFF, capacityB = 0x7FFF, tempB = 0x7FFF;
    operator Payload() const
    {
        auto u = [](int16_t v) { return static_cast<uint16_t>(v); };
        return Payload().le16(0, u(currentA)).le16(2, u(capacityA)).le16(4, u(tempA))
            .le16(6, u(currentB)).le16(8, u(capacityB)).le16(10, u(tempB));
    }
};

// Every field defaults to 0xFFFF; the six words are little-endian, A's three before B's.
struct Fuel {  // consumed 0.1 mL, flow 0.01 mL/min, temperature 0.01 C
    uint16_t consumedA = 0xFFFF, flowA = 0xFFFF, tempA = 0xFFFF;
    uint16_t consumedB = 0xFFFF, flowB = 0xFFFF, tempB = 0xFFFF;
    operator Payload() const
    {
        return Payload().le16(0, consumedA).le16(2, flowA).le16(4, tempA)
            .le16(6, consumedB).le16(8, flowB).le16(10, tempB);
    }
};

// Current and capacity default to 0x7FFF and voltage to 0xFFFF; A's three words are followed by
// B's, all little-endian.
struct RxPack {  // current 0.01 A, capacity 0.1 mAh, voltage 0.01 V
    int16_t currentA = 0x7FFF, capacityA = 0x7FFF;
    uint16_t voltA = 0xFFFF;
    int16_t currentB = 0x7FFF, capacityB = 0x7FFF;
    uint16_t voltB = 0xFFFF;
    operator Payload() const
    {
        auto u = [](int16_t v) { return static_cast<uint16_t>(v); };
        return Payload().le16(0, u(currentA)).le16(2, u(capacityA)).le16(4, voltA)
            .le16(6, u(currentB)).le16(8, u(capacityB)).le16(10, voltB);
    }
};

}  // namespace

TEST(PowerBuilders, Voltage)
{
    // Raw is hundredths of a volt, so 1200 shows as "12"; 0xFFFF is the no-data marker.
    const std::vector<Rec> validThenNot = {{100, Volt(1200)}, {200, Volt(0xFFFF)}};
    RunCases(0x01, "vtVoltage", {
        {"not valid: a Null row", ppNone, validThenNot, {{"100", "12"}, {"200", "null"}}},
        {"not valid: no row", ppFilter, validThenNot, {{"100", "12"}}},
        {"no holds in the peak filter", ppPeak, {{100, Volt(1200)}, {200, Volt(500)}}, {{"100", "12"}, {"200", "5"}}},
        {"one row per smoothed sample", ppSmooth,
         {{10, Volt(500)}, {20, Volt(100)}, {25, Volt(0xFFFF)}, {30, Volt(900)}, {40, Volt(200)}},
         {{"10", "5"}, {"20", "5"}, {"30", "2"}, {"40", "2"}}},
    });
}

TEST(PowerBuilders, CurrentRange)
{
    // 762 steps are just under 150 A, 763 just over.
    const std::string in = F(762 * 0.196791L), inNeg = F(-762 * 0.196791L), out = F(763 * 0.196791L);
    // Both signs are checked against the limit. 0x7FFF is the no-data marker and shows Null only
    // in mode None; the other modes write no row for it.
    const std::vector<Rec> recs = {{100, Amps(762)}, {200, Amps(-762)}, {300, Amps(763)}, {400, Amps(-763)},
                                   {500, Amps(0x7FFF)}};
    RunCases(0x03, "vtCurrent", {
        {"as read", ppNone, recs,
         {{"100", in}, {"200", inNeg}, {"300", out}, {"400", F(-763 * 0.196791L)}, {"500", "null"}}},
        {"out of range: no row", ppFilter, recs, {{"100", in}, {"200", inNeg}}},
        {"out of range: no row", ppPeak, recs, {{"100", in}, {"200", inNeg}}},
        {"out of range: no sample", ppSmooth, recs, {{"100", in}, {"200", inNeg}}},
    });
}

TEST(PowerBuilders, EscFieldOrderAndUnits)
{
    // Expected columns: 1.5 is becCurrent × 0.1, 5 is becVolt × 0.05, 40 is bec × 0.1 and 65 is
    // fet × 0.1. Power 306 is 12 V × 25.5 A, 50.5 and 100 are the throttle and output halved, and
    // RPM 3000 is raw × 10. 7.5 equals 1.5 × 5.
    const Esc all{.rpm = 300, .volt = 1200, .fet = 650, .current = 2550, .bec = 400,
                  .becCurrent = 15, .becVolt = 100, .throttle = 101, .output = 200};
    RunCases(0x20, "vtESC", {
        {"Celsius", ppNone, {{100, all}},
         {{"100", "1.5", "5", "7.5", "40", "25.5", "12", "306", "65", "50.5", "100", "3000"}}},
        {"Fahrenheit", ppFilter, {{100, all}},
         {{"100", "1.5", "5", "7.5", "104", "25.5", "12", "306", "149", "50.5", "100", "3000"}}, tuFahrenheit},
        {"a channel without a value holds 0", ppFilter, {{100, Esc{.volt = 1200}}, {200, Esc{.current = 2550}}},
         {{"100", "0", "0", "0", "0", "0", "12", "0", "0", "0", "0", "0"},
          {"200", "0", "0", "0", "0", "25.5", "12", "0", "0", "0", "0", "0"}}},
    });
}

TEST(PowerBuilders, EscTemperatureFilter)
{
    // Columns: Timestamp, BECTemp, Volt, FETTemp.
    const std::vector<int> cols = {0, 4, 6, 8};
    RunCases(0x20, "vtESC", {
        {"999.9 C is shown as read", ppNone, {{100, Esc{.fet = 9999}}}, {{"100", "null", "null", F(999.9f)}}, tuCelcius, cols},
        {"999.9 C only: dropped", ppFilter, {{100, Esc{.fet = 9999}}}, {}, tuCelcius, cols},
        {"999.8 C passes", ppFilter, {{100, Esc{.fet = 9998}}}, {{"100", "0", "0", F(999.8f)}}, tuCelcius, cols},
        {"the limit is on Celsius", ppPeak, {{100, Esc{.fet = 9998}}, {200, Esc{.fet = 9999}}},
         {{"100", "0", "0", F(Fahrenheit(9998 * 0.1L))}}, tuFahrenheit, cols},
        {"BEC temperature: Null, the rest goes on", ppFilter,
         {{100, Esc{.volt = 1200, .bec = 400}}, {200, Esc{.volt = 1100, .bec = 10000}}},
         {{"100", "40", "12", "0"}, {"200", "40", "11", "0"}}, tuCelcius, cols},
        {"dropped records leave no sample", ppSmooth, {{100, Esc{.fet = 9999}}, {200, Esc{.fet = 650}}},
         {{"200", "null", "null", "65"}}, tuCelcius, cols},
    });
}

TEST(PowerBuilders, EscRpmPeakWindow)
{
    // RPM is raw × 10 here: 3000, 400, 900, 2000 and 1400. In the peak filter each value must lie
    // within 500 of the last value taken, starting from 0. So 3000 is refused and shows 0, 400 is
    // taken, 900 is taken, 2000 is refused and shows the held 900, and 1400 is taken.
    const std::vector<Rec> recs = {{100, Esc{.rpm = 300}}, {200, Esc{.rpm = 40}}, {300, Esc{.rpm = 90}},
                                   {400, Esc{.rpm = 200}}, {500, Esc{.rpm = 140}}};
    const std::vector<int> cols = {0, 11};
    RunCases(0x20, "vtESC", {
        {"3000 is out of the window around 0", ppPeak, recs,
         {{"100", "0"}, {"200", "400"}, {"300", "900"}, {"400", "900"}, {"500", "1400"}}, tuCelcius, cols},
        {"no window in the simple filter", ppFilter, recs,
         {{"100", "3000"}, {"200", "400"}, {"300", "900"}, {"400", "2000"}, {"500", "1400"}}, tuCelcius, cols},
    });
}

// Regression: the RPM window's bounds were computed in single precision, so an RPM just outside the
// window that rounds onto a bound was taken. With 2 poles and a gear ratio of 3 the RPM is raw * 10 / 3.
TEST(PowerBuilders, EscRpmPeakWindowBoundsAreExact)
{
    // The last argument configures each session before the build, so raw 1 becomes 10 / 3 RPM.
    const std::vector<int> cols = {0, 11};
    const std::string third = F(10.0L / 3);
    RunCases(0x20, "vtESC", {
        {"3.33333325 then 503.333344: above 3.33333325 + 500", ppPeak,
         {{100, Esc{.rpm = 1}}, {200, Esc{.rpm = 151}}}, {{"100", third}, {"200", third}}, tuCelcius, cols},
        {"16.666666 then 516.666687: above the bound", ppPeak,
         {{100, Esc{.rpm = 5}}, {200, Esc{.rpm = 155}}}, {{"100", F(50.0L / 3)}, {"200", F(50.0L / 3)}}, tuCelcius,
         cols},
        {"10 then 510: on the bound", ppPeak, {{100, Esc{.rpm = 3}}, {200, Esc{.rpm = 153}}},
         {{"100", "10"}, {"200", "510"}}, tuCelcius, cols},
        {"3.33333325 then 500: inside", ppPeak, {{100, Esc{.rpm = 1}}, {200, Esc{.rpm = 150}}},
         {{"100", third}, {"200", "500"}}, tuCelcius, cols},
    }, [](buildertest::TTestSession& s) { s.SetEscPolesAndRatio(2, 300); });
}

TEST(PowerBuilders, EscSmoothing)
{
    // Columns: Timestamp, BECVolt, Power, RPM.
    const std::vector<int> cols = {0, 2, 7, 11};
    RunCases(0x20, "vtESC", {
        {"Power starts the merge at 0", ppSmooth,
         {{10, Esc{.volt = 1200, .becVolt = 100}}, {20, Esc{.volt = 1200, .becVolt = 20}},
          {30, Esc{.volt = 1200, .current = 2550, .becVolt = 180}}, {40, Esc{.volt = 1200, .current = 2550, .becVolt = 40}}},
         {{"10", "5", "0", "null"}, {"20", "5", "0", "null"}, {"30", "2", "306", "null"}, {"40", "2", "306", "null"}},
         tuCelcius, cols},
        {"no Power in the session: Null", ppSmooth,
         {{10, Esc{.rpm = 300, .volt = 1200}}, {20, Esc{.volt = 1200}}, {30, Esc{.rpm = 400, .volt = 1200}}},
         {{"10", "null", "null", "3000"}, {"20", "null", "null", "3000"}, {"30", "null", "null", "4000"}},
         tuCelcius, cols},
    });
}

// In the filter a missing value keeps the held one, and 0 shows before any value. 1510 is 151 C,
// above the limit, so it counts as missing. 1500 is 150 C, which passes and shows as 302 F. In
// smoothing each channel is Null until its first sample, and currentB −5 shows as −0.5.
TEST(PowerBuilders, FlightPack)
{
    RunCases(0x34, "vtFlightPack", {
        {"a Null value keeps the held one", ppFilter,
         {{100, Pack{.currentA = 120}}, {200, Pack{.capacityA = 300}}},
         {{"100", "12", "0", "0", "0", "0", "0"}, {"200", "12", "300", "0", "0", "0", "0"}}},
        {"as read, Fahrenheit", ppNone, {{100, Pack{.currentA = 120, .tempA = 1510, .tempB = 1500}}},
         {{"100", "12", "null", F(Fahrenheit(1510 * 0.1L)), "null", "null", "302"}}, tuFahrenheit},
        {"151 C is Null, 150 C passes, shown in Fahrenheit", ppFilter,
         {{100, Pack{.currentA = 120, .tempA = 1510, .tempB = 1500}}},
         {{"100", "12", "0", "0", "0", "0", "302"}}, tuFahrenheit},
        {"a temperature out of range only: dropped", ppPeak, {{100, Pack{.tempB = 1501}}}, {}},
        {"channels start the merge with Null", ppSmooth,
         {{100, Pack{.currentA = 120}}, {200, Pack{.currentA = 130, .capacityA = 300, .currentB = -5}}},
         {{"100", "12", "null", "null", "null", "null", "null"}, {"200", "13", "300", "null", "-0.5", "null", "null"}}},
    });
}

// consumedA 125 shows as 12.5 and tempA 15000 as 150 C, or 302 F. tempB 15001 is 150.01 C: shown
// as read in mode None, Null and then the held 0 in the filter. The all-marker record at 300
// writes no row in the peak filter, and flowB 1000 shows as 10.
TEST(PowerBuilders, Fuel)
{
    RunCases(0x22, "vtFuel", {
        {"as read", ppNone, {{100, Fuel{.consumedA = 125, .tempA = 15000, .tempB = 15001}}},
         {{"100", "12.5", "null", "150", "null", "null", F(15001 * 0.01L)}}},
        {"150 C passes, 150.01 C is Null, shown in Fahrenheit", ppFilter,
         {{100, Fuel{.consumedA = 125, .tempA = 15000, .tempB = 15001}}},
         {{"100", "12.5", "0", "302", "0", "0", "0"}}, tuFahrenheit},
        {"holds", ppPeak,
         {{100, Fuel{.consumedA = 125, .flowA = 250}}, {200, Fuel{.consumedB = 50, .flowB = 1000}},
          {300, Fuel{}}},
         {{"100", "12.5", "2.5", "0", "0", "0", "0"}, {"200", "12.5", "2.5", "0", "5", "10", "0"}}},
        {"nothing valid: dropped", ppSmooth, {{100, Fuel{}}, {200, Fuel{.flowB = 1000}}},
         {{"200", "null", "null", "null", "null", "10", "null"}}},
    });
}

// Column 1 is capacity A, column 2 current A, column 3 voltage A and column 4 the A power; columns
// 5 to 8 repeat these for B. Power is current × voltage × 0.001 from the record's own values, so
// −4 A at 20 V gives −0.08 even though both inputs are Null and show the held 1 and 16. A record
// whose only value is a negative capacity is dropped.
TEST(PowerBuilders, RxPack)
{
    RunCases(0x18, "vtRXPack", {
        {"as read", ppNone, {{100, RxPack{.capacityA = -10, .voltA = 2000}}},
         {{"100", "-1", "null", "20", "null", "null", "null", "null", "null"}}},
        {"0 V and 16 V pass", ppFilter, {{100, RxPack{.currentA = 100, .capacityA = 0, .voltA = 1600, .voltB = 0}}},
         {{"100", "0", "1", "16", F(1 * 16 * 0.001L), "0", "0", "0", "0"}}},
        {"negative current, voltage above 16: Null; negative power passes", ppFilter,
         {{100, RxPack{.currentA = 100, .voltA = 1600}}, {200, RxPack{.currentA = -400, .voltA = 2000}}},
         {{"100", "0", "1", "16", F(1 * 16 * 0.001L), "0", "0", "0", "0"},
          {"200", "0", "1", "16", F(-4 * 20 * 0.001L), "0", "0", "0", "0"}}},
        {"only a negative capacity: dropped", ppPeak,
         {{100, RxPack{.capacityA = 25}}, {200, RxPack{.capacityB = -10}}},
         {{"100", "2.5", "0", "0", "0", "0", "0", "0", "0"}}},
        {"filtered values add no sample", ppSmooth,
         {{100, RxPack{.capacityA = 25, .voltB = 1601}}, {200, RxPack{.capacityA = -5, .voltB = 1200}}},
         {{"100", "2.5", "null", "null", "null", "null", "null", "null", "null"},
          {"200", "null", "null", "null", "null", "null", "null", "12", "null"}}},  // samples exhausted
    });
}

TEST(PowerBuilders, TimeGapMarksOwnPageInNoneOnly)
{
    // One record per sensor table with at least one valid value, so every mode writes a row for
    // each record.
    struct Target { uint8_t id; const char* table; Payload p; } targets[] = {
        {0x01, "vtVoltage", Volt(1200)},
        {0x03, "vtCurrent", Amps(100)},
        {0x20, "vtESC", Esc{.volt = 1200}},
        {0x34, "vtFlightPack", Pack{.currentA = 120}},
        {0x22, "vtFuel", Fuel{.consumedA = 125}},
        {0x18, "vtRXPack", RxPack{.voltA = 1200}},
        {0x3A, "vtLipomon", Payload().le16(0, 375).be16(12, 0xFFFF)},
        {0x3F, "vtLipomon14", Payload().fill(0xFF).u8(0, 119)},
        {0x7E, "vtStandard", Payload().fill(0xFF).be16(4, 0x7FFF).u8(6, 0x7F).u8(7, 0x7F).be16(2, 1200)},
    };
    for (const Target& t : targets) {
        for (TPostprocessing mode : {ppNone, ppFilter, ppPeak}) {
            buildertest::TTestSession s;
            // The steps of 45 and 155 both exceed the 44 gap setting.
            s.Add(100, t.id, t.p).Add(145, t.id, t.p).Add(300, t.id, t.p);
            buildertest::TBuild b(mode);
            b.Settings().TimeGap = {true, 44};
            Rows rows = b.Run(s, t.table);
            ASSERT_EQ(rows.size(), 3u) << t.table;
            const int page = b.Builders.BuilderFor(t.id)->Page();
            // Only mode None marks the builder's own page as a gap page; the filter and the peak
            // filter mark nothing.
            const std::vector<int> expected = mode == ppNone ? std::vector<int>{page} : std::vector<int>{};
            EXPECT_EQ(b.Builders.Context().GapPages, expected) << t.table << " " << PostprocessingName(mode);
        }
    }
}
