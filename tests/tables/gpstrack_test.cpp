// The GPS track summary: which rows count, the legs of the track, the texts in both units, and the
// table's order and cursor left as they were.
#include "tables/gpstrack.h"
#include "tables/sensortables.h"
#include "tables/tabledefs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The defaults give a row that counts toward the summary: eight satellites (the cases below need
// at least four), a non-zero position and a non-zero heading, so it can also add a leg.
struct TRow {
    uint32_t ts = 0;
    int sats = 8;
    float lat = 10;
    float lon = 20;
    float heading = 90;
    float speed = 0;
    float alt = 0;
    float dist = 0;
};

std::unique_ptr<TTable> GpsTable(const std::vector<TRow>& rows)
{
    // FindSensorTableDef is dereferenced without a check, so the vtGPS definition must exist.
    auto t = CreateSensorTable(*FindSensorTableDef("vtGPS"));
    t->Open();
    for (const TRow& r : rows)
        t->AppendRecord({r.ts, 0, r.speed, r.alt, r.heading, r.lat, r.lon, r.dist, r.sats, 1});
    return t;
}

// A row at a position with a course, the other values 0.
TRow At(uint32_t ts, float lat, float lon, float heading = 90)
{
    // Designated initializers must keep the members' declared order; sats stays 8, so this row
    // counts, while speed, altitude and distance stay 0.
    return {.ts = ts, .lat = lat, .lon = lon, .heading = heading};
}

// A row with speed, altitude and distance and no position yet.
TRow Values(uint32_t ts, int sats, float speed, float alt, float dist)
{
    // Latitude, longitude and heading are 0, so with enough satellites such a row widens the
    // speed, altitude and distance ranges but never adds a leg to the length.
    return {.ts = ts, .sats = sats, .lat = 0, .lon = 0, .heading = 0, .speed = speed, .alt = alt, .dist = dist};
}

// An empty optional means SummariseGpsTrack found no row that counts, and then no texts are made.
std::optional<TGpsTrackTexts> Texts(const std::vector<TRow>& rows, TLengthUnits units)
{
    auto t = GpsTable(rows);
    const std::optional<TGpsTrackSummary> s = SummariseGpsTrack(*t);
    if (!s)
        return std::nullopt;
    return GpsTrackTexts(*s, units);
}

void PrintTexts(const TGpsTrackTexts& t, std::ostream* os)
{
    *os << t.MinSpeed << " | " << t.AvgSpeed << " | " << t.MaxSpeed << " | " << t.MinAlt << " | " << t.AvgAlt
        << " | " << t.MaxAlt << " | " << t.MinDist << " | " << t.AvgDist << " | " << t.MaxDist << " | "
        << t.TrackTime << " | " << t.Length;
}

}  // namespace

// Lets gtest print all eleven texts, separated by bars, when an expectation on TGpsTrackTexts
// fails.
void PrintTo(const TGpsTrackTexts& t, std::ostream* os)
{
    PrintTexts(t, os);
}

