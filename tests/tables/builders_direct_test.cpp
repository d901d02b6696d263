// The builders whose row depends on its record alone (user-defined records, link quality, turbine, lap
// timer, multi-cylinder engine, tank pressures, text generator): records in, rows out, per mode.
#include "buildertest.h"

#include "tables/tabledefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace buildertest;

namespace {

struct Rec {
    uint32_t t;
    uint8_t id;
    tlmtest::Payload payload;
};

TTestSession SessionOf(const std::vector<Rec>& recs)
{
    TTestSession s;
    for (const Rec& r : recs)
        s.Add(r.t, r.id, r.payload);
    return s;
}

// Returns -1 when no definition has that name; IsGapPage is then asked about -1.
int PageOf(std::string_view table)
{
    auto defs = SensorTableDefs();
    for (size_t i = 0; i < defs.size(); ++i)
        if (table == defs[i].Name)
            return static_cast<int>(i);
    return -1;
}

// Formats through TValue, so the expected string for a value like 7.5 is written exactly as the
// table writes it.
std::string F(float v)
{
    return TValue(v).AsString();
}

// kNotNone lists every mode except None. The cases use it where a record with no valid value is
// dropped, while mode None still appends it.
const std::vector<TPostprocessing> kAll = {ppNone, ppFilter, ppPeak, ppSmooth};
const std::vector<TPostprocessing> kNone = {ppNone};
const std::vector<TPostprocessing> kNotNone = {ppFilter, ppPeak, ppSmooth};

// what is printed on failure. rows is the whole expected table, and it must be the same in each
// mode of modes.
struct Case {
    const char* what;
    const char* table;
    std::vector<TPostprocessing> modes;
    std::vector<Rec> records;
    Rows rows;
};

// Each case runs a fresh TBuild for each of its modes, so no held value, buffer or gap mark passes
// from one mode or case to the next. Celsius is the default; only the temperature cases ask for
// Fahrenheit.
void RunCases(const std::vector<Case>& cases, TTempUnits units = tuCelcius)
{
    for (const Case& c : cases) {
        for (TPostprocessing mode : c.modes) {
            TBuild b(mode);
            b.Settings().TempUnits = units;
            EXPECT_EQ(b.Run(SessionOf(c.records), c.table), c.rows) << c.what << ", " << PostprocessingName(mode);
        }
    }
}

// --- user-defined records: raw little-endian numbers ---

tlmtest::Payload User16SU(std::initializer_list<uint16_t> words)
{
    // Writes the words little-endian at offsets 0, 2, 4 and so on, so {a, b, c} fill bytes 0 to 5.
    // Later fields stay as the default Payload leaves them.
    tlmtest::Payload p;
    int n = 0;
    for (uint16_t w : words) {
        p.le16(n, w);
        n += 2;
    }
    return p;
}

// --- link quality: payload bytes as sent ---

tlmtest::Payload Crossfire(std::initializer_list<uint8_t> bytes)
{
    // The bytes go into the payload unchanged, in the order given.
    return tlmtest::Payload(bytes);
}
const auto kLinkAll = Crossfire({60, 70, 95, 10, 1, 2, 3, 80, 90, 5});
// The ten value columns expected for kLinkAll, without the leading timestamp column.
const std::vector<std::string> kLinkRow = {"-60", "-70", "95", "10", "2", "150", "100", "-80", "90", "5"};

// --- turbine: packed BCD ---

// Status 3, throttle 45 %, pack 12.50 V, pump 1.25 V, 120000 RPM, 650 C, off condition 0.
tlmtest::Payload Ecu()
{
    return tlmtest::Payload({0x03, 0x45, 0x50, 0x12, 0x25, 0x01, 0x00, 0x00, 0x12, 0x00, 0x50, 0x06, 0x00});
}
// Fuel flow 250 mL/min, rest 150000 mL.
tlmtest::Payload Fuel()
{
    return tlmtest::Payload({0x50, 0x02, 0x00, 0x00, 0x15, 0x00});
}
// The expected row for one Ecu record plus one Fuel record. temp and flow can be replaced, so a
// case can expect "null" or a Fahrenheit reading in their place.
std::vector<std::string> TurbineRow(const char* t, const char* temp = "650", const char* flow = "250")
{
    return {t, "3", "45", "12.5", "1.25", "120000", temp, "0", flow, "150000"};
}

}  // namespace

