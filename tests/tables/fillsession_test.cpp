// The session walk: progress, de-duplication by identifier and Timestamp, the altitude-zero list, the
// tables' index after a build, and the smoothing flush at the end of the walk.
#include "buildertest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace buildertest;

namespace {

// Put by Alt into bytes 2 and 3, so that only bytes 0 and 1 carry an altitude.
constexpr uint16_t NoAlt = 0x7FFF;

// An altimeter or variometer record's payload: altitude in tenths of a metre, nothing else.
tlmtest::Payload Alt(int tenths)
{
    // The tenths go in as a big-endian 16-bit value at offset 0; Alt(10) shows up as "1" in the
    // expected vtAlt rows and Alt(5) as "0.5".
    return tlmtest::Payload().be16(0, static_cast<uint16_t>(tenths)).be16(2, NoAlt);
}

// An altitude-zero mark's payload.
tlmtest::Payload Mark(int tenths) { return tlmtest::Payload().le32(2, static_cast<uint32_t>(tenths)); }

// A standard record's payload with signal level A (signed 8-bit).
tlmtest::Payload StandardA(int8_t a) { return tlmtest::Payload().u8(6, static_cast<uint8_t>(a)); }

// A receiver record's payload, from a Lemon receiver or not.
tlmtest::Payload Receiver(bool lemon)
{
    tlmtest::Payload p;
    // A Lemon payload gets 5 at offset 0 and 0x8000 in each 16-bit slot at offsets 2, 4, 6, 8 and
    // 10; any other receiver payload keeps the default bytes.
    if (lemon) {
        p.be16(0, 5);
        for (int n = 2; n <= 10; n += 2)
            p.be16(n, 0x8000);
    }
    return p;
}

// What the main window does before a build: every table emptied and closed.
void ClearPages(TSensorTables& tables)
{
    // Tests call this between two builds on the same builders, so the second build starts from
    // empty, closed tables.
    for (const auto& t : tables.All()) {
        t->Clear();
        t->Close();
    }
}

// A progress display that lets a test look into the walk: OnStep runs at each step of the walk (caption
// "Parsing session data..."), before the record of that index is dispatched.
class TProbeProgress final : public IProgressDisplay {
public:
    // Every display is logged as "show <caption> <maximum>" so tests can compare the sequence; the
    // maximum is the last record index, 2 for three records and -1 for none.
    void ShowProgress(const std::string& caption, int32_t maximum) override
    {
        Calls.push_back("show " + caption + " " + std::to_string(maximum));
        FCaption = caption;
    }
    // Only steps under the parsing caption reach OnStep, so steps of a later "Postprocessing..."
    // display never call the probe; steps are never added to Calls.
    void StepProgress(int32_t position) override
    {
        if (FCaption == "Parsing session data..." && OnStep)
            OnStep(position);
    }
    void HideProgress() override { Calls.push_back("hide"); }

    // Set by a test to read table state, or to throw, at a given walk index; when empty, steps are
    // ignored.
    std::function<void(int32_t)> OnStep;
    std::vector<std::string> Calls;

private:
    // Caption of the latest ShowProgress, checked by StepProgress.
    std::string FCaption;
};

// Builders is declared after Tables and Progress, so both are constructed before Builders receives
// them.
struct TProbeBuild {
    TSensorTables Tables;
    TProbeProgress Progress;
    TTableBuilders Builders{Tables, Progress};

    // Both settings go into the builders' context before any build, so the walk runs in the
    // requested mode.
    explicit TProbeBuild(TPostprocessing mode)
    {
        Builders.Context().Settings.PostProcessing = mode;
        Builders.Context().Settings.Apperture = 1;
    }
};

std::string ModeName(TPostprocessing m) { return PostprocessingName(m); }

}  // namespace

// For every mode, an empty session must give only the parsing display with maximum -1 and its
// hide. It must also leave every table without rows, leave the altitude-zero list empty and raise
// no caption flag.
TEST(FillSessionTables, SessionWithoutRecords)
{
    for (TPostprocessing mode : AllModes) {
        TTestSession s;
        TBuild b(mode);
        const TFillResult r = b.Builders.FillSessionTables(s.Session());
        // Nothing dispatched and, in smoothing mode, nothing to flush: no "Postprocessing..." display.
        EXPECT_EQ(b.Progress.Calls, (std::vector<std::string>{"show Parsing session data... -1", "hide"}))
            << ModeName(mode);
        for (const auto& t : b.Tables.All())
            EXPECT_EQ(t->RecordCount(), 0u) << t->Name() << " / " << ModeName(mode);
        EXPECT_TRUE(b.Builders.Context().AltZero.AltZeros.empty());
        EXPECT_FALSE(r.StandardAPercent || r.StandardBPercent || r.LemonRx);
    }
}