TEST(GpsTrack, Summaries)
{
    // In the first case only the rows at 200, 300 and 6100 have at least four satellites, so speed
    // runs 20 to 40 with midpoint 30, while the duration is 6100 - 100 = 6000 ticks, printed
    // 0:01:00.00, so a tick is a hundredth of a second.
    struct Case {
        const char* what;
        std::vector<TRow> rows;
        TLengthUnits units;
        std::optional<TGpsTrackTexts> expected;  // std::nullopt: no fix
    } cases[] = {
        {"only rows 3 to 5 have a fix; the duration covers all five",
         {Values(100, 2, 99, 999, 999), Values(150, 3, 1, 1, 1), Values(200, 4, 20, 100, 5),
          Values(300, 7, 40, 80, 15), Values(6100, 5, 30, 120, 10)},
         luMetric,
         TGpsTrackTexts{"20.00 km/h", "30.00 km/h", "40.00 km/h", "80.00 m", "100.00 m", "120.00 m", "5.00 m",
                        "10.00 m", "15.00 m", "0:01:00.00", "0.00 m"}},
        {"averages are the midpoints of the extremes",
         {Values(0, 8, 10, -5, 0), Values(10, 8, 12, 1, 1), Values(20, 8, 50, 2, 2), Values(30, 8, 13, 3, 400)},
         luMetric,
         TGpsTrackTexts{"10.00 km/h", "30.00 km/h", "50.00 km/h", "-5.00 m", "-1.00 m", "3.00 m", "0.00 m",
                        "200.00 m", "400.00 m", "0:00:00.30", "0.00 m"}},
        {"0.001 degrees along a meridian",
         {At(0, 0.001f, 20), At(100, 0.002f, 20)},
         luMetric,
         TGpsTrackTexts{"0.00 km/h", "0.00 km/h", "0.00 km/h", "0.00 m", "0.00 m", "0.00 m", "0.00 m", "0.00 m",
                        "0.00 m", "0:00:01.00", "111.19 m"}},
        {"imperial units: mph and feet, the track length converted to feet",
         {{.ts = 0, .lat = 0.001f, .lon = 20, .speed = 6.25f, .alt = 328.084f, .dist = 0},
          {.ts = 360000, .lat = 0.002f, .lon = 20, .speed = 12.5f, .alt = 656.168f, .dist = 3280.84f}},
         luImperial,
         TGpsTrackTexts{"6.25 mph", "9.38 mph", "12.50 mph", "328.08 ft", "492.13 ft", "656.17 ft", "0.00 ft",
                        "1640.42 ft", "3280.84 ft", "1:00:00.00", "364.81 ft"}},
        {"a row with heading 0 adds no leg; the next leg runs from the last point that added one",
         {At(0, 0.25f, 20), {.ts = 1, .lat = 0.5f, .lon = 20.5f, .heading = 0, .speed = 70}, At(2, 0.75f, 20)},
         luMetric,
         TGpsTrackTexts{"0.00 km/h", "35.00 km/h", "70.00 km/h", "0.00 m", "0.00 m", "0.00 m", "0.00 m", "0.00 m",
                        "0.00 m", "0:00:00.02", "55597.46 m"}},
        {"rows without a fix add no leg",
         {At(0, 0.001f, 20), {.ts = 1, .sats = 3, .lat = 0.5f, .lon = 20.5f}, At(2, 0.002f, 20)},
         luMetric,
         TGpsTrackTexts{"0.00 km/h", "0.00 km/h", "0.00 km/h", "0.00 m", "0.00 m", "0.00 m", "0.00 m", "0.00 m",
                        "0.00 m", "0:00:00.02", "111.19 m"}},
        {"no leg from 0 degrees, 0 degrees; the first real position starts the track, whatever its heading",
         {At(0, 0, 0), At(1, 0.001f, 20, 0), At(2, 0.002f, 20)},
         luMetric,
         TGpsTrackTexts{"0.00 km/h", "0.00 km/h", "0.00 km/h", "0.00 m", "0.00 m", "0.00 m", "0.00 m", "0.00 m",
                        "0.00 m", "0:00:00.02", "111.19 m"}},
        {"a zero latitude or longitude adds no leg and leaves the last point",
         {At(0, 0.001f, 20), At(1, 0, 20), At(2, 0.5f, 0), At(3, 0.002f, 20)},
         luMetric,
         TGpsTrackTexts{"0.00 km/h", "0.00 km/h", "0.00 km/h", "0.00 m", "0.00 m", "0.00 m", "0.00 m", "0.00 m",
                        "0.00 m", "0:00:00.03", "111.19 m"}},
        {"rows are walked in time order, not in the order they were added",
         {At(300, 0.003f, 20), At(100, 0.001f, 20), At(200, 0.002f, 20)},
         luMetric,
         TGpsTrackTexts{"0.00 km/h", "0.00 km/h", "0.00 km/h", "0.00 m", "0.00 m", "0.00 m", "0.00 m", "0.00 m",
                        "0.00 m", "0:00:02.00", "222.39 m"}},
        {"an empty table has no fix", {}, luMetric, std::nullopt},
        {"no row with 4 satellites has no fix",
         {Values(0, 3, 10, 10, 10), Values(100, 0, 10, 10, 10), Values(200, 1, 10, 10, 10)},
         luMetric,
         std::nullopt},
    };
    // In the imperial case the stored speed, altitude and distance keep their numbers and change
    // only the unit, while the computed length is converted: 111.19 m is 364.81 ft. In the
    // heading-0 case the row at time 1 still widens speed to 70, and the leg runs 0.25 to 0.75
    // degrees, 55597.46 m.
    for (const Case& c : cases)
        EXPECT_EQ(Texts(c.rows, c.units), c.expected) << c.what;
}

