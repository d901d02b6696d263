/*
 * Tests the great-circle distance helpers and the builder that turns paired GPS records into the
 * vtGPS table. The anonymous-namespace helpers encode a TGps into BCD payloads: a $17 statistics
 * record added to a TTestSession, with a $16 position record attached to that sensor. Session
 * chains such records, and Decoded reads one back through the same sensor decoding, so expected
 * positions and distances match the floats the builder itself sees. Each builder test runs a
 * session through TBuild in one or more postprocessing modes and compares table rows, often
 * reduced by Columns to Timestamp and Distance.
 */
#include "tables/gpsmath.h"

#include "buildertest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace buildertest;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Great-circle distance between antipodal points, the expected value wherever two positions are
// opposite each other on the globe.
constexpr float HalfCircumference = EarthRadius * Pi;

// Packs two decimal digits, tens in the high nibble and units in the low one: Bcd(47) = 4 << 4 | 7
// = 0x47. It is only meaningful for 0 to 99, so callers split larger values with % 100 and / 100.
uint8_t Bcd(int v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); }

// A coordinate as the position record holds it: degrees and ten-thousandths of a minute.
struct TCoord {
    int deg = 0;
    // For example 71234 is 7.1234 minutes, and Lat200 below, {10, 1079}, is 10 degrees 0.1079
    // minutes.
    int min = 0;  // minutes * 10000
};

// One GPS record pair ($17 statistics and $16 position). Flags: $01 north, $02 east, $08 fix, $20 3D
// fix, $80 altitude negative.
struct TGps {
    uint32_t ts = 0;
    int sats = 8;
    TCoord lat{10, 0};
    TCoord lon{20, 0};
    int alt = 1000;     // tenths of a metre
    int course = 900;   // tenths of a degree
    int speed = 100;    // tenths of a knot
    uint32_t time = 0;  // hundredths of a second since midnight
    // North, east and a fix without the 3D bit.
    uint8_t flags = 0x01 | 0x02 | 0x08;
};

// Speed goes low digits first, so 250 becomes bytes Bcd(50), Bcd(2). Time splits into hundredths,
// seconds, minutes and hours, so 12:34:56.78 gives 0x78, 0x56, 0x34, 0x12. Altitude puts its top
// digits in statistics byte 7 and its lower four in position bytes 0 and 1.
void AddGps(TTestSession& s, const TGps& g)
{
    tlmtest::Payload st;
    st.u8(0, Bcd(g.speed % 100)).u8(1, Bcd(g.speed / 100));
    st.u8(2, Bcd(g.time % 100)).u8(3, Bcd(g.time / 100 % 60)).u8(4, Bcd(g.time / 6000 % 60)).u8(5, Bcd(g.time / 360000));
    st.u8(6, Bcd(g.sats)).u8(7, Bcd(g.alt / 10000));
    tlmtest::Payload q;
    q.u8(0, Bcd(g.alt % 100)).u8(1, Bcd(g.alt / 100 % 100));
    auto coord = [&q](int first, const TCoord& c) {
        // Minutes span three BCD bytes, up to 999999 ten-thousandths; only the last two degree
        // digits fit in byte first + 3.
        q.u8(first, Bcd(c.min % 100)).u8(first + 1, Bcd(c.min / 100 % 100)).u8(first + 2, Bcd(c.min / 10000));
        q.u8(first + 3, Bcd(c.deg % 100));
    };
    coord(2, g.lat);
    coord(6, g.lon);
    q.u8(10, Bcd(g.course % 100)).u8(11, Bcd(g.course / 100));
    // The hundreds digit of the longitude travels as flag $04, so 151 degrees is Bcd(51) plus $04.
    // Only degrees below 200 round-trip.
    q.u8(13, static_cast<uint8_t>(g.flags | (g.lon.deg >= 100 ? 0x04 : 0)));
    s.Add(g.ts, 0x17, st);
    // The position record is attached to the statistics record just added, which the cast takes to
    // be a TGPSSensor.
    static_cast<TGPSSensor&>(s.Last()).SetPosData(tlmtest::MakeRecord(g.ts, 0x16, q), 0);
}