// Records are (Timestamp, identifier, altitude tenths). A record is dropped only when its
// Timestamp equals the last one kept for the same identifier. In the third case, 18 at 5, then 6,
// then 5 keeps all three, because 5 is compared with 6. The rows come out in Timestamp order as
// 5/1, 5/3, 6/2.
TEST(FillSessionTables, RepeatedTimestampsOfOneIdentifierAreSkipped)
{
    struct Rec { uint32_t t; uint8_t id; int tenths; };
    struct Case {
        const char* what;
        std::vector<Rec> recs;
        Rows alt, vario;
    } cases[] = {
        {"equal Timestamps in a row: only the first", {{5, 18, 10}, {5, 18, 20}},
         {{"5", "1", "null"}}, {}},
        {"another identifier in between", {{5, 18, 10}, {5, 64, 30}, {5, 18, 20}},
         {{"5", "1", "null"}}, {{"5", "3", "null"}}},
        {"only the last Timestamp of the identifier counts", {{5, 18, 10}, {6, 18, 20}, {5, 18, 30}},
         {{"5", "1", "null"}, {"5", "3", "null"}, {"6", "2", "null"}}, {}},
        {"sensors first seen at the session's first instant keep their rows",
         {{0, 18, 10}, {0, 64, 30}, {0, 18, 20}, {0, 64, 40}},
         {{"0", "1", "null"}}, {{"0", "3", "null"}}},
        {"a sensor first seen later with Timestamp 0 keeps its row", {{3, 18, 10}, {0, 64, 30}},
         {{"3", "1", "null"}}, {{"0", "3", "null"}}},
    };
    // A fresh session and build per case, so no last Timestamp carries over from one case to the
    // next.
    for (const Case& c : cases) {
        TTestSession s;
        for (const Rec& r : c.recs)
            s.Add(r.t, r.id, Alt(r.tenths));
        TBuild b(ppNone);
        EXPECT_EQ(b.Run(s, "vtAlt"), c.alt) << c.what;
        EXPECT_EQ(b.RowsOf("vtVario"), c.vario) << c.what;
    }
}

// Identifiers 126 and 254 share one last Timestamp, and so do 127 and 255. Only the second
// record's payload (StandardA(10) or a Lemon receiver) raises a flag, so a flag that stays false
// shows that the second record was skipped.
TEST(FillSessionTables, AliasIdentifiersShareTheirLastTimestamp)
{
    // A skipped standard or receiver record sets no caption flag.
    struct Rec { uint32_t t; uint8_t id; tlmtest::Payload p; };
    struct Case {
        const char* what;
        std::vector<Rec> recs;
        bool aPercent, lemon;
    } cases[] = {
        {"254 after 126, same Timestamp: skipped", {{5, 126, StandardA(0)}, {5, 254, StandardA(10)}}, false, false},
        {"126 after 254, same Timestamp: skipped", {{5, 254, StandardA(0)}, {5, 126, StandardA(10)}}, false, false},
        {"254 after 126, other Timestamp", {{5, 126, StandardA(0)}, {6, 254, StandardA(10)}}, true, false},
        {"254 after 126 at the first instant: skipped", {{0, 126, StandardA(0)}, {0, 254, StandardA(10)}},
         false, false},
        {"another identifier's Timestamp does not count", {{5, 18, Alt(10)}, {5, 254, StandardA(10)}}, true, false},
        {"255 after 127, same Timestamp: skipped", {{5, 127, Receiver(false)}, {5, 255, Receiver(true)}},
         false, false},
        {"255 after 127, other Timestamp", {{5, 127, Receiver(false)}, {6, 255, Receiver(true)}}, false, true},
    };
    for (const Case& c : cases) {
        TTestSession s;
        for (const Rec& r : c.recs)
            s.Add(r.t, r.id, r.p);
        TBuild b(ppNone);
        // The build is called directly, since only the caption flags of the result are compared.
        const TFillResult r = b.Builders.FillSessionTables(s.Session());
        EXPECT_EQ(r.StandardAPercent, c.aPercent) << c.what;
        EXPECT_EQ(r.LemonRx, c.lemon) << c.what;
    }
}

