// Altitude-zero marks made by the user, through the next build of the tables and a .tlm export read back.
#include "core/altzero.h"
#include "core/parser.h"
#include "core/sensors.h"
#include "core/writer.h"
#include "support/tlmwriter.h"
#include "tables/tablebuilders.h"

#include "progressrecorder.h"
#include "tablerows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using tlmtest::Payload;

namespace {

// Raw timestamps from 1000 on (Timestamp = raw - 1000), as in a file: a raw timestamp 0 is no time.
constexpr uint32_t Start = 1000;

Payload Altitude(int16_t tenths) { return Payload().be16(0, static_cast<uint16_t>(tenths)).be16(2, 0x7FFF); }

// A GPS pair with a fix at 47 N 8 E, nine satellites and the altitude in tenths of a metre (< 10000).
struct TGpsAlt {
    static uint8_t Bcd(int v) { return static_cast<uint8_t>(v / 10 << 4 | v % 10); }
    static Payload Stats() { return Payload().u8(6, 0x09); }
    static Payload Pos(int tenths)
    {
        return Payload().u8(0, Bcd(tenths % 100)).u8(1, Bcd(tenths / 100)).u8(5, 0x47).u8(9, 0x08).u8(
            13, 0x01 | 0x02 | 0x08);
    }
};

struct TMarkSession {
    std::unique_ptr<TTelemetrySession> S = std::make_unique<TTelemetrySession>(
        TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, "M", 0, 10000);
    uint32_t Max = Start;

    // A record; for a GPS record, gpsTenths is the altitude of its position record.
    TMarkSession& Add(uint32_t t, uint8_t id, const Payload& p = {}, int gpsTenths = 0)
    {
        TSensorData* r = TSensorData::CreateSensor(*S, 20 * S->Count(), tlmtest::MakeRecord(Start + t, id, p));
        if (auto* gps = dynamic_cast<TGPSSensor*>(r))
            gps->SetPosData(tlmtest::MakeRecord(Start + t, siGpsPosition, TGpsAlt::Pos(gpsTenths)), 0);
        S->Add(r);
        Max = std::max(Max, Start + t);
        S->SetTime({Start, Max});
        return *this;
    }
    // Altitudes of the page's sensor at the Timestamps 0, 1, 2 and so on (tenths of a metre).
    static TMarkSession Page(TSensorId page, std::initializer_list<int16_t> tenths)
    {
        TMarkSession m;
        uint32_t t = 0;
        for (int16_t a : tenths) {
            if (page == siGpsPosition)
                m.Add(t++, siGpsStats, TGpsAlt::Stats(), a);
            else
                m.Add(t++, page, Altitude(a));
        }
        return m;
    }
};

struct TBuildOf {
    TSensorTables Tables;
    TProgressRecorder Progress;
    TTableBuilders Builders{Tables, Progress};

    TBuildOf(TPostprocessing mode, TAltZeroProcessing zero)
    {
        TBuildSettings& s = Builders.Context().Settings;
        s.PostProcessing = mode;
        s.AltZeroProcessing = zero;
        s.VarioAltZeroProcessing = zero;
        s.GpsAltZeroProcessing = zero == azMessage ? azIgnore : zero;
    }
    // Timestamp and altitude of every row of the page's table.
    Rows Build(const TTelemetrySession& session, TSensorId page)
    {
        Builders.FillSessionTables(session);
        const char* table = page == siAlt ? "vtAlt" : page == siVario ? "vtVario" : "vtGPS";
        const int altField = page == siGpsPosition ? 3 : 1;
        Rows rows;
        for (const auto& r : TableRows(Tables[table]))
            rows.push_back({r[0], r[static_cast<size_t>(altField)]});
        return rows;
    }
};

const char* Name(TSensorId page) { return page == siAlt ? "altimeter" : page == siVario ? "variometer" : "GPS"; }

}  // namespace