TEST(DirectBuilders, UserDefinedKeepRawNumbers)
{
    // The user-defined tables print this marker as the raw number 65535, not as null, as the first
    // case shows.
    const uint16_t M = 0xFFFF;
    const std::vector<Case> cases = {
        {"80: a field without data shows its marker", "vt16s16u", kAll,
         {{10, 0x50, User16SU({static_cast<uint16_t>(-5), 2, 3, 4, M, 6, 7})}},
         {{"10", "-5", "2", "3", "4", "65535", "6", "7"}}},
        {"80: no valid value: appended in mode None", "vt16s16u", kNone,
         {{10, 0x50, User16SU({0x7FFF, 0x7FFF, 0x7FFF, M, M, M, M})}},
         {{"10", "32767", "32767", "32767", "65535", "65535", "65535", "65535"}}},
        {"80: no valid value: dropped in the other modes", "vt16s16u", kNotNone,
         {{10, 0x50, User16SU({0x7FFF, 0x7FFF, 0x7FFF, M, M, M, M})}},
         {}},
        {"80: one valid value keeps the record", "vt16s16u", kNotNone,
         {{10, 0x50, User16SU({0x7FFF, 0x7FFF, 0x7FFF, M, M, M, 0})}},
         {{"10", "32767", "32767", "32767", "65535", "65535", "65535", "0"}}},
        {"82: unsigned 32-bit marker kept unchanged", "vt16s16u32u", kNone,
         {{10, 0x52, tlmtest::Payload().le16(0, 0x7FFF).le16(2, 0x7FFF).le16(4, M).le16(6, M).le16(8, M)
                         .le32(10, 0xFFFFFFFF)}},
         {{"10", "32767", "32767", "65535", "65535", "65535", "4294967295"}}},
        {"82: the widest unsigned value", "vt16s16u32u", kAll,
         {{10, 0x52, tlmtest::Payload().le16(0, 1).le16(2, 2).le16(4, 3).le16(6, 4).le16(8, 5).le32(10, 0xFFFFFFFE)}},
         {{"10", "1", "2", "3", "4", "5", "4294967294"}}},
        {"84: signed 32-bit value and marker", "vt16s16u32s", kAll,
         {{10, 0x54, tlmtest::Payload().le16(0, 1).le16(2, 2).le16(4, 3).le16(6, 4).le16(8, 5)
                         .le32(10, static_cast<uint32_t>(-100000))},
          {20, 0x54, tlmtest::Payload().le16(0, 1).le16(2, 2).le16(4, 3).le16(6, 4).le16(8, 5).le32(10, 0x7FFFFFFF)}},
         {{"10", "1", "2", "3", "4", "5", "-100000"}, {"20", "1", "2", "3", "4", "5", "2147483647"}}},
        {"86: a marker in UnsignedField2 and the build goes on", "vt16u32s32u", kAll,
         {{10, 0x56, tlmtest::Payload().le16(0, 7).le32(2, static_cast<uint32_t>(-2)).le32(6, 0xFFFFFFFF).le32(10, 9)},
          {20, 0x56, tlmtest::Payload().le16(0, 8).le32(2, 3).le32(6, 4).le32(10, 5)}},
         {{"10", "7", "-2", "4294967295", "9"}, {"20", "8", "3", "4", "5"}}},
        {"86: no valid value", "vt16u32s32u", kNotNone,
         {{10, 0x56, tlmtest::Payload().le16(0, M).le32(2, 0x7FFFFFFF).le32(6, 0xFFFFFFFF).le32(10, 0xFFFFFFFF)}},
         {}},
    };
    RunCases(cases);
}