TEST(FillSessionTables, EngineAndFuelRecordsKeepTheirOwnLastTimestamp)
{
    // A turbine row needs both an engine-controller (21) and a fuel record (25); a skipped record pairs
    // nothing. The two kinds are de-duplicated each on its own. Only the rows' Timestamps are looked at.
    struct Rec { uint32_t t; uint8_t id; };
    // For example, in "21 after 25 of its Timestamp", 21@5 and 25@6 pair into a row at 6. Then
    // 21@6 is not a repeat of 21's last Timestamp (5), so it pairs again and gives a second row at
    // 6. In "25 repeated", the second 25@6 is skipped and nothing pairs.
    struct Case {
        const char* what;
        std::vector<Rec> recs;
        std::vector<std::string> stamps;
    } cases[] = {
        {"25 after 21, same Timestamp: a pair", {{5, 21}, {5, 25}}, {"5"}},
        {"21 after 25, same Timestamp: a pair", {{5, 25}, {5, 21}}, {"5"}},
        {"25 after 21 at the first instant: a pair", {{0, 21}, {0, 25}}, {"0"}},
        {"other Timestamps pair", {{5, 21}, {6, 25}, {7, 21}}, {"6", "7"}},
        {"21 after 25 of its Timestamp: a row each", {{5, 21}, {6, 25}, {6, 21}}, {"6", "6"}},
        {"21 repeated: skipped", {{5, 21}, {6, 25}, {6, 21}, {6, 21}}, {"6", "6"}},
        {"25 repeated: skipped", {{5, 21}, {6, 25}, {6, 25}}, {"6"}},
        {"another identifier's Timestamp does not count", {{5, 21}, {6, 18}, {6, 25}}, {"6"}},
    };
    for (const Case& c : cases) {
        TTestSession s;
        // Identifier 18 gets an altitude payload; the engine and fuel records get an empty
        // payload, since only Timestamps are compared.
        for (const Rec& r : c.recs)
            s.Add(r.t, r.id, r.id == 18 ? Alt(10) : tlmtest::Payload());
        TBuild b(ppNone);
        std::vector<std::string> stamps;
        // The first column of each row is its Timestamp.
        for (const auto& row : b.Run(s, "vtTurbine"))
            stamps.push_back(row.front());
        EXPECT_EQ(stamps, c.stamps) << c.what;
    }
}

// The second mark at Timestamp 3 repeats identifier 123's last Timestamp and is skipped. So the
// list holds data[0] and data[3], the mark at 7, as pointers into the session's own records, in
// walk order.
TEST(FillSessionTables, AltitudeZeroMarksAreListedInWalkOrder)
{
    TTestSession s;
    s.Add(3, 123, Mark(1000)).Add(3, 123, Mark(500)).Add(4, 18, Alt(10)).Add(7, 123, Mark(200));
    const auto& data = s.Session().Data();
    const std::vector<const TAltZeroSensor*> expected = {static_cast<const TAltZeroSensor*>(data[0]),
                                                         static_cast<const TAltZeroSensor*>(data[3])};
    TBuild b(ppFilter);
    b.Builders.FillSessionTables(s.Session());
    EXPECT_EQ(b.Builders.Context().AltZero.AltZeros, expected);

    // The list is made anew by every build.
    ClearPages(b.Tables);
    // The same session built again gives the same two entries, not four, and an empty session
    // leaves the list empty, so each build replaces the list.
    b.Builders.FillSessionTables(s.Session());
    EXPECT_EQ(b.Builders.Context().AltZero.AltZeros, expected);
    ClearPages(b.Tables);
    TTestSession empty;
    b.Builders.FillSessionTables(empty.Session());
    EXPECT_TRUE(b.Builders.Context().AltZero.AltZeros.empty());
}

// Records added at 30, 10 and 20 read back in Timestamp order in both modes. The third column is
// "null" in ppNone and "0" in ppFilter.
TEST(FillSessionTables, TablesAreIndexedByTimestampAfterTheBuild)
{
    for (TPostprocessing mode : {ppNone, ppFilter}) {
        TTestSession s;
        s.Add(30, 18, Alt(30)).Add(10, 18, Alt(10)).Add(20, 18, Alt(20));
        TBuild b(mode);
        b.Builders.FillSessionTables(s.Session());
        for (const auto& t : b.Tables.All())
            EXPECT_EQ(t->IndexFieldNames(), "Timestamp") << t->Name();
        TTable& alt = b.Tables["vtAlt"];
        // After the build, the cursor is on the first row.
        EXPECT_EQ(alt.RecNo(), 1);
        const std::string held = mode == ppNone ? "null" : "0";
        EXPECT_EQ(TableRows(alt), (Rows{{"10", "1", held}, {"20", "2", held}, {"30", "3", held}})) << ModeName(mode);
    }
}

