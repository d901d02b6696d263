// The altimeter, variometer, airspeed, accelerometer, gyro and compass builders, and the altitude-zero
// offsets: records in, rows out, per mode.
#include "buildertest.h"

#include "tables/tabledefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace buildertest;

namespace {

constexpr int N = 0x7FFF;  // signed 16-bit no-data marker
constexpr int W = 0xFFFF;  // unsigned 16-bit no-data marker

// One record: its Timestamp, identifier and raw payload values. The values are big-endian 16-bit words
// from payload byte 0 on; an altitude-zero record (123) takes one value, its altitude in tenths of a
// metre.
struct Rec {
    uint32_t t;
    uint8_t id;
    // Plain ints, so a case can write negative readings; PayloadOf narrows each one to 16 bits.
    std::vector<int> raw;
};

tlmtest::Payload PayloadOf(const Rec& r)
{
    tlmtest::Payload p;
    // An altitude-zero record is the only one written little-endian: a 32-bit value at byte 2.
    // Bytes 0 and 1 are left as the default payload gives them.
    if (r.id == 123) {
        p.le32(2, static_cast<uint32_t>(r.raw.at(0)));
        return p;
    }
    int n = 0;
    for (int v : r.raw) {
        // The cast keeps the low 16 bits, so -50 becomes 0xFFCE, which reads back as -50 when the
        // field is signed.
        p.be16(n, static_cast<uint16_t>(v));
        n += 2;
    }
    return p;
}

// A build with the smallest median window (3) and the given mode and altitude-zero settings.
struct TFlightBuild : TBuild {
    TFlightBuild(TPostprocessing mode, TAltZeroProcessing alt = azIgnore, TAltZeroProcessing vario = azIgnore)
        : TBuild(mode)
    {
        // Apperture h gives a median window of 2h + 1: 1 gives 3. With only two samples on a
        // channel, n ≤ 2h, so they are copied unchanged.
        Settings().Apperture = 1;
        Settings().AltZeroProcessing = alt;
        Settings().VarioAltZeroProcessing = vario;
    }

    // Builds the tables from a session of the records and returns the rows of one table.
    Rows RunRecs(const std::vector<Rec>& recs, std::string_view table)
    {
        // The session is kept as a member, not as a local, because the altitude-zero state keeps
        // pointers to its records, as MarkSetsTheOffsetState checks. Each call replaces the
        // previous session.
        Session = std::make_unique<TTestSession>();
        for (const Rec& r : recs)
            Session->Add(r.t, r.id, PayloadOf(r));
        return Run(*Session, table);
    }

    std::unique_ptr<TTestSession> Session;
};

std::string ModeName(TPostprocessing m) { return PostprocessingName(m); }

struct Case {
    const char* what;
    std::vector<TPostprocessing> modes;
    std::vector<Rec> recs;
    Rows rows;
};

// Runs every case in each of its modes; all records of a case have the table's identifier.
void RunCases(std::string_view table, uint8_t id, const std::vector<Case>& cases)
{
    // The records are copied and given the table's identifier, so cases can write 0 as the
    // identifier.
    for (const Case& c : cases) {
        std::vector<Rec> recs = c.recs;
        for (Rec& r : recs)
            r.id = id;
        for (TPostprocessing mode : c.modes) {
            // A fresh build for each mode keeps held values and maxima apart.
            TFlightBuild b(mode);
            EXPECT_EQ(b.RunRecs(recs, table), c.rows) << c.what << " / " << ModeName(mode);
        }
    }
}

}  // namespace