TEST(DirectBuilders, Crossfire)
{
    // Copies kLinkRow after the timestamp "10" and puts "null" at field + 1, because column 0 is
    // the timestamp. withNull(9) clears the tenth value.
    auto withNull = [](size_t field) {
        std::vector<std::string> row = {"10"};
        row.insert(row.end(), kLinkRow.begin(), kLinkRow.end());
        row[field + 1] = "null";
        return row;
    };
    std::vector<std::string> full = {"10"};
    full.insert(full.end(), kLinkRow.begin(), kLinkRow.end());
    const std::vector<Case> cases = {
        {"all ten values", "vtCrossfires", kAll, {{10, 0x71, kLinkAll}}, {full}},
        {"SNRDown missing: a row in None", "vtCrossfires", kNone,
         {{10, 0x71, Crossfire({60, 70, 95, 10, 1, 2, 3, 80, 90, 0x7F})}}, {withNull(9)}},
        {"SNRDown missing: dropped otherwise", "vtCrossfires", kNotNone,
         {{10, 0x71, Crossfire({60, 70, 95, 10, 1, 2, 3, 80, 90, 0x7F})}}, {}},
        {"quality above 100 is no value", "vtCrossfires", kNone,
         {{10, 0x71, Crossfire({60, 70, 101, 10, 1, 2, 3, 80, 90, 5})}}, {withNull(2)}},
        {"unknown RF mode drops the record", "vtCrossfires", kNotNone,
         {{10, 0x71, Crossfire({60, 70, 95, 10, 1, 3, 3, 80, 90, 5})}}, {}},
    };
    RunCases(cases);
}

TEST(DirectBuilders, Turbine)
{
    // Starts from the Ecu payload and overwrites single bytes. The cases write 0xFF at byte 10 or
    // byte 0 to make the temperature or the status missing.
    auto ecu = [](std::initializer_list<std::pair<int, uint8_t>> changes) {
        tlmtest::Payload p = Ecu();
        for (auto [n, v] : changes)
            p.u8(n, v);
        return p;
    };
    const std::vector<Case> cases = {
        {"a row per record once both kinds were seen", "vtTurbine", kAll,
         {{10, 0x15, Ecu()}, {20, 0x19, Fuel()}, {30, 0x15, Ecu()}},
         {TurbineRow("20"), TurbineRow("30")}},
        {"controller records alone give no row", "vtTurbine", kAll, {{10, 0x15, Ecu()}, {20, 0x15, Ecu()}}, {}},
        {"fuel flow missing: a row in every mode", "vtTurbine", kAll,
         {{10, 0x15, Ecu()}, {20, 0x19, Fuel().u8(0, 0xFF)}},
         {TurbineRow("20", "650", "null")}},
        {"temperature missing: a row in None", "vtTurbine", kNone,
         {{10, 0x15, ecu({{10, 0xFF}})}, {20, 0x19, Fuel()}},
         {TurbineRow("20", "null")}},
        {"temperature missing: dropped otherwise", "vtTurbine", kNotNone,
         {{10, 0x15, ecu({{10, 0xFF}})}, {20, 0x19, Fuel()}},
         {}},
        {"status missing: dropped otherwise", "vtTurbine", kNotNone,
         {{10, 0x15, ecu({{0, 0xFF}})}, {20, 0x19, Fuel()}},
         {}},
    };
    RunCases(cases);
    // 650 C in Fahrenheit is 650 × 9 / 5 + 32 = 1170 + 32 = 1202, so only the temperature column
    // changes.
    RunCases({{"temperature in the user's unit", "vtTurbine", kAll,
               {{10, 0x15, Ecu()}, {20, 0x19, Fuel()}},
               {TurbineRow("20", "1202")}}},
             tuFahrenheit);
}