TEST(GpsTrack, SummaryValues)
{
    auto t = GpsTable({Values(50, 2, 99, 99, 99), Values(100, 9, 10, 100, 3), Values(70, 4, 30, 50, 8),
                       At(400, 0.001f, 20), At(500, 0.002f, 20)});
    const std::optional<TGpsTrackSummary> s = SummariseGpsTrack(*t);
    ASSERT_TRUE(s);
    // Time order: 50, 70 (the first fix), 100, 400, 500.
    EXPECT_EQ(s->Speed, (TGpsTrackRange{0, 30}));
    // The rows at 70 and 100 give the maxima 30, 100 and 8, and the two At rows bring the minima
    // to 0; the row at 50 has two satellites, so its 99s are left out.
    EXPECT_EQ(s->Alt, (TGpsTrackRange{0, 100}));
    EXPECT_EQ(s->Distance, (TGpsTrackRange{0, 8}));
    // 500 - 50 = 450: the duration starts at the row at 50 though it has too few satellites.
    EXPECT_EQ(s->Duration, 450u);
    // The rows at 70 and 100 have latitude and longitude 0 and add no leg, leaving the single
    // 0.001-degree leg between the At rows.
    EXPECT_NEAR(s->LengthMetres, 111.195f, 0.001f);
}

// The duration runs from the first row to the last in time order, fix or not: a track that loses its
// fix before the end still lasts until the last row, and one that finds it late from the first row.
TEST(GpsTrack, DurationCountsEveryRowNotOnlyThoseWithAFix)
{
    struct Case {
        const char* what;
        std::vector<TRow> rows;
        uint32_t duration;
        const char* text;
    } cases[] = {
        {"the fix lost before the last rows",
         {At(100, 0.001f, 20), At(200, 0.002f, 20), Values(300, 3, 1, 1, 1), Values(650, 0, 1, 1, 1)},
         550, "0:00:05.50"},
        {"the fix found after the first rows, lost before the last",
         {Values(0, 2, 1, 1, 1), At(100, 0.001f, 20), Values(640, 3, 1, 1, 1), At(380, 0.002f, 20)},
         640, "0:00:06.40"},
        {"one row with a fix between rows without",
         {Values(20, 1, 1, 1, 1), At(50, 0.001f, 20), Values(99, 3, 1, 1, 1)},
         79, "0:00:00.79"},
    };
    // The second case in time order is 0, 100, 380, 640, so the duration is 640 though the first
    // and last rows have too few satellites; the third gives 99 - 20 = 79.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = GpsTable(c.rows);
        const std::optional<TGpsTrackSummary> s = SummariseGpsTrack(*t);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Duration, c.duration);
        EXPECT_EQ(GpsTrackTexts(*s, luMetric).TrackTime, c.text);
    }
}