// The builders apply a new mark by the altitude-zero settings at the next build.
TEST(AltZeroMarkBuild, NextBuildAppliesTheMark)
{
    struct Case {
        TSensorId page;
        TAltZeroProcessing zero;
        Rows rows;
    } cases[] = {
        {siAlt, azIgnore, {{"0", "10"}, {"1", "15"}, {"2", "20"}, {"3", "12"}}},
        {siAlt, azMessage, {{"0", "10"}, {"1", "0"}, {"2", "5"}, {"3", "-3"}}},
        {siAlt, azVirtual, {{"0", "10"}, {"1", "0"}, {"2", "5"}, {"3", "-3"}}},
        {siVario, azMessage, {{"0", "10"}, {"1", "0"}, {"2", "5"}, {"3", "-3"}}},
        {siVario, azVirtual, {{"0", "10"}, {"1", "0"}, {"2", "5"}, {"3", "-3"}}},
        {siGpsPosition, azIgnore, {{"0", "10"}, {"1", "15"}, {"2", "20"}, {"3", "12"}}},
        {siGpsPosition, azVirtual, {{"0", "10"}, {"1", "0"}, {"2", "5"}, {"3", "-3"}}},
    };
    for (const Case& c : cases) {
        TMarkSession m = TMarkSession::Page(c.page, {100, 150, 200, 120});
        ASSERT_EQ(InsertAltZeroMark(*m.S, c.page, 1).Outcome, TAltZeroOutcome::Inserted);
        TBuildOf b(ppNone, c.zero);
        EXPECT_EQ(b.Build(*m.S, c.page), c.rows) << Name(c.page) << " " << int(c.zero);
        ASSERT_EQ(b.Builders.Context().AltZero.AltZeros.size(), 1u);
        EXPECT_EQ(b.Builders.Context().AltZero.AltZeros[0], m.S->Data()[1]) << "the mark is listed";
    }
}

// A mark on the session's first record: that record's row stays after the build, in every mode and
// with every altitude-zero handling, and the record stays in a .tlm export (with and without deleted
// rows) and in the build of the file read back.
TEST(AltZeroMarkBuild, MarkOnTheFirstRecordKeepsItsRow)
{
    for (TSensorId page : {siAlt, siVario, siGpsPosition}) {
        TMarkSession m = TMarkSession::Page(page, {100, 150, 200});
        const TSensorData* first = m.S->Data()[0];
        ASSERT_EQ(InsertAltZeroMark(*m.S, page, 0).Index, 0u);
        ASSERT_EQ(m.S->Data()[1], first);

        for (TPostprocessing mode : {ppNone, ppFilter, ppPeak, ppSmooth}) {
            for (TAltZeroProcessing zero : {azIgnore, azVirtual, azMessage}) {
                TBuildOf b(mode, zero);
                const Rows rows = b.Build(*m.S, page);
                ASSERT_EQ(rows.size(), 3u) << Name(page) << " mode " << int(mode) << " zero " << int(zero);
                EXPECT_EQ(rows[0][0], "0") << Name(page) << " mode " << int(mode) << " zero " << int(zero);
            }
        }

        // Written out, once as all sessions and once as the session with a deleted row of the table, and
        // read back: the mark, then the first record, with their bytes.
        std::vector<std::vector<uint8_t>> ids;
        for (bool single : {false, true}) {
            if (single)
                m.S->AddDeletedRow(page == siGpsPosition ? siGpsStats : page, 2);
            tlmtest::TempFile file;
            TSessionList out;
            out.push_back(std::move(m.S));
            const TWriteResult w =
                single ? ExportSessionToTlm(file.path(), *out[0]) : ExportAllSessionsToTlm(file.path(), out);
            m.S = std::move(out[0]);
            ASSERT_TRUE(w.Ok) << w.Error;

            TSessionList back;
            ASSERT_TRUE(ParseLogFile(file.path(), &back, {}, nullptr).Ok);
            ASSERT_EQ(back.size(), 1u) << Name(page);
            const TTelemetrySession& s = *back[0];
            ASSERT_EQ(s.Count(), single ? 3u : 4u) << Name(page);
            EXPECT_EQ(s.Data()[0]->RawData(), m.S->Data()[0]->RawData()) << Name(page) << ": the mark";
            EXPECT_EQ(s.Data()[1]->RawData(), first->RawData()) << Name(page) << ": the first record";
            EXPECT_EQ(s.Data()[1]->Timestamp(), 0u);

            TBuildOf b(ppNone, azVirtual);
            const Rows rows = b.Build(s, page);
            ASSERT_FALSE(rows.empty()) << Name(page);
            EXPECT_EQ(rows[0], (std::vector<std::string>{"0", "0"})) << Name(page) << ": read back, built";
        }
    }
}
