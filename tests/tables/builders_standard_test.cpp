// The standard telemetry builder: RPM display rule, holds and peak window, temperature window.
#include "channelcases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace channelcases;
using tlmtest::Payload;

namespace {

// With 8 poles and no gear ratio the RPM is 15000000 / raw.
void EightPoles(buildertest::TTestSession& s) { s.SetPolesAndRatio(8, 0); }
constexpr uint16_t Rpm(double rpm) { return static_cast<uint16_t>(15000000 / rpm); }

// Raw fields; every field left alone is the no-data marker. The temperature is sent in Fahrenheit.
struct Std {
    uint16_t rpm = 0xFFFF, volt = 0xFFFF;
    int16_t tempF = 0x7FFF;
    int8_t a = 0x7F, b = 0x7F;
    uint16_t bootAndUptime = 0xFFFF;
    operator Payload() const
    {
        return Payload().be16(0, rpm).be16(2, volt).be16(4, static_cast<uint16_t>(tempF))
            .u8(6, static_cast<uint8_t>(a)).u8(7, static_cast<uint8_t>(b)).be16(12, bootAndUptime);
    }
};

const std::string n = "null";

}  // namespace

TEST(StandardBuilder, FieldsAndTypes)
{
    const Std all{.rpm = Rpm(1500), .volt = 1200, .tempF = 77, .a = -60, .b = 0x7F, .bootAndUptime = 0x8000 | 1234};
    RunCases(0x7E, "vtStandard", {
        {"as read", ppNone, {{100, all}}, {{"100", "1500", "25", "12", "-60", n, "1", "1234"}}},
        {"Fahrenheit", ppFilter, {{100, all}}, {{"100", "1500", "77", "12", "-60", "0", "1", "1234"}}, tuFahrenheit},
        {"the alias identifier", ppNone, {{100, all}, {200, Std{.volt = 1100}, 0xFE}},
         {{"100", "1500", "25", "12", "-60", n, "1", "1234"}, {"200", n, n, "11", n, n, n, n}}},
    }, EightPoles);
}

TEST(StandardBuilder, LowRpm)
{
    const std::vector<int> cols = {0, 1};
    RunCases(0x7E, "vtStandard", {
        {"999 or less is Null", ppNone, {{100, Std{.rpm = 15016}}, {200, Std{.rpm = 15015}}, {300, Std{.rpm = 15000}}},
         {{"100", n}, {"200", F(15000000.0L / 15015)}, {"300", "1000"}}, tuCelcius, cols},
        {"a low RPM is held and shown Null", ppFilter,
         {{100, Std{.rpm = Rpm(1500)}}, {200, Std{.rpm = Rpm(937.5)}}, {300, Std{.rpm = Rpm(1200)}}},
         {{"100", "1500"}, {"200", n}, {"300", "1200"}}, tuCelcius, cols},
        {"peak window of 500 around the held RPM", ppPeak,
         {{100, Std{.rpm = Rpm(1500)}}, {200, Std{.rpm = Rpm(400)}}, {300, Std{.rpm = Rpm(750)}},
          {400, Std{.rpm = Rpm(1200)}}, {500, Std{.rpm = Rpm(3000)}}, {600, Std{.rpm = Rpm(1500)}}},
         {{"100", n}, {"200", n}, {"300", n}, {"400", "1200"}, {"500", "1200"}, {"600", "1500"}}, tuCelcius, cols},
    }, EightPoles);
}

TEST(StandardBuilder, KeepTest)
{
    RunCases(0x7E, "vtStandard", {
        {"nothing valid, or an RPM raw below 200: dropped; a low RPM is a value", ppFilter,
         {{100, Std{}}, {200, Std{.rpm = 199}}, {300, Std{.rpm = Rpm(937.5)}}},
         {{"300", n, "0", "0", "0", "0", "0", "0"}}},
        {"an out-of-window temperature alone keeps the record", ppFilter,
         {{100, Std{.volt = 1200, .tempF = 77}}, {200, Std{.tempF = 482}}},
         {{"100", n, "25", "12", "0", "0", "0", "0"}, {"200", n, "25", "12", "0", "0", "0", "0"}}},
    }, EightPoles);
}