// Regression: the walk counted a fuel record (25) as a repeat of the engine record (21) stamped with the
// same time, so a turbine that sends its two records together got no row at all. Each pair gives a row
// for each of its records once both kinds were seen; the second row of a pair holds the pair's own values.
TEST(DirectBuilders, EngineAndFuelPairsStampedAlikeGiveTheirRows)
{
    // Fifty pairs give 1 + 2 × 49 = 99 rows.
    constexpr int Pairs = 50;
    // Packs a two-digit number into one byte with the tens in the high nibble: 47 gives 0x47.
    auto bcd = [](int v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); };
    auto flowText = [](int i) { return std::to_string(200 + i); };
    TTestSession s;
    for (int i = 0; i < Pairs; ++i) {
        // Both records of a pair share this timestamp: 100, 110, 120 and so on.
        const auto t = static_cast<uint32_t>(100 + 10 * i);
        // Fuel flow 200 + i mL/min, so each row tells which fuel record it holds.
        s.Add(t, 0x15, Ecu()).Add(t, 0x19, Fuel().u8(0, bcd((200 + i) % 100)).u8(1, bcd((200 + i) / 100)));
    }
    // Pair 0 gives one row: its engine record comes before any fuel record, and the fuel record
    // gives the first row. Each later pair gives two rows at its own time. The engine record's row
    // still carries the previous pair's flow, 200 + i - 1. The fuel record's row carries its own
    // flow, 200 + i.
    Rows expected;
    for (int i = 0; i < Pairs; ++i) {
        const std::string t = std::to_string(100 + 10 * i);
        if (i > 0)
            expected.push_back(TurbineRow(t.c_str(), "650", flowText(i - 1).c_str()));
        expected.push_back(TurbineRow(t.c_str(), "650", flowText(i).c_str()));
    }
    // Every mode must give these same rows, since the values are the same in every pair and none
    // is missing.
    for (TPostprocessing mode : kAll) {
        TBuild b(mode);
        EXPECT_EQ(b.Run(s, "vtTurbine"), expected) << PostprocessingName(mode);
    }
}

TEST(DirectBuilders, LapTimerMultiCylinderTankPressureTextGen)
{
    // The lap fields are big-endian 32-bit, unlike the little-endian fields of the other payloads
    // here.
    const auto lap = tlmtest::Payload().u8(0, 3).u8(1, 1).be32(2, 61250).be32(6, 183000);
    const auto cylinders = tlmtest::Payload({70, 71, 72, 73, 74, 75, 76, 77, 78, 50}).le16(10, 100).u8(12, 40);
    const auto onlyCylinders = tlmtest::Payload({70, 71, 72, 73, 74, 75, 76, 77, 78, 0xFF}).le16(10, 0x0FFF).u8(12, 0xFF);
    // Every byte is 0xFF, so each of the twelve fields holds its no-data value.
    const auto noCylinder = tlmtest::Payload().fill(0xFF);
    // 1225 is shown as "122.5" and the 0xFFFF at byte 8 as null. Bytes 0 to 3 are left as the
    // default payload gives them.
    const auto pressures = tlmtest::Payload().le16(4, 1225).le16(6, 0).le16(8, 0xFFFF).le16(10, 3000);
    const auto noPressure = tlmtest::Payload().le16(4, 0xFFFF).le16(6, 0xFFFF).le16(8, 0xFFFF).le16(10, 0xFFFF);
    const auto text = tlmtest::Payload({2, 'L', 'A', 'N', 'D', 'I', 'N', 'G', ' ', 'G', 'E', 'A', 'R', '!'});
    const std::vector<Case> cases = {
        {"lap timer: all four values", "vtLapTimer", kAll, {{10, 0x0B, lap}}, {{"10", "3", "1", "61250", "183000"}}},
        {"lap timer: gate time missing, None", "vtLapTimer", kNone,
         {{10, 0x0B, tlmtest::Payload(lap).be32(6, 0xFFFFFFFF)}}, {{"10", "3", "1", "61250", "null"}}},
        {"lap timer: gate time missing, dropped otherwise", "vtLapTimer", kNotNone,
         {{10, 0x0B, tlmtest::Payload(lap).be32(6, 0xFFFFFFFF)}}, {}},
        {"multi-cylinder: twelve values", "vtMultiCylinder", kAll, {{10, 0x59, cylinders}},
         {{"10", "100", "101", "102", "103", "104", "105", "106", "107", "108", "50", "800", F(7.5f)}}},
        {"multi-cylinder: only cylinders valid", "vtMultiCylinder", kAll, {{10, 0x59, onlyCylinders}},
         {{"10", "100", "101", "102", "103", "104", "105", "106", "107", "108", "null", "null", "null"}}},
        {"multi-cylinder: nothing valid, None", "vtMultiCylinder", kNone, {{10, 0x59, noCylinder}},
         {{"10", "null", "null", "null", "null", "null", "null", "null", "null", "null", "null", "null", "null"}}},
        {"multi-cylinder: nothing valid, dropped otherwise", "vtMultiCylinder", kNotNone,
         {{10, 0x59, noCylinder}}, {}},
        {"tank pressures", "vtTankPressure", kAll, {{10, 0x36, pressures}}, {{"10", "122.5", "0", "null", "300"}}},
        {"tank pressures all missing: a row of Nulls in every mode", "vtTankPressure", kAll,
         {{10, 0x36, noPressure}}, {{"10", "null", "null", "null", "null"}}},
        {"text line of 13 characters", "vtTextGen", kAll, {{10, 0x0C, text}}, {{"10", "2", "LANDING GEAR!"}}},
        {"line 255 comes with an empty text", "vtTextGen", kAll,
         {{10, 0x0C, tlmtest::Payload({255, 'A', 'B'})}}, {{"10", "255", ""}}},
    };
    RunCases(cases);
    // The Fahrenheit row is shown in whole numbers: 100 C gives 212, and 101 C gives 213.8, shown
    // as "214".
    RunCases({{"multi-cylinder temperatures in the user's unit", "vtMultiCylinder", kAll,
               {{10, 0x59, onlyCylinders}},
               {{"10", "212", "214", "216", "217", "219", "221", "223", "225", "226", "null", "null", "null"}}}},
             tuFahrenheit);
}