TEST(FlightBuilders, Altimeter)
{
    // Payload: altitude, reported maximum (tenths of a metre).
    const std::vector<Rec> climb = {{1, 0, {100, 500}}, {2, 0, {200, 500}}, {3, 0, {300, 500}},
                                    {4, 0, {500, 500}}, {5, 0, {400, 600}}};
    // Values are in tenths, so 100 is shown as "10". The reported maximum 500 stays hidden until
    // the altitude reaches 500 at t = 4. After that a maximum is shown even above the live
    // altitude, as 60 is at t = 5.
    RunCases("vtAlt", 18, {
        {"reported maximum hidden until the live altitude reaches it", {ppNone}, climb,
         {{"1", "10", "null"}, {"2", "20", "null"}, {"3", "30", "null"}, {"4", "50", "50"}, {"5", "40", "60"}}},
        {"hidden maximum leaves the running maximum at 0", {ppFilter, ppPeak}, climb,
         {{"1", "10", "0"}, {"2", "20", "0"}, {"3", "30", "0"}, {"4", "50", "50"}, {"5", "40", "60"}}},
        {"values as read, nothing dropped", {ppNone}, {{1, 0, {N, N}}},
         {{"1", "null", "null"}}},
        {"a maximum of 0 counts as reached", {ppFilter}, {{1, 0, {N, 0}}, {2, 0, {N, 120}}},
         {{"1", "0", "0"}, {"2", "0", "12"}}},
        {"both Null, or only a hidden maximum: dropped", {ppFilter, ppPeak},
         {{1, 0, {N, N}}, {2, 0, {N, 120}}, {3, 0, {50, N}}},
         {{"3", "5", "0"}}},
        {"hold and running maximum", {ppFilter, ppPeak},
         {{1, 0, {100, 100}}, {2, 0, {N, 80}}, {3, 0, {50, N}}},
         {{"1", "10", "10"}, {"2", "10", "10"}, {"3", "5", "10"}}},
        {"smoothed and merged", {ppSmooth},
         {{1, 0, {100, N}}, {2, 0, {500, N}}, {3, 0, {200, 200}}, {4, 0, {300, N}}},
         {{"1", "10", "null"}, {"2", "20", "null"}, {"3", "30", "20"}, {"4", "30", "null"}}},
        {"a hidden maximum is not buffered", {ppSmooth}, {{1, 0, {100, 1000}}, {2, 0, {200, 150}}},
         {{"1", "10", "null"}, {"2", "20", "15"}}},
        {"a dropped record buffers no timestamp", {ppSmooth},
         {{1, 0, {100, N}}, {2, 0, {N, N}}, {3, 0, {N, 120}}, {4, 0, {200, N}}},
         {{"1", "10", "null"}, {"4", "20", "null"}}},
    });
}

TEST(FlightBuilders, Variometer)
{
    // Payload: altitude (tenths of a metre), climb (tenths of a metre per second).
    RunCases("vtVario", 64, {
        {"climb window 5: 9 is too far from 3, 7 is not", {ppPeak},
         {{1, 0, {100, 30}}, {2, 0, {N, 90}}, {3, 0, {N, 70}}},
         {{"1", "10", "3"}, {"2", "10", "3"}, {"3", "10", "7"}}},
        {"no window in the simple filter", {ppFilter},
         {{1, 0, {100, 30}}, {2, 0, {N, 90}}, {3, 0, {N, 70}}},
         {{"1", "10", "3"}, {"2", "10", "9"}, {"3", "10", "7"}}},
        {"a first climb of 6 waits for one within 5 of 0", {ppPeak},
         {{1, 0, {100, 60}}, {2, 0, {100, 80}}, {3, 0, {100, 40}}, {4, 0, {100, 80}}},
         {{"1", "10", "0"}, {"2", "10", "0"}, {"3", "10", "4"}, {"4", "10", "8"}}},
        {"window bounds belong to it", {ppPeak}, {{1, 0, {N, -50}}, {2, 0, {N, 0}}},
         {{"1", "0", "-5"}, {"2", "0", "0"}}},
        {"values as read", {ppNone}, {{1, 0, {N, 30}}, {2, 0, {100, N}}},
         {{"1", "null", "3"}, {"2", "10", "null"}}},
        {"both Null: dropped", {ppFilter, ppPeak, ppSmooth}, {{1, 0, {N, N}}}, {}},
        {"smoothed and merged, exhausted channel Null", {ppSmooth},
         {{1, 0, {100, 30}}, {2, 0, {N, 90}}, {3, 0, {120, N}}},
         {{"1", "10", "3"}, {"2", "10", "9"}, {"3", "12", "null"}}},
    });
}