TTestSession Session(const std::vector<TGps>& records)
{
    TTestSession s;
    for (const TGps& g : records)
        AddGps(s, g);
    return s;
}

// The position a record decodes to.
struct TPos {
    float lat, lon;
};
// Decodes a single record in its own session, so tests compare against the sensor's float rather
// than a hand-computed one.
TPos Decoded(const TGps& g)
{
    TTestSession s;
    AddGps(s, g);
    const auto& r = static_cast<const TGPSSensor&>(s.Last());
    return {r.Latitude(), r.Longitude()};
}

// Home point and positions north of it by about 200, 1150, 1250 and 1300 m (1' of latitude is
// about 1853 m).
constexpr TCoord HomeLat{10, 0};
constexpr TCoord Lat200{10, 1079};
constexpr TCoord Lat1150{10, 6205};
constexpr TCoord Lat1250{10, 6745};
constexpr TCoord Lat1300{10, 7015};
// About 400 m: 2158 is twice 1079.
constexpr TCoord Lat400{10, 2158};

// Home and target share the default longitude of 20 degrees, so only latitude differs. The result
// is computed from decoded positions, as the builder does.
float DistanceTo(const TCoord& lat, const TCoord& homeLat = HomeLat)
{
    const TPos home = Decoded({.lat = homeLat});
    const TPos p = Decoded({.lat = lat});
    return GpsDistance(home.lat, home.lon, p.lat, p.lon);
}

// Formats a float the way table cells are written, so expected strings match the builder's text
// exactly.
std::string F(float v) { return TValue(v).AsString(); }

// The rows of the GPS table, reduced to the named columns.
Rows Columns(TTable& t, std::initializer_list<std::string_view> names)
{
    // Indices follow the order of names, not the table's field order. A name no field carries adds
    // no column.
    std::vector<int> index;
    for (std::string_view name : names)
        for (int f = 0; f < t.FieldCount(); ++f)
            if (t.Fields(f).FieldName() == name)
                index.push_back(f);
    Rows out;
    for (const auto& row : TableRows(t)) {
        std::vector<std::string> r;
        for (int f : index)
            r.push_back(row[static_cast<size_t>(f)]);
        out.push_back(r);
    }
    return out;
}

Rows TsDistance(TBuild& b) { return Columns(b.Tables["vtGPS"], {"Timestamp", "Distance"}); }

}  // namespace

// --- distance arithmetic ---

TEST(GpsMath, DegToRad)
{
    // Compared with EXPECT_EQ, so each radian value is the exact float the conversion must return.
    struct Case { float deg, rad; } cases[] = {
        {180, 3.1415927f}, {-180, -3.1415927f}, {90, 1.5707964f}, {0, 0}, {360, 6.2831855f}, {1, 0.017453292f},
    };
    for (auto& c : cases)
        EXPECT_EQ(DegToRad(c.deg), c.rad) << c.deg;
}