TEST(StandardBuilder, TemperatureWindowIsInCelsius)
{
    // -58 F is -50 C and 392 F is 200 C: they pass; -59 F and 393 F lie just outside.
    const std::vector<Rec> recs = {{100, Std{.tempF = -58}}, {200, Std{.tempF = -59}}, {300, Std{.tempF = 392}},
                                   {400, Std{.tempF = 393}}};
    const std::vector<int> cols = {0, 2};
    RunCases(0x7E, "vtStandard", {
        {"Celsius", ppFilter, recs, {{"100", "-50"}, {"200", "-50"}, {"300", "200"}, {"400", "200"}}, tuCelcius, cols},
        {"Fahrenheit", ppPeak, recs, {{"100", "-58"}, {"200", "-58"}, {"300", "392"}, {"400", "392"}}, tuFahrenheit, cols},
        {"no window as read", ppNone, recs,
         {{"100", "-50"}, {"200", F((-59 - 32) * 5 / 9.0L)}, {"300", "200"}, {"400", F((393 - 32) * 5 / 9.0L)}},
         tuCelcius, cols},
    });
}

TEST(StandardBuilder, Smoothing)
{
    RunCases(0x7E, "vtStandard", {
        {"a low RPM adds no sample; a lone out-of-window temperature gives a Null row", ppSmooth,
         {{10, Std{.rpm = Rpm(1500), .volt = 1200, .a = -60}},
          {20, Std{.rpm = Rpm(937.5), .volt = 1200, .tempF = 393, .a = -60}},
          {30, Std{.rpm = Rpm(1200), .volt = 1200, .a = -60}},
          {40, Std{.tempF = 393}}},
         {{"10", "1500", n, "12", "-60", n, n, n},
          {"20", "1500", n, "12", "-60", n, n, n},
          {"30", "1200", n, "12", "-60", n, n, n},
          {"40", n, n, n, n, n, n, n}}},
    }, EightPoles);
}

TEST(StandardBuilder, HeldValuesStartAtZeroInEveryBuild)
{
    buildertest::TTestSession first, second;
    first.Add(100, 0x7E, Std{.volt = 1200, .a = -60});
    second.Add(100, 0x7E, Std{.b = -70});
    buildertest::TBuild b(ppFilter);
    b.Run(first, "vtStandard");
    b.Tables["vtStandard"].Clear();  // the caller empties the tables between builds
    EXPECT_EQ(b.Run(second, "vtStandard"), (Rows{{"100", n, "0", "0", "0", "-70", "0", "0"}}));
}

// Regression: the RPM window's bounds were computed in single precision, so an RPM just outside the
// window that rounds onto a bound was taken. With 2 poles and a gear ratio of 100 the RPM is
// 600000 / raw; RPMs below 1000 are shown Null, so a third record tells which RPM is held: 1100.9 is
// within 500 of 666.67 and of 750, not of 166.67 or 250.
TEST(StandardBuilder, RpmPeakWindowBoundsAreExact)
{
    const std::vector<int> cols = {0, 1};
    const std::string after = F(600000.0L / 545);
    RunCases(0x7E, "vtStandard", {
        {"166.666672 then 666.666687: above the bound", ppPeak,
         {{100, Std{.rpm = 3600}}, {200, Std{.rpm = 900}}, {300, Std{.rpm = 545}}},
         {{"100", n}, {"200", n}, {"300", n}}, tuCelcius, cols},
        {"250 then 750: on the bound", ppPeak,
         {{100, Std{.rpm = 2400}}, {200, Std{.rpm = 800}}, {300, Std{.rpm = 545}}},
         {{"100", n}, {"200", n}, {"300", after}}, tuCelcius, cols},
    }, [](buildertest::TTestSession& s) { s.SetPolesAndRatio(2, 10000); });
}