// Regression: the climb window's bounds were computed in single precision, so a climb just outside the
// window that rounds onto a bound was taken (0.3 + 5 rounds to the float of 5.3, which lies above it).
TEST(FlightBuilders, VariometerClimbWindowBoundsAreExact)
{
    // A held climb, then one 5 m/s away as decimal numbers (tenths of a metre per second): whether the
    // second is taken. The simple filter, which has no window, shows the climb read.
    struct Bound {
        int held, read;
        bool taken;
    } cases[] = {
        {3, 53, false}, {4, 54, false}, {-1, 49, false}, {1, -49, false}, {-3, -53, false}, {13, 63, false},
        {0, 50, true},  {5, 55, true},  {-5, -55, true}, {10, 60, true},  {3, 52, true},    {-3, -52, true},
    };
    // Example: held 3 (0.3), read 53 (5.3). The float 5.3 lies above 0.3 + 5, so the row keeps
    // 0.3. With held 3 and read 52, the climb 5.2 is inside the window and is taken.
    for (const Bound& c : cases) {
        // A held climb further than 5 from 0 is reached through 3.
        std::vector<Rec> path = {{1, 64, {N, c.held}}, {2, 64, {N, c.read}}};
        if (std::abs(c.held) > 50)
            path.insert(path.begin(), {0, 64, {N, 30}});
        TFlightBuild peak(ppPeak);
        TFlightBuild filter(ppFilter);
        // The simple filter shows each climb as read, so its rows give the exact strings that the
        // peak rows must equal.
        const Rows peakRows = peak.RunRecs(path, "vtVario");
        const Rows filterRows = filter.RunRecs(path, "vtVario");
        // Peak mode must give one row for each record, or the row indexes below would point at the
        // wrong records.
        ASSERT_EQ(peakRows.size(), path.size());
        // Column 2 is the climb: column 0 is the timestamp and column 1 the altitude.
        const std::string& held = filterRows[path.size() - 2].at(2);
        const std::string& read = filterRows[path.size() - 1].at(2);
        EXPECT_EQ(peakRows[path.size() - 2].at(2), held) << c.held << " then " << c.read;
        EXPECT_EQ(peakRows.back().at(2), c.taken ? read : held) << c.held << " then " << c.read;
    }
}

TEST(FlightBuilders, Airspeed)
{
    // Payload: speed, reported maximum (km/h, unsigned 16-bit).
    RunCases("vtAirSpeed", 17, {
        {"reported maximum hidden until reached", {ppNone},
         {{1, 0, {10, 30}}, {2, 0, {20, 30}}, {3, 0, {30, 30}}, {4, 0, {25, 40}}, {5, 0, {W, W}}},
         {{"1", "10", "null"}, {"2", "20", "null"}, {"3", "30", "30"}, {"4", "25", "40"}, {"5", "null", "null"}}},
        {"hold and running maximum; both Null dropped", {ppFilter, ppPeak},
         {{1, 0, {10, W}}, {2, 0, {W, 5}}, {3, 0, {W, W}}, {4, 0, {20, 3}}, {5, 0, {W, 40}}},
         {{"1", "10", "0"}, {"2", "10", "5"}, {"4", "20", "5"}, {"5", "20", "40"}}},
        {"smoothed", {ppSmooth},
         {{1, 0, {10, W}}, {2, 0, {30, W}}, {3, 0, {20, 15}}, {4, 0, {40, W}}},
         {{"1", "10", "null"}, {"2", "20", "null"}, {"3", "30", "15"}, {"4", "40", "null"}}},
    });
}