TEST(GpsMath, KnownDistances)
{
    // Tolerances are metres. A coincident pair must give exactly 0; the antipodal pair off the
    // equator allows 5000 m.
    struct Case { float lat1, lon1, lat2, lon2, metres, tolerance; } cases[] = {
        {10, 20, 11, 20, 111194.93f, 0.5f},               // one degree of a meridian
        {0, 0, 0, 90, HalfCircumference / 2, 2},          // a quarter of the equator
        {10, 20, 10 + 1.0f / 60, 20, 1853.25f, 0.1f},     // one minute of latitude
        {-33.5f, -70.5f, -33.5f, -70.5f, 0, 0},           // coincident
        {90, 0, 90, 123, 0, 0.5f},                        // the pole whatever the longitude
        {0, 0, 0, 180, HalfCircumference, 2},             // antipodal on the equator
        {90, 0, -90, 0, HalfCircumference, 2},            // pole to pole
        {45, 10, -45, -170, HalfCircumference, 5000},     // antipodal: single precision near a = 1
    };
    for (auto& c : cases) {
        const float d = GpsDistance(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_TRUE(std::isfinite(d));
        EXPECT_NEAR(d, c.metres, c.tolerance) << c.lat1 << " " << c.lon1 << " " << c.lat2 << " " << c.lon2;
        // Exact equality: swapping the two points may not change even the last bit.
        EXPECT_EQ(d, GpsDistance(c.lat2, c.lon2, c.lat1, c.lon1));  // symmetric
    }
}

TEST(GpsMath, CoincidentPointsAreExactlyZero)
{
    for (float lat : {0.0f, 10.5f, -45.25f, 89.999f, 90.0f, -90.0f})
        for (float lon : {0.0f, 20.0f, -179.5f, 180.0f})
            EXPECT_EQ(GpsDistance(lat, lon, lat, lon), 0.0f) << lat << " " << lon;
}

// The expected angles bound the term to [0, 1]. Values above 1, including infinity, give Pi;
// values below 0 and NaN give 0. The 0.5 case agrees with 2·asin(√0.5) = Pi/2.
TEST(GpsMath, CentralAngleClampsTheTermToItsDomain)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float a, angle; } cases[] = {
        {0, 0},
        {1, Pi},
        {0.5f, Pi / 2},
        {std::nextafter(1.0f, 2.0f), Pi},  // just above 1
        {1.5f, Pi},
        {inf, Pi},
        {-std::numeric_limits<float>::denorm_min(), 0},  // just below 0
        {-1e-9f, 0},
        {-inf, 0},
        {nan, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(CentralAngle(c.a), c.angle) << c.a;
}

TEST(GpsMath, RoundingOutsideTheDomainGivesAFiniteDistance)
{
    // Positions whose rounded haversine term falls just outside [0, 1]; the first pair has valid
    // latitudes (nearly antipodal), the others latitudes beyond the poles.
    struct Case { float lat1, lon1, lat2, lon2; bool above; float metres; } cases[] = {
        {-74.9136658f, 0, 74.9146652f, 180, true, HalfCircumference},
        {-149.6604f, 0, 149.659424f, 180, true, HalfCircumference},
        {-161.130249f, 0, -18.8803234f, 180, false, 0},
        {-106.000519f, 0, -74.0002441f, 180, false, 0},
    };
    for (auto& c : cases) {
        const float a = HaversineTerm(c.lat1, c.lon1, c.lat2, c.lon2);
        // ASSERT rather than EXPECT: if the term lands inside [0, 1], the case no longer exercises
        // the clamp and the test stops here.
        ASSERT_TRUE(c.above ? a > 1 : a < 0) << a;  // the case really leaves the domain
        const float d = GpsDistance(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_EQ(d, c.metres) << c.lat1 << " " << c.lat2;
    }
}

// --- the GPS table ---

TEST(GpsBuilder, RowHoldsTheRecordValuesInFieldOrder)
{
    // Record 0 is 48°7.1234' = 48 + 7.1234 / 60 ≈ 48.118723. Its time is 12·360000 + 34·6000 +
    // 56·100 + 78 = 4529678 hundredths, and its speed of 25.0 knots shows as 46.25.
    const std::vector<TGps> records = {
        {.ts = 10, .sats = 6, .lat = {48, 71234}, .lon = {11, 304567}, .alt = 5123, .course = 2705, .speed = 250,
         .time = 12 * 360000 + 34 * 6000 + 56 * 100 + 78, .flags = 0x01 | 0x02 | 0x20},
        {.ts = 20, .sats = 5, .lat = {33, 0}, .lon = {151, 120000}, .alt = 123, .course = 0, .speed = 0, .time = 1,
         .flags = 0x80},  // south, west, 100 degrees and more, no fix, altitude negative
        {.ts = 30, .sats = 12, .lat = {0, 0}, .lon = {0, 10}, .alt = 0, .course = 1, .flags = 0x01 | 0x02 | 0x08},
    };
    const TPos p0 = Decoded(records[0]);
    const TPos p1 = Decoded(records[1]);
    // Columns in field order: timestamp, time, speed, altitude, course, latitude, longitude,
    // distance, satellites, fix. Fix reads 2 with the $20 flag, 1 with $08 and 0 with neither.
    // Record 1's altitude is negated by flag $80.
    const Rows expected = {
        {"10", "4529678", F(46.25f), F(512.3f), F(270.5f), F(p0.lat), F(p0.lon), "0", "6", "2"},
        {"20", "1", "0", F(-12.3f), "0", F(p1.lat), F(p1.lon), "0", "5", "0"},
        {"30", "0", F(18.5f), "0", F(0.1f), "0", F(Decoded(records[2]).lon), "0", "12", "1"},
    };
    ASSERT_NEAR(p0.lat, 48.118723, 1e-5);  // north, east
    ASSERT_NEAR(p1.lon, -151.2, 1e-5);     // west, 100 degrees and more
    ASSERT_NEAR(p1.lat, -33, 1e-5);        // south
    // No row here gets a distance, because no record takes a home: record 0 has six satellites,
    // record 1 has five, and record 2 has a zero latitude. No record is all zero, so every mode
    // gives the same rows.
    for (TPostprocessing mode : AllModes) {
        TBuild b(mode);
        EXPECT_EQ(b.Run(Session(records), "vtGPS"), expected) << PostprocessingName(mode);
    }
}

TEST(GpsBuilder, HomePointAndDistance)
{
    const float d200 = DistanceTo(Lat200);
    const float d400 = DistanceTo(Lat400);
    const float d1150 = DistanceTo(Lat1150);
    // These guard the fixtures: the coordinate constants must really lie about 200 m and 1150 m
    // from home.
    ASSERT_NEAR(d200, 200, 1);
    ASSERT_NEAR(d1150, 1150, 1);
    struct Case {
        const char* what;
        std::vector<TGps> records;
        Rows rows;  // Timestamp, Distance
    } cases[] = {
        {"six satellites never take the home; seven do, and that record's distance is 0",
         {{.ts = 1, .sats = 6, .lat = Lat200}, {.ts = 2, .sats = 7, .lat = HomeLat}, {.ts = 3, .lat = Lat200}},
         {{"1", "0"}, {"2", "0"}, {"3", F(d200)}}},
        {"the home stays where it was first taken",
         {{.ts = 1, .sats = 7, .lat = HomeLat}, {.ts = 2, .sats = 12, .lat = Lat200}, {.ts = 3, .sats = 12, .lat = Lat400}},
         {{"1", "0"}, {"2", F(d200)}, {"3", F(d400)}}},
        {"three satellites repeat the previous distance, four compute it",
         {{.ts = 1, .sats = 7, .lat = HomeLat}, {.ts = 2, .lat = Lat200}, {.ts = 3, .sats = 3, .lat = Lat1150},
          {.ts = 4, .sats = 4, .lat = Lat1150}},
         {{"1", "0"}, {"2", F(d200)}, {"3", F(d200)}, {"4", F(d1150)}}},
        {"a zero latitude or longitude repeats the previous distance",
         {{.ts = 1, .sats = 7, .lat = HomeLat}, {.ts = 2, .lat = Lat200}, {.ts = 3, .lat = {0, 0}},
          {.ts = 4, .lat = Lat400, .lon = {0, 0}}},
         {{"1", "0"}, {"2", F(d200)}, {"3", F(d200)}, {"4", F(d200)}}},
        {"a zero coordinate does not take the home",
         {{.ts = 1, .sats = 9, .lat = {0, 0}}, {.ts = 2, .sats = 9, .lat = HomeLat}, {.ts = 3, .lat = Lat200}},
         {{"1", "0"}, {"2", "0"}, {"3", F(d200)}}},
        {"no home: every distance is 0",
         {{.ts = 1, .sats = 6, .lat = HomeLat}, {.ts = 2, .sats = 6, .lat = Lat1150}},
         {{"1", "0"}, {"2", "0"}}},
    };
    for (auto& c : cases)
        for (TPostprocessing mode : AllModes) {
            TBuild b(mode);
            b.Run(Session(c.records), "vtGPS");
            // Every case must give the same distances in each postprocessing mode.
            EXPECT_EQ(TsDistance(b), c.rows) << c.what << " / " << PostprocessingName(mode);
        }
}

TEST(GpsBuilder, DistanceJumps)
{
    const float d200 = DistanceTo(Lat200);
    const float d1250 = DistanceTo(Lat1250);
    const float d1300 = DistanceTo(Lat1300);
    const float d1150 = DistanceTo(Lat1150);
    // The checks pin the jump threshold between the 950 m step to Lat1150 and the 1050 m step to
    // Lat1250, both measured from the 200 m distance.
    ASSERT_GT(d1250 - d200, 1000);  // a jump
    ASSERT_GT(d1300 - d200, 1000);
    ASSERT_LT(d1150 - d200, 1000);  // not a jump
    ASSERT_GT(d1150 - d200, 900);
    // Home, 200 m, 1250 m (jump), 1300 m (still a jump from the last accepted 200 m), 1150 m.
    const std::vector<TGps> records = {{.ts = 1, .sats = 7, .lat = HomeLat}, {.ts = 2, .lat = Lat200},
                                       {.ts = 3, .lat = Lat1250},           {.ts = 4, .lat = Lat1300},
                                       {.ts = 5, .lat = Lat1150}};
    const Rows all = {{"1", "0"}, {"2", F(d200)}, {"3", F(d1250)}, {"4", F(d1300)}, {"5", F(d1150)}};
    const Rows dropped = {{"1", "0"}, {"2", F(d200)}, {"5", F(d1150)}};
    // Only the peak and smoothing filters drop the jumps. The simple filter and None keep all five
    // rows.
    struct Case { TPostprocessing mode; const Rows& rows; } cases[] = {
        {ppNone, all}, {ppFilter, all}, {ppPeak, dropped}, {ppSmooth, dropped},
    };
    for (auto& c : cases) {
        TBuild b(c.mode);
        b.Run(Session(records), "vtGPS");
        EXPECT_EQ(TsDistance(b), c.rows) << PostprocessingName(c.mode);
    }
}

TEST(GpsBuilder, SmoothingRowsEqualPeakRows)
{
    // Record 1 has six satellites and takes no home, so record 2 takes it at the default latitude.
    // Record 4 jumps by 1050 m and record 6 has three satellites. Six rows means only the jump is
    // dropped.
    std::vector<TGps> records = {{.ts = 1, .sats = 6, .alt = 100},  {.ts = 2, .sats = 7, .alt = 300},
                                 {.ts = 3, .lat = Lat200, .alt = 900}, {.ts = 4, .lat = Lat1250, .alt = 50},
                                 {.ts = 5, .lat = Lat400, .alt = 700}, {.ts = 6, .sats = 3, .alt = 800},
                                 {.ts = 7, .lat = Lat200, .alt = 100}};
    TBuild peak(ppPeak);
    TBuild smooth(ppSmooth);
    // With an aperture of 1, smoothing must reduce to the peak filter's rows exactly.
    smooth.Settings().Apperture = 1;
    const Rows peakRows = peak.Run(Session(records), "vtGPS");
    EXPECT_EQ(peakRows.size(), 6u);
    EXPECT_EQ(smooth.Run(Session(records), "vtGPS"), peakRows);
}

TEST(GpsBuilder, ImperialUnits)
{
    const float d200 = DistanceTo(Lat200);
    const float d1150 = DistanceTo(Lat1150);
    // Home, 200 m, 1250 m, 1150 m. The jump test stays in metres: 1250 m is a jump from 200 m (it would
    // not be from 656 ft), 1150 m is none (it would be from 656 ft).
    const std::vector<TGps> records = {{.ts = 1, .sats = 7, .lat = HomeLat, .alt = 1000, .speed = 100},
                                       {.ts = 2, .lat = Lat200}, {.ts = 3, .lat = Lat1250}, {.ts = 4, .lat = Lat1150}};
    for (TPostprocessing mode : AllModes) {
        TBuild b(mode);
        b.Settings().LengthUnits = luImperial;
        b.Run(Session(records), "vtGPS");
        const Rows rows = Columns(b.Tables["vtGPS"], {"Timestamp", "Speed", "Alt", "Distance"});
        const bool dropsJumps = mode == ppPeak || mode == ppSmooth;
        ASSERT_EQ(rows.size(), dropsJumps ? 3u : 4u) << PostprocessingName(mode);
        // At 3.28084 ft per metre, the 100 m altitude is 328.084. A speed of 10 knots shows as
        // 11.5.
        EXPECT_EQ(rows[0], (std::vector<std::string>{"1", F(11.5f), F(328.084f), "0"}));
        // Distances scale by the same factor, with a tolerance for the text round trip.
        EXPECT_NEAR(std::stod(rows[1][3]), d200 * 3.28084, 0.001);
        EXPECT_EQ(rows.back()[0], "4");
        EXPECT_NEAR(std::stod(rows.back()[3]), d1150 * 3.28084, 0.001);
    }
}

TEST(GpsBuilder, AllZeroRecord)
{
    // Heading, altitude, latitude and longitude all 0: dropped except in "None".
    const TGps zero{.ts = 2, .sats = 5, .lat = {0, 0}, .lon = {0, 0}, .alt = 0, .course = 0, .speed = 50};
    // Each non-zero case sets exactly one of heading, altitude, latitude and longitude. Speed and
    // satellites play no part in the drop.
    struct Case { const char* what; TGps second; bool droppedWhenFiltered; } cases[] = {
        {"all zero", zero, true},
        {"heading", {.ts = 2, .sats = 5, .lat = {0, 0}, .lon = {0, 0}, .alt = 0, .course = 1}, false},
        {"altitude", {.ts = 2, .sats = 5, .lat = {0, 0}, .lon = {0, 0}, .alt = 1, .course = 0}, false},
        {"latitude", {.ts = 2, .sats = 5, .lat = {0, 1}, .lon = {0, 0}, .alt = 0, .course = 0}, false},
        {"longitude", {.ts = 2, .sats = 5, .lat = {0, 0}, .lon = {0, 1}, .alt = 0, .course = 0}, false},
    };
    for (auto& c : cases)
        for (TPostprocessing mode : AllModes) {
            TBuild b(mode);
            // Records 1 and 3 use every default, so only the middle record can be dropped.
            const Rows rows = b.Run(Session({{.ts = 1}, c.second, {.ts = 3}}), "vtGPS");
            const bool dropped = mode != ppNone && c.droppedWhenFiltered;
            EXPECT_EQ(rows.size(), dropped ? 2u : 3u) << c.what << " / " << PostprocessingName(mode);
        }
}

TEST(GpsBuilder, TimeGapInEveryMode)
{
    const TGps zero{.ts = 140, .lat = {0, 0}, .lon = {0, 0}, .alt = 0, .course = 0};
    struct Case {
        const char* what;
        std::vector<TGps> records;
        // Indexed by the mode value itself, in the order ppNone, ppFilter, ppPeak.
        bool marked[3];  // "None", "Simple filter", "Peak filter"
    } cases[] = {
        {"44 apart", {{.ts = 100}, {.ts = 144}}, {false, false, false}},
        {"45 apart", {{.ts = 100}, {.ts = 145}}, {true, true, true}},
        // A dropped record is no step of the check: 100 to 180 is a gap, while a kept record between
        // makes steps of 40.
        {"all-zero record between", {{.ts = 100}, zero, {.ts = 180}}, {false, true, true}},
        {"jump between", {{.ts = 100}, {.ts = 140, .lat = Lat1250}, {.ts = 180, .lat = Lat200}}, {false, false, true}},
    };
    for (auto& c : cases)
        for (TPostprocessing mode : {ppNone, ppFilter, ppPeak}) {
            TBuild b(mode);
            // A gap threshold of 44: 44 apart is not marked, 45 is.
            b.Settings().TimeGap = {true, 44};
            b.Run(Session(c.records), "vtGPS");
            // The gap is expected on the page the $17 builder writes to.
            const std::vector<int> page = {b.Builders.BuilderFor(0x17)->Page()};
            EXPECT_EQ(b.Builders.Context().GapPages, c.marked[mode] ? page : std::vector<int>{})
                << c.what << " / " << PostprocessingName(mode);
        }
}

// Each $7B record is a mark. With azVirtual, the first GPS altitude after a mark becomes the zero,
// so 120 and 130 show as 0 and 10, and 125 and 140 as 0 and 15. azMessage and azIgnore keep
// absolute altitudes.
TEST(GpsBuilder, VirtualAltitudeZero)
{
    // GPS altitudes 100, mark, 120, 130, mark, 125, 140 metres (tenths in the records).
    auto session = [](bool zeroRecordAfterMark) {
        TTestSession s;
        AddGps(s, {.ts = 10, .alt = 1000});
        s.Add(15, 0x7B);
        if (zeroRecordAfterMark)
            AddGps(s, {.ts = 17, .sats = 5, .lat = {0, 0}, .lon = {0, 0}, .alt = 0, .course = 0});
        AddGps(s, {.ts = 20, .alt = 1200});
        AddGps(s, {.ts = 30, .alt = 1300});
        s.Add(35, 0x7B);
        AddGps(s, {.ts = 40, .alt = 1250});
        AddGps(s, {.ts = 50, .alt = 1400});
        return s;
    };
    struct Case {
        const char* what;
        TAltZeroProcessing processing;
        bool zeroRecord;
        std::vector<TPostprocessing> modes;
        Rows rows;  // Timestamp, Alt
    } cases[] = {
        {"virtual", azVirtual, false, {ppNone, ppFilter, ppPeak, ppSmooth},
         {{"10", "100"}, {"20", "0"}, {"30", "10"}, {"40", "0"}, {"50", "15"}}},
        {"message", azMessage, false, {ppNone, ppFilter},
         {{"10", "100"}, {"20", "120"}, {"30", "130"}, {"40", "125"}, {"50", "140"}}},
        {"ignore", azIgnore, false, {ppNone, ppPeak},
         {{"10", "100"}, {"20", "120"}, {"30", "130"}, {"40", "125"}, {"50", "140"}}},
        // The dropped all-zero record does not take the offset; in "None" its row does (altitude 0).
        {"virtual, dropped record after the mark", azVirtual, true, {ppFilter, ppPeak, ppSmooth},
         {{"10", "100"}, {"20", "0"}, {"30", "10"}, {"40", "0"}, {"50", "15"}}},
        {"virtual, kept zero record after the mark", azVirtual, true, {ppNone},
         {{"10", "100"}, {"17", "0"}, {"20", "120"}, {"30", "130"}, {"40", "0"}, {"50", "15"}}},
    };
    for (auto& c : cases)
        for (TPostprocessing mode : c.modes) {
            TBuild b(mode);
            b.Settings().GpsAltZeroProcessing = c.processing;
            b.Run(session(c.zeroRecord), "vtGPS");
            EXPECT_EQ(Columns(b.Tables["vtGPS"], {"Timestamp", "Alt"}), c.rows)
                << c.what << " / " << PostprocessingName(mode);
        }
}

TEST(GpsBuilder, ResetForgetsTheHomePoint)
{
    TBuild b(ppFilter);
    b.Run(Session({{.ts = 1, .sats = 7, .lat = HomeLat}, {.ts = 2, .lat = Lat400}}), "vtGPS");
    for (const auto& t : b.Tables.All())
        t->Clear();
    // The next build takes its own home: its first record's distance is 0, not its distance from the
    // previous build's home, and the previous build's last distance is not repeated.
    b.Run(Session({{.ts = 1, .sats = 6, .lat = Lat1150}, {.ts = 2, .sats = 7, .lat = Lat200}, {.ts = 3, .lat = Lat400}}),
          "vtGPS");
    // The second build's first record has six satellites, so its distance is 0. Home is then taken
    // at Lat200, so the last row is the Lat200 to Lat400 distance, about 200 m.
    EXPECT_EQ(TsDistance(b), (Rows{{"1", "0"}, {"2", "0"}, {"3", F(DistanceTo(Lat400, Lat200))}}));
}