// Each builder appends while the walk runs: in smoothing mode the flush call adds nothing.
TEST(DirectBuilders, SmoothingFlushAppendsNothing)
{
    TSensorTables tables;
    TProgressRecorder progress;
    // The builders are used without TBuild here, so the test can call each builder's Add and the
    // flush call on its own.
    TTableBuilders builders(tables, progress);
    builders.Context().Settings.PostProcessing = ppSmooth;
    // One record for each builder, all stamped 10. Each builder's table is expected to get exactly
    // one row.
    const TTestSession s = SessionOf({{10, 0x50, User16SU({1})}, {10, 0x71, kLinkAll}, {10, 0x0B, tlmtest::Payload()},
                                      {10, 0x59, tlmtest::Payload()}, {10, 0x36, tlmtest::Payload()},
                                      {10, 0x0C, tlmtest::Payload({1, 'A'})}});
    // The tables are opened before any builder appends, as the Fixture does.
    for (const auto& t : tables.All())
        t->Open();
    // false starts the build without a flush. The flush happens only at the second call, with
    // true.
    builders.ResetTableBuilders(false);
    // Each record goes straight to the builder for its sensor identifier, not through a walk of
    // the session.
    for (const TSensorData* r : s.Session().Data())
        builders.BuilderFor(r->SensorID())->Add(*r);
    const char* tablesUsed[] = {"vt16s16u", "vtCrossfires", "vtLapTimer", "vtMultiCylinder", "vtTankPressure",
                                "vtTextGen"};
    // The rows are already in the tables before the flush.
    for (const char* name : tablesUsed)
        EXPECT_EQ(tables[name].RecordCount(), 1u) << name;
    // The flush must add no row, so the count stays at 1.
    builders.ResetTableBuilders(true);
    for (const char* name : tablesUsed)
        EXPECT_EQ(tables[name].RecordCount(), 1u) << name;
    // SmoothSamples reports "show Postprocessing..." and "hide" to the progress recorder. No calls
    // at all shows that no smoothing ran.
    EXPECT_TRUE(progress.Calls.empty());
}