TEST(FlightBuilders, Accelerometer)
{
    // Payload: X, Y, Z, X max, Y max, Z max, Z min (hundredths); rows: X, XMax, Y, YMax, Z, ZMin, ZMax.
    RunCases("vtAccel", 20, {
        {"range -40..40, running maxima and minimum from 0", {ppFilter, ppPeak},
         {{1, 0, {4000, 100, -100, -150, 200, 300, 50}},
          {2, 0, {4001, N, N, -200, 150, N, -200}},
          {3, 0, {5000, -4001, 4500, 9000, -9000, 4100, -4100}},
          {4, 0, {-4000, N, N, N, N, 350, -100}}},
         {{"1", "40", "0", "1", "2", "-1", "0", "3"},
          {"2", "40", "0", "1", "2", "-1", "-2", "3"},
          {"4", "-40", "0", "1", "2", "-1", "-2", "3.5"}}},
        {"values as read: no range, no clamping", {ppNone},
         {{1, 0, {5000, N, N, -150, N, N, 50}}},
         {{"1", "50", "-1.5", "null", "null", "null", "0.5", "null"}}},
        {"values outside the range are not buffered", {ppSmooth},
         {{1, 0, {100, N, N, N, N, N, N}}, {2, 0, {5000, N, N, N, N, N, N}}, {3, 0, {200, 100, N, N, N, N, N}}},
         {{"1", "1", "null", "null", "null", "null", "null", "null"},
          {"3", "2", "null", "1", "null", "null", "null", "null"}}},
    });
}

TEST(FlightBuilders, Gyro)
{
    // Payload and rows: X, Y, Z, MaxX, MaxY, MaxZ (tenths of a degree per second).
    RunCases("vtGyro", 26, {
        {"plain holds, the maxima too", {ppFilter, ppPeak},
         {{1, 0, {10, 20, 30, 100, N, -30}}, {2, 0, {N, N, N, 50, N, N}}, {3, 0, {N, N, N, N, N, N}}},
         {{"1", "1", "2", "3", "10", "0", "-3"}, {"2", "1", "2", "3", "5", "0", "-3"}}},
        {"values as read", {ppNone}, {{1, 0, {10, N, N, N, N, N}}},
         {{"1", "1", "null", "null", "null", "null", "null"}}},
        {"smoothed and merged", {ppSmooth}, {{1, 0, {10, N, N, N, N, N}}, {2, 0, {N, 20, N, N, N, N}}},
         {{"1", "1", "null", "null", "null", "null", "null"}, {"2", "null", "2", "null", "null", "null", "null"}}},
    });
}

TEST(FlightBuilders, Compass)
{
    // Payload and rows: roll, pitch, yaw (tenths of a degree), mag X, Y, Z (signed), heading (tenths).
    RunCases("vtCompass", 27, {
        {"one valid value gives a row of held values; none: dropped", {ppFilter, ppPeak},
         {{1, 0, {100, -50, 30, 100, -200, 300, 1800}}, {2, 0, {N, N, 60, N, N, N, W}}, {3, 0, {N, N, N, N, N, N, W}},
          {4, 0, {N, N, N, 50, N, N, 900}}},
         {{"1", "10", "-5", "3", "100", "-200", "300", "180"}, {"2", "10", "-5", "6", "100", "-200", "300", "180"},
          {"4", "10", "-5", "6", "50", "-200", "300", "90"}}},
        {"values as read", {ppNone}, {{1, 0, {N, N, N, N, -7, N, 4000}}},
         {{"1", "null", "null", "null", "null", "-7", "null", "null"}}},
        {"a record without heading buffers no heading sample", {ppSmooth},
         {{1, 0, {10, 20, 30, 1, 2, 3, 1800}}, {2, 0, {20, 30, 40, -2, -3, -4, W}}, {3, 0, {30, 40, 50, 3, 4, 5, 900}}},
         {{"1", "1", "2", "3", "1", "2", "3", "180"},
          {"2", "2", "3", "4", "1", "2", "3", "180"},
          {"3", "3", "4", "5", "3", "4", "5", "90"}}},
    });
}