// The summary walks the rows in time order, yet under each index tried, with or without a deleted
// row, the index names, each position's physical row, the current row and the record number must
// be as before.
TEST(GpsTrack, LeavesTheOrderAndTheCurrentRecord)
{
    const std::vector<TRow> rows = {Values(0, 8, 20, 1, 1), Values(10, 8, 50, 1, 1), Values(20, 2, 10, 1, 1),
                                    Values(30, 8, 50, 1, 1), Values(40, 8, 5, 1, 1)};
    struct Case {
        const char* index;
        bool deleteOne;
    } cases[] = {{"Speed DESC", false}, {"Speed DESC", true}, {"", false}, {"", true},
                 {"Alt ASC, Speed", false}, {"Timestamp ASC", false}};
    for (const Case& c : cases) {
        auto t = GpsTable(rows);
        t->SetIndexFieldNames(c.index);
        if (c.deleteOne) {
            // Deleting a row first means positions no longer match physical rows one to one, so
            // the check covers a table with a gap.
            t->SetRecNo(2);
            t->Delete();
        }
        t->SetRecNo(3);
        std::vector<uint32_t> before;
        for (uint32_t p = 0; p < t->RecordCount(); ++p)
            before.push_back(t->RowAt(p));
        const uint32_t current = t->CurrentRow();

        // Four of the five rows have eight satellites, so a summary is expected.
        ASSERT_TRUE(SummariseGpsTrack(*t)) << c.index;

        EXPECT_EQ(t->IndexFieldNames(), c.index);
        std::vector<uint32_t> after;
        for (uint32_t p = 0; p < t->RecordCount(); ++p)
            after.push_back(t->RowAt(p));
        EXPECT_EQ(after, before) << c.index << (c.deleteOne ? ", a row deleted" : "");
        EXPECT_EQ(t->CurrentRow(), current) << c.index;
        EXPECT_EQ(t->RecNo(), 3) << c.index;
    }
}

// The path with no counting row must keep the order too: speeds 1, 9 and 5 at rows 0, 1, 2 sorted
// descending give rows 1, 2, 0.
TEST(GpsTrack, NoFixLeavesTheOrder)
{
    auto t = GpsTable({Values(30, 3, 1, 1, 1), Values(10, 3, 9, 1, 1), Values(20, 3, 5, 1, 1)});
    t->SetIndexFieldNames("Speed DESC");
    EXPECT_FALSE(SummariseGpsTrack(*t));
    EXPECT_EQ(t->IndexFieldNames(), "Speed DESC");
    EXPECT_EQ((std::vector<uint32_t>{t->RowAt(0), t->RowAt(1), t->RowAt(2)}), (std::vector<uint32_t>{1, 2, 0}));
}

// The table is never opened; the summary reports nothing and leaves it closed.
TEST(GpsTrack, AClosedTableHasNoFix)
{
    auto t = CreateSensorTable(*FindSensorTableDef("vtGPS"));
    EXPECT_FALSE(SummariseGpsTrack(*t));
    EXPECT_FALSE(t->Active());
}

namespace {

struct TCommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

}  // namespace

TEST(GpsTrack, DecimalPointIsADotWhateverTheLocale)
{
    // std::locale takes ownership of the facet made with new.
    const std::locale old = std::locale::global(std::locale(std::locale::classic(), new TCommaPoint));
    // setlocale returns null when that locale is not installed, and then only the C++ locale has
    // the comma.
    const char* cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed
    const std::optional<TGpsTrackTexts> texts =
        Texts({{.ts = 0, .speed = 10.5f, .alt = 1}, {.ts = 1, .speed = 50, .alt = 2}}, luMetric);
    // Both locales are restored before the ASSERT below, which returns early on failure and would
    // otherwise leave the comma locale for later tests.
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(old);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->MinSpeed, "10.50 km/h");
    // (10.5 + 50) / 2 = 30.25.
    EXPECT_EQ(texts->AvgSpeed, "30.25 km/h");
    EXPECT_EQ(texts->AvgAlt, "1.50 m");
    if (!cLocale)
        std::printf("note: no comma locale installed for the C library; checked with the C++ locale only\n");
}
