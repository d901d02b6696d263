/*
 * Checks the values a telemetry session derives from its constructor and setters: the default
 * update rate, the duration and its text, the names of bind and model type codes, how smart
 * battery parts are merged, and the clock, gear ratios and GPS settings.
 */
#include "core/session.h"

#include <gtest/gtest.h>

namespace {
// Builds a session from a zeroed header with the given rate, bind code and model type; the other
// constructor arguments stay fixed.
TTelemetrySession MakeSession(uint16_t rate = 10000, uint8_t bind = 0, uint8_t type = 0)
{
    TTelemetrySession::VLMR_TLM_SESSION_HEADER hdr{};
    return TTelemetrySession(hdr, bind, 1, "M", type, rate);
}
}  // namespace

TEST(TelemetrySession, UpdateRateZeroMeansTenThousand)
{
    EXPECT_EQ(MakeSession(0).UpdateRate(), 10000);
    EXPECT_EQ(MakeSession(1000).UpdateRate(), 1000);
}

TEST(TelemetrySession, Duration)
{
    // Duration is Max minus Min, scaled by the rate and rounded half to even as in RawToTimestamp:
    // at rate 1000, 135 minus 100 is 35, which scales to 3.5 and gives 4.
    struct Case { uint16_t rate; uint32_t min, max, duration; const char* text; } cases[] = {
        {10000, 0, 0, 0, "0:00:00.00"},
        {10000, 1000, 13345, 12345, "0:02:03.45"},
        {10000, 5, 32, 27, "0:00:00.27"},
        {1000, 100, 125, 2, "0:00:00.02"},   // 2.5 -> 2
        {1000, 100, 135, 4, "0:00:00.04"},   // 3.5 -> 4
        {10000, 0, 0xFFFFFFFF, 0xFFFFFFFF, "11930:27:52.95"},
    };
    for (auto c : cases) {
        TTelemetrySession s = MakeSession(c.rate);
        s.SetTime({c.min, c.max});
        EXPECT_EQ(s.Duration(), c.duration) << c.min << ".." << c.max;
        EXPECT_EQ(s.DurationStr(), c.text);
    }
}

TEST(TelemetrySession, NamesOfCodes)
{
    // Several codes share one name, such as 2 and 18 for Mode A 11ms, and codes without a name
    // give Unknown.
    struct Bind { uint8_t code; const char* text; } binds[] = {
        {0, "No info"}, {1, "Mode A 22ms"}, {2, "Mode A 11ms"}, {18, "Mode A 11ms"}, {3, "Mode B 11ms"},
        {162, "Mode B 11ms"}, {4, "Mode B 22ms"}, {178, "Mode B 22ms"}, {5, "Mode C"}, {6, "Marine"},
        {64, "Mode E1"}, {99, "Mode E2"}, {226, "Mode E 11ms"}, {228, "Mode E 22ms"}, {7, "Unknown"}, {255, "Unknown"},
    };
    for (auto b : binds)
        EXPECT_EQ(MakeSession(10000, b.code).BindTypeName(), b.text) << int(b.code);
    // Model types without a name carry their code in brackets.
    struct Type { uint8_t code; const char* text; } types[] = {
        {0, "Fixed wing"}, {1, "Helicopter"}, {2, "Glider"}, {3, "Multirotor"}, {7, "Unknown [7]"},
        {255, "Unknown [255]"},
    };
    for (auto t : types)
        EXPECT_EQ(MakeSession(10000, 0, t.code).ModelTypeName(), t.text) << int(t.code);
}

TEST(TelemetrySession, SmartBatteryInfoKeepsTheFirstOfEachPart)
{
    TTelemetrySession s = MakeSession();
    TSmartBatteryId first;
    first.Cells = 6;
    TSmartBatteryId second;
    second.Cells = 12;
    TSmartBatteryLimits limits;
    limits.FullCapacity = 5000;
    // The second Id for index 3 is dropped, the limits for index 3 join that same entry, and index
    // 5 starts a second entry.
    s.AddSmartBattInfo(3, first);
    s.AddSmartBattInfo(3, second);
    s.AddSmartBattInfo(3, limits);
    s.AddSmartBattInfo(5, second);
    ASSERT_EQ(s.SmartBatts().size(), 2u);
    EXPECT_EQ(s.SmartBatts()[0].Index, 3);
    EXPECT_EQ(s.SmartBatts()[0].Id.Cells, 6);
    EXPECT_TRUE(s.SmartBatts()[0].LimitsSet);
    EXPECT_EQ(s.SmartBatts()[0].Limits.FullCapacity, 5000);
    EXPECT_EQ(s.SmartBatts()[1].Index, 5);
    EXPECT_EQ(s.SmartBatts()[1].Id.Cells, 12);
    EXPECT_FALSE(s.SmartBatts()[1].LimitsSet);
}

TEST(TelemetrySession, ClockAndSettings)
{
    TTelemetrySession s = MakeSession();
    EXPECT_EQ(s.DateTime(), 0.0);
    // The second call does not replace the first: the timestamp stays 77, and DateTime still
    // matches seconds 0.
    s.SetRtc(0, 77);
    s.SetRtc(86400, 99);
    EXPECT_TRUE(s.RtcSet());
    EXPECT_EQ(s.RtcTimestamp(), 77u);
    EXPECT_DOUBLE_EQ(s.DateTime(), 25569.0);

    // Ratios are passed in hundredths, so 250 reads back as 2.5 and 115 as 1.15.
    s.SetPolesAndRatio(4, 250);
    s.SetEscPolesAndRatio(12, 115);
    s.SetGpsSettings(9, 300, 2);
    EXPECT_EQ(s.Poles(), 4);
    EXPECT_FLOAT_EQ(s.Ratio(), 2.5f);
    EXPECT_EQ(s.PolesESC(), 12);
    EXPECT_FLOAT_EQ(s.RatioESC(), 1.15f);
    EXPECT_EQ(s.GpsSettings().AltitudeKind, akAGL);
    EXPECT_EQ(s.GpsSettings().Distance, 300);
    EXPECT_EQ(s.GpsSettings().Alarm, 2);
    // A first argument of 0 gives MSL, where 9 gave AGL.
    s.SetGpsSettings(0, 1, 1);
    EXPECT_EQ(s.GpsSettings().AltitudeKind, akMSL);
}