TEST(FlightBuilders, UserLengthUnits)
{
    TFlightBuild b(ppNone);
    b.Settings().LengthUnits = luImperial;
    // The three records share t = 1 but go to three builders. Run builds every table, so RowsOf
    // can read the variometer and airspeed tables afterwards.
    b.RunRecs((std::vector<Rec>{{1, 18, {1000, N}}, {1, 64, {N, 100}}, {1, 17, {100, W}}}), "vtAlt");
    // 1000 tenths is 100 m, shown in feet at 3.28084 feet to the metre. A climb of 100 tenths is
    // 10 m/s.
    const std::string feet = TValue(static_cast<float>(100 * 3.28084L)).AsString();
    const std::string feetPerSecond = TValue(static_cast<float>(10 * 3.28084L)).AsString();
    EXPECT_EQ(b.RowsOf("vtAlt"), (Rows{{"1", feet, "null"}}));
    EXPECT_EQ(b.RowsOf("vtVario"), (Rows{{"1", "null", feetPerSecond}}));
    EXPECT_EQ(b.RowsOf("vtAirSpeed"), (Rows{{"1", "62", "null"}}));  // 62.1 mph
}

TEST(FlightBuilders, TimeGapOnlyWithoutPostprocessing)
{
    // Each builder marks its own page, in mode None only.
    struct Member { uint8_t id; const char* table; std::vector<int> raw; } members[] = {
        {18, "vtAlt", {100, N}}, {64, "vtVario", {100, N}}, {17, "vtAirSpeed", {10, W}},
        {20, "vtAccel", {100, N, N, N, N, N, N}}, {26, "vtGyro", {10, N, N, N, N, N}},
        {27, "vtCompass", {10, N, N, N, N, N, W}},
    };
    const auto defs = SensorTableDefs();
    for (const Member& m : members) {
        int page = -1;
        for (size_t i = 0; i < defs.size(); ++i)
            if (std::string_view(defs[i].Name) == m.table)
                page = static_cast<int>(i);
        for (TPostprocessing mode : {ppNone, ppFilter, ppPeak}) {
            // A step of 44 is not a gap and 45 is, with the threshold at 44. Only mode None may
            // mark a page.
            for (uint32_t second : {144u, 145u}) {
                TFlightBuild b(mode);
                b.Settings().TimeGap = {true, 44};
                b.RunRecs((std::vector<Rec>{{100, m.id, m.raw}, {second, m.id, m.raw}}), m.table);
                const bool marked = mode == ppNone && second == 145;
                // Each builder marks its own page exactly once, and no page at all in the other
                // modes.
                EXPECT_EQ(b.Builders.Context().GapPages, marked ? std::vector<int>{page} : std::vector<int>{})
                    << m.table << " / " << ModeName(mode) << " / " << second;
            }
        }
    }
}

// --- altitude-zero offsets ---

namespace {

// An altitude-zero mark at t whose own altitude is the given tenths of a metre.
Rec Mark(uint32_t t, int tenths = 1000) { return {t, 123, {tenths}}; }

struct AltZeroCase {
    const char* what;
    std::vector<TPostprocessing> modes;
    TAltZeroProcessing alt;
    TAltZeroProcessing vario;
    const char* table;
    std::vector<Rec> recs;
    Rows rows;
};

}  // namespace