// OnStep runs before each record is dispatched. In ppFilter it therefore sees 0, 1 and 2 rows at
// steps 0 to 2. In ppSmooth it sees 0 throughout, because every row comes from the flush after the
// walk, which shows "Postprocessing..." twice with maximum 3.
TEST(FillSessionTables, SmoothingRowsComeFromTheFlushAfterTheWalk)
{
    for (TPostprocessing mode : {ppFilter, ppSmooth}) {
        TTestSession s;
        s.Add(1, 18, Alt(10)).Add(2, 18, Alt(20)).Add(3, 18, Alt(30));
        TProbeBuild b(mode);
        std::vector<uint32_t> during;
        b.Progress.OnStep = [&](int32_t) { during.push_back(b.Tables["vtAlt"].RecordCount()); };
        b.Builders.FillSessionTables(s.Session());
        const std::vector<uint32_t> expected =
            mode == ppSmooth ? std::vector<uint32_t>{0, 0, 0} : std::vector<uint32_t>{0, 1, 2};
        EXPECT_EQ(during, expected) << ModeName(mode);
        EXPECT_EQ(b.Tables["vtAlt"].RecordCount(), 3u) << ModeName(mode);
        const auto postprocessing = std::count(b.Progress.Calls.begin(), b.Progress.Calls.end(),
                                               std::string("show Postprocessing... 3"));
        EXPECT_EQ(postprocessing, mode == ppSmooth ? 2 : 0);  // the smoothing and the merge
        EXPECT_EQ(b.Progress.Calls.front(), "show Parsing session data... 2");
        EXPECT_EQ(b.Progress.Calls.back(), "hide");
    }
}

// A smoothing build of the first session either finishes or throws. After that, a build of the
// second session in every mode must hold only its own row at 50, with no rows left over from the
// first session.
TEST(FillSessionTables, SmoothingBuildNeverLeaksIntoTheNextBuild)
{
    TTestSession first;
    first.Add(1, 18, Alt(10)).Add(2, 18, Alt(20)).Add(3, 64, Alt(30)).Add(4, 18, Alt(40));
    TTestSession second;
    second.Add(50, 18, Alt(5));

    for (bool fails : {false, true}) {
        for (TPostprocessing next : AllModes) {
            TProbeBuild b(ppSmooth);
            if (fails) {
                // The walk stops with records buffered by two builders.
                b.Progress.OnStep = [](int32_t i) {
                    if (i == 3)
                        throw std::runtime_error("stopped");
                };
                EXPECT_THROW(b.Builders.FillSessionTables(first.Session()), std::runtime_error);
                // Even when the walk throws, the display is hidden, vtAlt has no rows and its
                // index is already Timestamp.
                EXPECT_EQ(b.Progress.Calls.back(), "hide");
                EXPECT_EQ(b.Tables["vtAlt"].RecordCount(), 0u);
                EXPECT_EQ(b.Tables["vtAlt"].IndexFieldNames(), "Timestamp");
                // Cleared so that the second build walks through without throwing.
                b.Progress.OnStep = nullptr;
            } else {
                b.Builders.FillSessionTables(first.Session());
                EXPECT_EQ(b.Tables["vtAlt"].RecordCount(), 3u);
            }
            ClearPages(b.Tables);
            b.Builders.Context().Settings.PostProcessing = next;
            b.Builders.FillSessionTables(second.Session());
            const std::string held = next == ppNone || next == ppSmooth ? "null" : "0";
            const std::string what = std::string(fails ? "failed" : "finished") + " build, then " + ModeName(next);
            // Five tenths give "0.5"; the third column follows the mode as in the expected value
            // just above.
            EXPECT_EQ(TableRows(b.Tables["vtAlt"]), (Rows{{"50", "0.5", held}})) << what;
            // The id 64 record buffered by the first build must not reach the second build's
            // variometer table.
            EXPECT_EQ(b.Tables["vtVario"].RecordCount(), 0u) << what;
        }
    }
}

// Each identifier must map to a builder for the named table. The builders' positions in Builders()
// must strictly increase in case order, and identifier 123 has no builder.
TEST(FillSessionTables, FlightBuildersTakeTheirIdentifiers)
{
    TSensorTables tables;
    TProgressRecorder progress;
    TTableBuilders builders(tables, progress);
    struct Case { uint8_t id; const char* table; } cases[] = {
        {17, "vtAirSpeed"}, {18, "vtAlt"}, {20, "vtAccel"}, {26, "vtGyro"}, {27, "vtCompass"}, {64, "vtVario"},
    };
    // Registered in the reset order: airspeed, altimeter, accelerometer, gyro, compass, variometer.
    long last = -1;
    for (const Case& c : cases) {
        TTableBuilder* b = builders.BuilderFor(c.id);
        ASSERT_NE(b, nullptr) << c.table;
        EXPECT_EQ(b->Table().Name(), c.table);
        const auto& all = builders.Builders();
        // Position is found by comparing raw pointers with the owning pointers in the list and
        // taking the distance from the start.
        const long at = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.get() == b; }) - all.begin();
        EXPECT_GT(at, last) << c.table;
        last = at;
    }
    EXPECT_EQ(builders.BuilderFor(123), nullptr);  // the altitude-zero mark has no table
}