// Which modes mark the builder's page after a step of 101 hundredths. The records are called on the
// builders directly, because a smoothing walk drops its marks at the flush call.
TEST(DirectBuilders, TimeGapModes)
{
    struct GapCase {
        uint8_t id;
        const char* table;
        // The modes in which the page must be marked. The tank pressures mark in every mode; the
        // text generator marks in none.
        std::vector<TPostprocessing> marking;
    } cases[] = {
        {0x50, "vt16s16u", kNone},      {0x52, "vt16s16u32u", kNone},  {0x54, "vt16s16u32s", kNone},
        {0x56, "vt16u32s32u", kNone},   {0x71, "vtCrossfires", kNone}, {0x0B, "vtLapTimer", kNone},
        {0x59, "vtMultiCylinder", kNone}, {0x36, "vtTankPressure", kAll}, {0x0C, "vtTextGen", {}},
        {0x15, "vtTurbine", kNone},
    };
    for (const GapCase& c : cases) {
        for (TPostprocessing mode : kAll) {
            TSensorTables tables;
            TProgressRecorder progress;
            TTableBuilders builders(tables, progress);
            builders.Context().Settings.PostProcessing = mode;
            // The records are 201 - 100 = 101 hundredths apart. That is more than 100, so a
            // builder that checks the gap marks its page.
            builders.Context().Settings.TimeGap = {true, 100};
            for (const auto& t : tables.All())
                t->Open();
            // The turbine needs an engine and fuel pair before it gives a row, so it gets a pair
            // at 100 and a second engine record at 201. The link builder is given the full
            // kLinkAll payload; the other builders get the default payload.
            const TTestSession s = c.id == 0x15
                ? SessionOf({{100, 0x15, Ecu()}, {100, 0x19, Fuel()}, {201, 0x15, Ecu()}})
                : SessionOf({{100, c.id, c.id == 0x71 ? kLinkAll : tlmtest::Payload()},
                             {201, c.id, c.id == 0x71 ? kLinkAll : tlmtest::Payload()}});
            builders.ResetTableBuilders(false);
            if (c.id == 0x15) {
                // Finds the turbine pair builder among all builders by its type; if more than one
                // matched, the last one would win.
                TTurbinePairBuilder* turbine = nullptr;
                for (const auto& b : builders.Builders())
                    if (auto* p = dynamic_cast<TTurbinePairBuilder*>(b.get()))
                        turbine = p;
                ASSERT_NE(turbine, nullptr);
                const auto& d = s.Session().Data();
                // AddPair takes the engine record, the fuel record and the row's timestamp. The
                // second call reuses fuel record d[1] with the later engine record, so there are
                // two rows, 101 apart.
                turbine->AddPair(static_cast<const TJetCatSensor&>(*d[0]), static_cast<const TJetCat2Sensor&>(*d[1]), 100);
                turbine->AddPair(static_cast<const TJetCatSensor&>(*d[2]), static_cast<const TJetCat2Sensor&>(*d[1]), 201);
            } else {
                for (const TSensorData* r : s.Session().Data())
                    builders.BuilderFor(c.id)->Add(*r);
            }
            const bool expected = std::find(c.marking.begin(), c.marking.end(), mode) != c.marking.end();
            // Both rows must exist in every mode, so a page that is not marked is never caused by
            // a dropped row.
            EXPECT_EQ(tables[c.table].RecordCount(), 2u) << c.table << ", " << PostprocessingName(mode);
            EXPECT_EQ(builders.Context().IsGapPage(PageOf(c.table)), expected) << c.table << ", " << PostprocessingName(mode);
        }
    }
}

TEST(DirectBuilders, GapStateStartsAgainAfterTheReset)
{
    TBuild b(ppNone);
    b.Settings().TimeGap = {true, 44};
    const int page = PageOf("vtTurbine");
    // Empties every table between runs, while the same builders and context are used again.
    auto clearAll = [&] {
        for (const auto& t : b.Tables.All())
            t->Clear();
    };
    // The only row is at 160, where fuel first completes a pair. It has no earlier timestamp to
    // compare with, so no mark is made.
    b.Run(SessionOf({{100, 0x15, Ecu()}, {160, 0x19, Fuel()}}), "vtTurbine");
    EXPECT_FALSE(b.Builders.Context().IsGapPage(page));  // one row only
    clearAll();
    // Rows at 101 and 160 are 59 apart. 59 is more than 44, so the page is marked.
    b.Run(SessionOf({{100, 0x15, Ecu()}, {101, 0x19, Fuel()}, {160, 0x15, Ecu()}}), "vtTurbine");
    EXPECT_TRUE(b.Builders.Context().IsGapPage(page));
    // A new build: its first row has no last Timestamp to compare with.
    clearAll();
    // Rows at 510 and 520 are only 10 apart. If 160 from the previous run still counted, 510 - 160
    // = 350 would mark the page. The expected false also needs the previous run's mark cleared.
    b.Run(SessionOf({{500, 0x15, Ecu()}, {510, 0x19, Fuel()}, {520, 0x15, Ecu()}}), "vtTurbine");
    EXPECT_FALSE(b.Builders.Context().IsGapPage(page));
}