TEST(AltitudeZero, OffsetsPerMode)
{
    // In virtual mode the first altitude after a mark becomes 0: 110 m then 120 m give 0 and 10.
    // In message mode altitudes are taken relative to the mark's own 100 m: 160 gives 60. When
    // smoothing, the last mark's offset applies to every row, even rows before it. With marks of
    // 100 m and then 50 m, the altitudes 150, 160 and 170 become 100, 110 and 120.
    const AltZeroCase cases[] = {
        {"virtual: the first altitude after the mark becomes 0", {ppNone}, azVirtual, azIgnore, "vtAlt",
         {{1, 18, {1000, N}}, {2, 18, {1050, N}}, Mark(3), {4, 18, {1100, N}}, {5, 18, {1200, N}}},
         {{"1", "100", "null"}, {"2", "105", "null"}, {"4", "0", "null"}, {"5", "10", "null"}}},
        {"virtual: every mark re-arms; the maximum is never shifted", {ppFilter, ppPeak}, azVirtual, azIgnore,
         "vtAlt",
         {{1, 18, {1000, N}}, Mark(2), {3, 18, {1100, 1100}}, {4, 18, {1200, N}}, Mark(5), {6, 18, {1300, N}}},
         {{"1", "100", "0"}, {"3", "0", "110"}, {"4", "10", "110"}, {"6", "0", "110"}}},
        {"message: later altitudes relative to the mark's own", {ppNone}, azMessage, azIgnore, "vtAlt",
         {{1, 18, {1500, N}}, Mark(2), {3, 18, {1600, N}}},
         {{"1", "150", "null"}, {"3", "60", "null"}}},
        {"message, held", {ppFilter, ppPeak}, azMessage, azIgnore, "vtAlt",
         {{1, 18, {1500, N}}, Mark(2), {3, 18, {1600, N}}, {4, 18, {N, 1000}}},
         {{"1", "150", "0"}, {"3", "60", "0"}, {"4", "60", "100"}}},
        {"smoothed, message: every row shifted once, a repeated altitude not again", {ppSmooth}, azMessage,
         azIgnore, "vtAlt",
         {{1, 18, {1500, N}}, Mark(2), {3, 18, {N, 1200}}, {4, 18, {1600, N}}},
         {{"1", "50", "null"}, {"3", "50", "120"}, {"4", "60", "null"}}},
        {"smoothed, message: the last mark's altitude counts", {ppSmooth}, azMessage, azIgnore, "vtAlt",
         {{1, 18, {1500, N}}, Mark(2), {3, 18, {1600, N}}, Mark(4, 500), {5, 18, {1700, N}}},
         {{"1", "100", "null"}, {"3", "110", "null"}, {"5", "120", "null"}}},
        {"smoothed, virtual: the first smoothed altitude becomes 0", {ppSmooth}, azVirtual, azIgnore, "vtAlt",
         {{1, 18, {1500, N}}, Mark(2), {3, 18, {1600, N}}, {4, 18, {1700, N}}},
         {{"1", "0", "null"}, {"3", "10", "null"}, {"4", "20", "null"}}},
        {"smoothed, virtual without a mark: no offset", {ppSmooth}, azVirtual, azVirtual, "vtAlt",
         {{1, 18, {1500, N}}, {3, 18, {1600, N}}},
         {{"1", "150", "null"}, {"3", "160", "null"}}},
        {"ignored marks", {ppNone, ppSmooth}, azIgnore, azMessage, "vtAlt",
         {{1, 18, {1500, N}}, Mark(2), {3, 18, {1600, N}}},
         {{"1", "150", "null"}, {"3", "160", "null"}}},
        {"variometer, virtual: the climb is never shifted", {ppNone}, azIgnore, azVirtual, "vtVario",
         {{1, 64, {1000, 30}}, Mark(2), {3, 64, {1100, -20}}, {4, 64, {1150, N}}},
         {{"1", "100", "3"}, {"3", "0", "-2"}, {"4", "5", "null"}}},
        {"variometer, message, held", {ppFilter, ppPeak}, azIgnore, azMessage, "vtVario",
         {{1, 64, {1500, 30}}, Mark(2), {3, 64, {1600, N}}},
         {{"1", "150", "3"}, {"3", "60", "3"}}},
        {"variometer, smoothed, message: a repeated altitude is not shifted twice", {ppSmooth}, azIgnore,
         azMessage, "vtVario",
         {{1, 64, {1500, 30}}, Mark(2), {3, 64, {N, -20}}, {4, 64, {1600, N}}},
         {{"1", "50", "3"}, {"3", "50", "-2"}, {"4", "60", "null"}}},
        {"variometer, smoothed, virtual", {ppSmooth}, azIgnore, azVirtual, "vtVario",
         {{1, 64, {1500, N}}, Mark(2), {3, 64, {1600, N}}},
         {{"1", "0", "null"}, {"3", "10", "null"}}},
        {"the altimeter's setting leaves the variometer alone", {ppNone}, azMessage, azIgnore, "vtVario",
         {{1, 64, {1500, N}}, Mark(2), {3, 64, {1600, N}}},
         {{"1", "150", "null"}, {"3", "160", "null"}}},
    };
    for (const AltZeroCase& c : cases) {
        for (TPostprocessing mode : c.modes) {
            TFlightBuild b(mode, c.alt, c.vario);
            EXPECT_EQ(b.RunRecs(c.recs, c.table), c.rows) << c.what << " / " << ModeName(mode);
        }
    }
}

TEST(AltitudeZero, AltimeterAndVariometerUseTheirOwnFlags)
{
    // Each builder zeros on its own first altitude after the mark. The altimeter gives 100 and 110
    // m, so 0 and 10. The variometer gives 200 and 220 m, so 0 and 20. The maximum column is Null
    // in None and smoothing, and 0 in filter and peak modes, where the running maximum starts at
    // 0.
    for (TPostprocessing mode : AllModes) {
        TFlightBuild b(mode, azVirtual, azVirtual);
        b.RunRecs((std::vector<Rec>{Mark(1), {2, 18, {1000, N}}, {3, 64, {2000, N}}, {4, 18, {1100, N}}, {5, 64, {2200, N}}}),
              "vtAlt");
        const std::string held = mode == ppNone || mode == ppSmooth ? "null" : "0";
        EXPECT_EQ(b.RowsOf("vtAlt"), (Rows{{"2", "0", held}, {"4", "10", held}})) << ModeName(mode);
        EXPECT_EQ(b.RowsOf("vtVario"), (Rows{{"3", "0", held}, {"5", "20", held}})) << ModeName(mode);
    }
}

TEST(AltitudeZero, MarkSetsTheOffsetState)
{
    // 100 m in feet, the offset expected when the altimeter takes its offset from the mark in
    // imperial units.
    const float feet100 = static_cast<float>(100 * 3.28084L);
    struct Case {
        TAltZeroProcessing alt, gps, vario;
        TLengthUnits units;
        int tenths;
        TAltZeroState expected;
    } cases[] = {
        {azIgnore, azIgnore, azIgnore, luMetric, 1000, {0, false, 0, false, 0, false, {}}},
        {azVirtual, azVirtual, azVirtual, luMetric, 1000, {0, true, 0, true, 0, true, {}}},
        // The GPS takes no offset from a mark's own altitude.
        {azMessage, azMessage, azMessage, luMetric, 1000, {100, false, 0, false, 100, false, {}}},
        {azIgnore, azMessage, azMessage, luMetric, -250, {0, false, 0, false, -25, false, {}}},
        {azMessage, azIgnore, azVirtual, luImperial, 1000, {feet100, false, 0, false, 0, true, {}}},
    };
    for (const Case& c : cases) {
        TFlightBuild b(ppNone, c.alt, c.vario);
        b.Settings().GpsAltZeroProcessing = c.gps;
        b.Settings().LengthUnits = c.units;
        b.RunRecs({Mark(5, c.tenths)}, "vtAlt");
        const TAltZeroState& z = b.Builders.Context().AltZero;
        // The three modes are printed as numbers, one after another, to name the case in a failure
        // message.
        const std::string what = std::to_string(c.alt) + std::to_string(c.gps) + std::to_string(c.vario);
        EXPECT_EQ(z.AltOffset, c.expected.AltOffset) << what;
        EXPECT_EQ(z.AltOffsetUseSensor, c.expected.AltOffsetUseSensor) << what;
        EXPECT_EQ(z.GpsOffset, c.expected.GpsOffset) << what;
        EXPECT_EQ(z.GpsOffsetUseSensor, c.expected.GpsOffsetUseSensor) << what;
        EXPECT_EQ(z.VarioOffset, c.expected.VarioOffset) << what;
        EXPECT_EQ(z.VarioOffsetUseSensor, c.expected.VarioOffsetUseSensor) << what;
        // The state must hold a pointer to the session's own mark record, which is why
        // TFlightBuild keeps the session alive.
        EXPECT_EQ(z.AltZeros, (std::vector<const TAltZeroSensor*>{
                                  static_cast<const TAltZeroSensor*>(b.Session->Session().Data()[0])})) << what;
    }
}
