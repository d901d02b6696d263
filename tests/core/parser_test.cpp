/*
 * Exercises the current parser through ParseLogFile and ParseLogBytes, building log images with
 * TlmWriter and loading most of them from memory through the local Load helper under the name
 * log.tlm, with FixNameReading on unless a test turns it off. The cases run from argument checks
 * and unreadable paths through header fields, setup blocks, model name rules, GPS pairing and
 * smart battery messages to the time-range purge, truncated files, progress reporting and
 * cancelling. Several tests save the same image to a temporary file and require file and memory
 * parsing to give equal sessions, offsets and raw bytes, for the old reading path too. The last
 * two work on real files: one with a record past 4 GB, one truncated by another program after
 * parsing.
 */
#include "core/parser.h"
#include "core/sensors.h"
#include "sessioncompare.h"
#include "support/parsetest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

using namespace tlmtest;

namespace {

// UseNewParser is left at its default; only FixNameReading varies between callers.
Loaded Load(const TlmWriter& w, bool fixNameReading = true, IParseProgress* progress = nullptr)
{
    TParseOptions options;
    options.FixNameReading = fixNameReading;
    return LoadBytes(w, options, "log.tlm", progress);
}

}  // namespace

TEST(ParseLogFile, ArgumentChecks)
{
    TSessionList sessions;
    try {
        (void)ParseLogFile("", &sessions, {}, nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid file name.");
    }
    try {
        (void)ParseLogFile("x.tlm", nullptr, {}, nullptr);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Sessions list not inititalized.");
    }
}

TEST(ParseLogFile, FilesThatCannotBeReadAreReportedAsFailures)
{
    TempFile f;
    TSessionList sessions;
    TParseResult r = ParseLogFile(f.path() + ".missing", &sessions, {}, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("Cannot open file"), std::string::npos) << r.Error;
    // The error names the path it failed on, so the .missing suffix appears in it.
    EXPECT_NE(r.Error.find(".missing"), std::string::npos) << r.Error;

    // A directory opens as a path but cannot be read as a log, so the parse fails with some error
    // and adds no session.
    r = ParseLogFile(f.dir(), &sessions, {}, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.empty());
    EXPECT_TRUE(sessions.empty());
}

TEST(ParseLogFile, ShortFilesGiveNoSession)
{
    // 0, 1 and 19 bytes are all shorter than one 20-byte record, so nothing is read and the result
    // is still Ok.
    for (std::size_t n : {0, 1, 19}) {
        Loaded l = Load(TlmWriter().raw(Bytes(n, 0x12)));
        EXPECT_TRUE(l.result.Ok);
        EXPECT_TRUE(l.sessions.empty()) << n;
    }
}

TEST(ParseLogFile, FileStartingWithRecordsFormsOneSession)
{
    // No header: records are read from offset 0 and the session gets header fields of zero and an
    // empty name, with the rate reading 10000.
    Loaded l = Load(TlmWriter().record(100, 0x01, Payload().be16(0, 500)).record(200, 0x01));
    ASSERT_EQ(l.sessions.size(), 1u);
    const TTelemetrySession& s = *l.sessions[0];
    EXPECT_EQ(s.ModelID(), 0);
    EXPECT_EQ(s.ModelType(), 0);
    EXPECT_EQ(s.BindType(), 0);
    EXPECT_EQ(s.ModelName(), "");
    EXPECT_EQ(s.UpdateRate(), 10000);
    EXPECT_EQ(s.Hdr().UpdateRate(), 10000);
    EXPECT_EQ(s.Time().Min, 100u);
    EXPECT_EQ(s.Time().Max, 200u);
    ASSERT_EQ(s.Count(), 2u);
    EXPECT_EQ(s.Data()[0]->Offset(), 0u);
    EXPECT_EQ(s.Data()[1]->Offset(), 20u);
    // Timestamp is relative to the session's first record: 200 - 100 gives 100 at rate 10000,
    // while the rate of 1000 in the next test divides by ten.
    EXPECT_EQ(s.Data()[1]->Timestamp(), 100u);
}

TEST(ParseLogFile, HeaderFieldsAndSessionsInFileOrder)
{
    Header a;
    a.modelNumber = 7;
    a.modelType = 1;
    a.bindType = 18;
    a.unknown1 = 0x5A;
    a.updateRate = 1000;
    a.name = "Wrenfold";
    Header b;
    b.name = "Cub";
    TlmWriter w;
    // Without setup blocks the records follow the header directly, at offsets 36 and 56.
    w.header(a).record(1000, 0x01).record(1025, 0x01);
    // Cub's records are written 5, 9, 7, so Max is 9, not the stamp of the last record.
    w.header(b).record(5, 0x12).record(9, 0x12).record(7, 0x12);
    Loaded l = Load(w);
    ASSERT_EQ(l.sessions.size(), 2u);
    const TTelemetrySession& s = *l.sessions[0];
    EXPECT_EQ(s.ModelID(), 7);
    EXPECT_EQ(s.ModelType(), 1);
    // BindType 18 is reported under this name.
    EXPECT_EQ(s.BindTypeName(), "Mode A 11ms");
    EXPECT_EQ(s.Hdr().Unknown1(), 0x5A);
    EXPECT_EQ(s.UpdateRate(), 1000);
    EXPECT_EQ(s.ModelName(), "Wrenfold");
    EXPECT_EQ(s.Data()[1]->Timestamp(), 2u);  // 25 ticks of a millisecond: 2.5 hundredths, halves to even
    // Duration spans first to last record: 1025 - 1000 gives 25 ticks, which rounds to 2 as for
    // the second record.
    EXPECT_EQ(s.Duration(), 2u);
    EXPECT_EQ(l.sessions[1]->ModelName(), "Cub");
    EXPECT_EQ(l.sessions[1]->Time().Min, 5u);
    EXPECT_EQ(l.sessions[1]->Time().Max, 9u);
    // First header 36, its two records 40, then the second header 36: Cub's first record is at
    // 112.
    EXPECT_EQ(l.sessions[1]->Data()[0]->Offset(), 36u + 40 + 36);
}

TEST(ParseLogFile, SetupBlocks)
{
    // Fields not set by any block stay zero and AltitudeKind stays akMSL; a GPS block's first
    // argument picks the kind, 2 giving akAGL and 0 giving akMSL as the two gps cases show. Unlike
    // the old path, the 7E FE pair is read as an rpm block here.
    struct Case {
        const char* what;
        std::function<void(TlmWriter&)> setup;
        uint8_t poles; uint16_t ratio; uint8_t escPoles; uint16_t escRatio;
        TGPSAltitudeKind altKind; uint16_t distance; uint8_t alarm;
    } cases[] = {
        {"none", [](TlmWriter&) {}, 0, 0, 0, 0, akMSL, 0, 0},
        {"rpm 7E 7E", [](TlmWriter& w) { w.rpmSetup(4, 250); }, 4, 250, 0, 0, akMSL, 0, 0},
        {"rpm FE FE", [](TlmWriter& w) { w.rpmSetup(6, 300, 0xFE, 0xFE); }, 6, 300, 0, 0, akMSL, 0, 0},
        {"rpm 7E FE", [](TlmWriter& w) { w.rpmSetup(8, 120, 0x7E, 0xFE); }, 8, 120, 0, 0, akMSL, 0, 0},
        {"20 FE is skipped", [](TlmWriter& w) { w.rpmSetup(8, 120, 0x20, 0xFE); }, 0, 0, 0, 0, akMSL, 0, 0},
        {"esc", [](TlmWriter& w) { w.escSetup(12, 345); }, 0, 0, 12, 345, akMSL, 0, 0},
        {"gps, the last block wins",
         [](TlmWriter& w) { w.gpsSetup(1, 3, 500).gpsSetup(2, 9, 700); }, 0, 0, 0, 0, akAGL, 700, 9},
        {"gps above sea level", [](TlmWriter& w) { w.gpsSetup(0, 1, 2); }, 0, 0, 0, 0, akMSL, 2, 1},
        {"end-of-setup and unknown pairs are skipped",
         [](TlmWriter& w) { w.rpmSetup(2, 100).setup(0x33, 0x33, {{2, 9}}).endSetup(); },
         2, 100, 0, 0, akMSL, 0, 0},
        {"block that looks like nothing known is skipped (B[2] = 0)",
         [](TlmWriter& w) { w.setup(0x01, 0x00).escSetup(3, 4); }, 0, 0, 3, 4, akMSL, 0, 0},
    };
    for (const auto& c : cases) {
        TlmWriter w;
        w.header();
        c.setup(w);
        // Records follow the blocks directly except where a case writes endSetup, so the parser
        // must tell the first record from another setup block without an end marker.
        w.record(10, 0x01).record(20, 0x01);
        Loaded l = Load(w);
        ASSERT_EQ(l.sessions.size(), 1u) << c.what;
        const TTelemetrySession& s = *l.sessions[0];
        EXPECT_EQ(s.Poles(), c.poles) << c.what;
        EXPECT_EQ(s.RatioRaw(), c.ratio) << c.what;
        EXPECT_EQ(s.PolesESC(), c.escPoles) << c.what;
        EXPECT_EQ(s.RatioESCRaw(), c.escRatio) << c.what;
        EXPECT_EQ(s.GpsSettings().AltitudeKind, c.altKind) << c.what;
        EXPECT_EQ(s.GpsSettings().Distance, c.distance) << c.what;
        EXPECT_EQ(s.GpsSettings().Alarm, c.alarm) << c.what;
        EXPECT_EQ(s.Count(), 2u) << c.what;
    }
}

TEST(ParseLogFile, HeaderFollowedByHeaderGivesOnlyTheSecondSession)
{
    // A marker block whose bytes pass for a header ends the setup list and starts over.
    Header first;
    first.name = "First";
    // Bytes 0 and 2 non-zero with a name at byte 6 make the block pass for a header; the next test
    // shows byte 2 is the deciding one.
    std::array<uint8_t, 32> plausible{};
    plausible[0] = 0x01;
    plausible[1] = 0x00;
    plausible[2] = 0x04;
    std::memcpy(plausible.data() + 6, "Second", 6);
    Loaded l = Load(TlmWriter().header(first).rpmSetup(4, 100).headerBytes(plausible).record(1, 0x01).record(2, 0x01));
    // The first header has no records before the second starts, so it yields no session of its
    // own.
    ASSERT_EQ(l.sessions.size(), 1u);
    EXPECT_EQ(l.sessions[0]->ModelName(), "Second");
    // ModelID 1 comes from byte 0 of the second header.
    EXPECT_EQ(l.sessions[0]->ModelID(), 1);
    EXPECT_EQ(l.sessions[0]->Poles(), 0);  // the first header's setup blocks do not carry over
}

TEST(ParseLogFile, PlausibleHeaderNeedsANonZeroBindByte)
{
    std::array<uint8_t, 32> block{};
    block[0] = 0x01;  // B[2] = 0: skipped as a setup block
    Header first;
    first.name = "First";
    // With byte 2 zero the block is not taken for a header; it is skipped as an unknown setup
    // block and the records stay with First.
    Loaded l = Load(TlmWriter().header(first).headerBytes(block).record(1, 0x01).record(2, 0x01));
    ASSERT_EQ(l.sessions.size(), 1u);
    EXPECT_EQ(l.sessions[0]->ModelName(), "First");
}

TEST(ParseLogFile, ModelNameRules)
{
    struct Case {
        const char* what;
        std::array<uint8_t, 32> hdr;
        bool fix;
        std::string name;
    };
    // Bytes 4 and 5 are set in every header and each text is copied without a terminating zero;
    // the array starts zeroed, so a text shorter than the field still ends at a zero.
    auto hdr = [](std::initializer_list<std::pair<int, const char*>> parts) {
        std::array<uint8_t, 32> h{};
        h[4] = 0x10;
        h[5] = 0x27;
        for (auto [at, text] : parts)
            std::memcpy(h.data() + at, text, std::strlen(text));
        return h;
    };
    std::array<uint8_t, 32> shifted = hdr({{8, "Shifted"}});
    shifted[6] = 3;
    shifted[7] = 0x41;
    // Twenty-six letters fill bytes 6 to 31, so the name has to end at the header's length rather
    // than at a zero.
    std::array<uint8_t, 32> full = hdr({{6, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}});
    // 0xE9 and 0x80 are read as ANSI code page characters and come out as two- and three-byte
    // UTF-8 sequences.
    std::array<uint8_t, 32> ansi = hdr({{6, "Caf\xE9 \x80"}});
    Case cases[] = {
        {"name at byte 6", hdr({{6, "Extra 330"}}), true, "Extra 330"},
        {"26 characters without a zero", full, false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"name two bytes later, no fix: read from byte 8", shifted, false, "Shifted"},
        {"name two bytes later, fix: moved to byte 6", shifted, true, "Shifted"},
        {"ANSI bytes become UTF-8", ansi, true, "Caf\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        Loaded l = Load(TlmWriter().headerBytes(c.hdr).record(1, 0x01).record(2, 0x01), c.fix);
        ASSERT_EQ(l.sessions.size(), 1u) << c.what;
        EXPECT_EQ(l.sessions[0]->ModelName(), c.name) << c.what;
    }
    // With the fix on, the header itself is stored with the name moved.
    Loaded l = Load(TlmWriter().headerBytes(shifted).record(1, 0x01).record(2, 0x01), true);
    // Moving the name two bytes toward the start leaves byte 30 zero and bytes 4 and 5 untouched.
    EXPECT_EQ(l.sessions[0]->Hdr().Bytes[6], 'S');
    EXPECT_EQ(l.sessions[0]->Hdr().Bytes[30], 0);
    EXPECT_EQ(l.sessions[0]->Hdr().Bytes[4], 0x10);
}

TEST(ParseLogFile, GpsPairing)
{
    TlmWriter w;
    w.header()
        .record(10, 0x17, GpsStats(0x05))   // lost: replaced by the next statistics record
        .record(20, 0x17, GpsStats(0x09))   // offset 56
        .record(30, 0x16, GpsPos())         // offset 76: pairs with the record before
        .record(40, 0x16, GpsPos())         // nothing held: dropped
        .record(50, 0x17, GpsStats(0x00))   // no satellites: fails validation
        .record(60, 0x16, GpsPos());
    Loaded l = Load(w);
    ASSERT_EQ(l.sessions.size(), 1u);
    const TTelemetrySession& s = *l.sessions[0];
    // Of six records only one GPS entry survives: one replaced, one paired into it, one dropped,
    // one failing validation with its position dropped.
    ASSERT_EQ(s.Count(), 1u);
    auto* gps = dynamic_cast<TGPSSensor*>(s.Data()[0]);
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(gps->Offset(), 56u);
    EXPECT_EQ(gps->TimestampRaw(), 20u);
    EXPECT_EQ(gps->VisibleSats(), 9);
    EXPECT_EQ(gps->PosOffset(), 76u);
    EXPECT_EQ(gps->PosTimestampRaw(), 30u);
    EXPECT_EQ(gps->PosSensorID(), 0x16);
    EXPECT_FLOAT_EQ(gps->Latitude(), 47.0f);
    // Min and Max cover every record read, even replaced and dropped ones: 10 and 60.
    EXPECT_EQ(s.Time().Min, 10u);
    EXPECT_EQ(s.Time().Max, 60u);
}

TEST(ParseLogFile, GpsPairsReadFromAFileKeepTheirBytesAndOffsets)
{
    // A pair with its position record right after it, and one with another record between the two.
    TlmWriter w;
    w.header()
        .endSetup()
        .record(20, 0x17, GpsStats(0x09))           // offset 72
        .record(30, 0x16, GpsPos())                 // offset 92
        .record(40, 0x17, GpsStats(0x07))           // offset 112
        .record(50, 0x01, Payload().be16(0, 1110))  // offset 132
        .record(60, 0x16, GpsPos().u8(1, 0x30));    // offset 152
    // Saved so ParseLogFile reads the image from disk while LoadBytes reads the same bytes from
    // memory.
    TempFile f;
    w.save(f.path());
    const struct {
        uint64_t offset, posOffset;
        uint8_t sats;
    } expected[] = {{72, 92, 9}, {112, 152, 7}};
    // Both parsers must give two GPS pairs and the voltage record between them, three entries in
    // all.
    for (bool useNew : {true, false}) {
        SCOPED_TRACE(useNew ? "current parser" : "legacy parser");
        TParseOptions options;
        options.UseNewParser = useNew;
        TSessionList sessions;
        ASSERT_TRUE(ParseLogFile(f.path(), &sessions, options, nullptr).Ok);
        ASSERT_EQ(sessions.size(), 1u);
        const TTelemetrySession& s = *sessions[0];
        ASSERT_EQ(s.Count(), 3u);
        Loaded fromMemory = LoadBytes(w, options);
        ASSERT_EQ(fromMemory.sessions.size(), 1u);
        int pair = 0;
        for (std::size_t i = 0; i < s.Count(); ++i) {
            const TSensorData& r = *s.Data()[i];
            const TSensorData& m = *fromMemory.sessions[0]->Data()[i];
            EXPECT_EQ(r.Offset(), m.Offset());
            EXPECT_EQ(r.RawData(), m.RawData());
            EXPECT_EQ(r.Session(), &s);
            // Each record's RawData must equal the 20 file bytes at its Offset, whether read from
            // file or memory.
            EXPECT_EQ(0, std::memcmp(r.RawData().data(), w.bytes().data() + r.Offset(), 20));
            auto* gps = dynamic_cast<const TGPSSensor*>(&r);
            if (!gps)
                continue;
            ASSERT_LT(pair, 2);
            EXPECT_EQ(gps->Offset(), expected[pair].offset);
            EXPECT_EQ(gps->PosOffset(), expected[pair].posOffset);
            EXPECT_EQ(gps->VisibleSats(), expected[pair].sats);
            // The position part keeps its own bytes and offset, 152 for the second pair although a
            // voltage record lies between.
            EXPECT_EQ(0, std::memcmp(gps->PosRawData().data(), w.bytes().data() + gps->PosOffset(), 20));
            const auto* mg = dynamic_cast<const TGPSSensor*>(&m);
            ASSERT_NE(mg, nullptr);
            EXPECT_EQ(gps->PosRawData(), mg->PosRawData());
            EXPECT_EQ(gps->PosOffset(), mg->PosOffset());
            EXPECT_EQ(gps->Latitude(), mg->Latitude());
            ++pair;
        }
        EXPECT_EQ(pair, 2);
    }
}

TEST(ParseLogFile, SmartBatteryMessagesGoToTheSession)
{
    // 0x82 and 0x92 both name battery 2 and 0x85 names battery 5, so two batteries result; the
    // identity ID comes from two little-endian words, so Id[0] is 0xD4, the low byte of the first,
    // and Id[7] is 0x01, the high byte of the second.
    Payload identity = Payload().u8(0, 0x82).u8(1, 3).u8(2, 6).u8(3, 9).le16(4, 321).le32(6, 0xA1B2C3D4).le32(10, 0x01020304);
    // 255 at bytes 4 and 5 reads as 25.5, so that field is in tenths; 0xF6 at byte 12 is a signed
    // -10.
    Payload limits = Payload().u8(0, 0x92).le16(2, 5000).le16(4, 255).le16(6, 3300).le16(8, 3000).le16(10, 4200)
                         .u8(12, 0xF6).u8(13, 60);
    // A second battery with only an identity, so its limits stay unset.
    Payload identity5 = Payload().u8(0, 0x85).u8(1, 1);
    Loaded l = Load(TlmWriter().header().record(1, 0x42, identity).record(2, 0x42, limits)
                        .record(3, 0x42, Payload().u8(0, 0x82).u8(1, 99)).record(4, 0x42, identity5));
    ASSERT_EQ(l.sessions.size(), 1u);
    const TTelemetrySession& s = *l.sessions[0];
    EXPECT_EQ(s.Count(), 4u);  // every message is also a record
    ASSERT_EQ(s.SmartBatts().size(), 2u);
    const TSmartBatteryInfo& b = s.SmartBatts()[0];
    EXPECT_EQ(b.Index, 2);
    ASSERT_TRUE(b.IdSet);
    EXPECT_EQ(b.Id.Chemistry, 3);  // the first identity wins
    EXPECT_EQ(b.Id.Cells, 6);
    EXPECT_EQ(b.Id.Manufacturer, 9);
    EXPECT_EQ(b.Id.Cycles, 321);
    EXPECT_EQ(b.Id.Id[0], 0xD4);
    EXPECT_EQ(b.Id.Id[7], 0x01);
    ASSERT_TRUE(b.LimitsSet);
    EXPECT_EQ(b.Limits.FullCapacity, 5000);
    EXPECT_FLOAT_EQ(b.Limits.DischargeCurrentRating, 25.5f);
    EXPECT_EQ(b.Limits.OverDischarge, 3300);
    EXPECT_EQ(b.Limits.ZeroCapacity, 3000);
    EXPECT_EQ(b.Limits.FullyCharged, 4200);
    EXPECT_EQ(b.Limits.MinWorkingTemp, -10);
    EXPECT_EQ(b.Limits.MaxWorkingTemp, 60);
    EXPECT_EQ(s.SmartBatts()[1].Index, 5);
    EXPECT_FALSE(s.SmartBatts()[1].LimitsSet);
}

TEST(ParseLogFile, TimeRangeAndPurge)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> stamps;
        bool kept;
        uint32_t min, max;
    } cases[] = {
        {"zero stamps do not widen the range", {0, 50, 0, 30, 70}, true, 30, 70},
        {"only zero stamps: purged", {0, 0}, false, 0, 0},
        {"all at one instant: purged", {40, 40, 40}, false, 40, 40},
        {"unsigned comparison", {0x80000000u, 5}, true, 5, 0x80000000u},
    };
    for (const auto& c : cases) {
        TlmWriter w;
        w.header();
        for (uint32_t t : c.stamps)
            w.record(t, 0x01);
        w.header().record(1, 0x01).record(2, 0x01);  // a second session that stays
        Loaded l = Load(w);
        // The second header's session always stays, so an empty first session leaves one session
        // instead of two.
        ASSERT_EQ(l.sessions.size(), c.kept ? 2u : 1u) << c.what;
        if (c.kept) {
            EXPECT_EQ(l.sessions[0]->Time().Min, c.min) << c.what;
            EXPECT_EQ(l.sessions[0]->Time().Max, c.max) << c.what;
            // Every record with identifier 0x01 is stored, zero stamps included; only the range
            // ignores them.
            EXPECT_EQ(l.sessions[0]->Count(), c.stamps.size()) << c.what;
        }
    }
}

TEST(ParseLogFile, UnknownIdentifiersAreDroppedButCountForTheRange)
{
    // 0x00 and 0x99 make no stored record, so Count is 2, but their stamps 5 and 20 still set Min
    // and Max.
    Loaded l = Load(TlmWriter().header().record(5, 0x00).record(10, 0x01).record(20, 0x99).record(15, 0x01));
    ASSERT_EQ(l.sessions.size(), 1u);
    EXPECT_EQ(l.sessions[0]->Count(), 2u);
    EXPECT_EQ(l.sessions[0]->Time().Min, 5u);
    EXPECT_EQ(l.sessions[0]->Time().Max, 20u);
}

TEST(ParseLogFile, TruncatedFilesEndQuietly)
{
    // Only a setup block cut short tells the caller that the file may be cut short; the sessions before
    // it stay either way.
    auto base = [] { return TlmWriter().header().record(1, 0x01).record(2, 0x01); };
    struct Case {
        const char* what;
        TlmWriter w;
        std::size_t sessions;
        bool truncated;
    } cases[] = {
        {"record cut short", base().raw(Bytes(19, 0x01)), 1, false},
        {"header cut short", base().marker().raw(Bytes(20, 0x01)), 1, false},
        {"setup block cut short", base().header().marker().raw({0x16, 0x16}).raw(Bytes(18, 0)), 1, true},
        {"setup block cut short after a good one", base().header().escSetup(2, 2).marker().raw(Bytes(20, 0)), 1,
         true},
        {"setup block cut short after two sessions",
         base().header().record(3, 0x01).record(4, 0x01).header().marker().raw(Bytes(28, 0)), 2, true},
        {"marker alone at the end", base().marker(), 1, false},
        {"header without records", base().header(), 1, false},
        {"whole setup block at the end", base().header().escSetup(2, 2), 1, false},
    };
    // Taken by reference because each case holds a whole TlmWriter.
    for (auto& c : cases) {
        Loaded l = Load(c.w);
        EXPECT_TRUE(l.result.Ok) << c.what << ": " << l.result.Error;
        EXPECT_FALSE(l.result.Cancelled) << c.what;
        EXPECT_EQ(l.result.Truncated, c.truncated) << c.what;
        ASSERT_EQ(l.sessions.size(), c.sessions) << c.what;
        // In every case the session from the start keeps both records, whatever follows it.
        EXPECT_EQ(l.sessions[0]->Count(), 2u) << c.what;
    }
    // The purge runs after a setup block cut short: a session of zero stamps before it goes.
    Loaded l = Load(TlmWriter().header().record(0, 0x01).header().marker().raw(Bytes(16, 0)));
    EXPECT_TRUE(l.result.Ok);
    EXPECT_TRUE(l.result.Truncated);
    EXPECT_TRUE(l.sessions.empty());
}

TEST(ParseLogFile, ProgressIsReportedBeforeEveryBlockAndRecord)
{
    // From a file and from memory alike.
    TlmWriter w;
    w.header().rpmSetup(2, 100).record(1, 0x01).record(2, 0x01);
    TempFile f("flight.tlm");
    w.save(f.path());
    for (bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        RecordingProgress p;
        TSessionList sessions;
        // Both entries get the same path, while the progress callback is expected to report
        // flight.tlm.
        TParseResult r = fromFile ? ParseLogFile(f.path(), &sessions, {}, &p)
                                  : ParseLogBytes(w.bytes().data(), w.size(), f.path(), &sessions, {}, &p);
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(p.max, w.size());
        EXPECT_EQ(p.fileName, "flight.tlm");
        // header, setup block, setup loop end, session, two records, final end-of-file call
        std::vector<uint64_t> expected = {0, 36, 72, 72, 72, 92, 112};
        // Header at 0, setup block at 36, three calls at 72 (end of the setup loop, the session,
        // the first record), the second record at 92, and the end-of-file call at 112, the file
        // size.
        EXPECT_EQ(p.positions, expected);
    }
}

TEST(ParseLogFile, FileAndMemoryLoadAlike)
{
    TlmWriter w;
    // Designated initializers leave every other Header field at its default.
    w.header(Header{.name = "First"}).rpmSetup(2, 100).gpsSetup(1, 2, 300).endSetup();
    for (uint32_t t = 1; t <= 50; ++t)
        w.record(t * 10, t % 2 ? 0x01 : 0x7E, Payload().be16(0, static_cast<uint16_t>(1000 + t)));
    w.raw(Bytes(4, 0));  // the legacy parser splits here
    w.record(600, 0x17, GpsStats()).record(600, 0x16, GpsPos()).record(610, 0x01);
    w.header(Header{.modelNumber = 2, .name = "Second"}).record(5, 0x01).record(9, 0x01);
    w.raw(Bytes(7, 0xAB));  // a cut record at the end
    TempFile f("parseme.tlm");  // the name reaches the legacy parser too
    w.save(f.path());
    for (bool useNew : {true, false}) {
        SCOPED_TRACE(useNew ? "current parser" : "legacy parser");
        TParseOptions options;
        options.UseNewParser = useNew;
        TSessionList fromFile, fromMemory;
        TParseResult a = ParseLogFile(f.path(), &fromFile, options, nullptr);
        TParseResult b = ParseLogBytes(w.bytes().data(), w.size(), f.path(), &fromMemory, options, nullptr);
        // File and memory must agree on the result flags as well as on the sessions.
        EXPECT_EQ(a.Ok, b.Ok);
        EXPECT_EQ(a.Truncated, b.Truncated);
        ASSERT_FALSE(fromFile.empty());
        sessiontest::ExpectSameSessions(fromFile, fromMemory);
    }
    // The memory entry rejects a null session list just as ParseLogFile does.
    EXPECT_THROW((void)ParseLogBytes(w.bytes().data(), w.size(), "x.tlm", nullptr, {}, nullptr),
                 std::invalid_argument);
}

TEST(ParseLogFile, CancelKeepsTheSessionsReadSoFar)
{
    TlmWriter w;
    w.header().record(1, 0x01).record(2, 0x01).record(3, 0x01);
    w.header().record(0, 0x01);           // only zero stamps: purged
    w.header().record(1, 0x01).record(2, 0x01).record(3, 0x01);
    // Calls: 1 header, 2 setup, 3 session, 4-6 records, 7 marker, 8-12 the second session,
    // 13 header, 14 setup, 15 session, 16-18 records, 19 end of file.
    struct Case { long after; std::size_t sessions; std::size_t firstCount; } cases[] = {
        {0, 0, 0},    // before the first header
        {5, 1, 2},    // before the third record of the first session
        {9, 1, 3},    // before the second session is made
        {11, 1, 3},   // inside the second session, which is purged
        {17, 2, 3},   // before the last record of the third session
    };
    // Each case cancels after a given number of progress calls and checks how many sessions
    // survive the purge.
    for (auto c : cases) {
        RecordingProgress p;
        p.cancelAfter = c.after;
        Loaded l = Load(w, true, &p);
        EXPECT_TRUE(l.result.Ok);
        EXPECT_TRUE(l.result.Cancelled) << c.after;
        ASSERT_EQ(l.sessions.size(), c.sessions) << c.after;
        if (c.sessions) {
            EXPECT_EQ(l.sessions[0]->Count(), c.firstCount) << c.after;
        }
        EXPECT_EQ(p.positions.size(), static_cast<std::size_t>(c.after + 1)) << "no call after the cancel";
    }
}

TEST(ParseLogFile, OffsetsBeyondFourGigabytes)
{
    // A sparse file: a session at the start, zeros (records of timestamp 0 and identifier 0, dropped), and
    // records after the 4 GB mark that belong to the same session.
    if (std::getenv("QUORLIN_SKIP_HUGE_FILES"))
        GTEST_SKIP() << "huge files skipped";
    TempFile f;
    TlmWriter head;
    head.header().record(100, 0x01, Payload().be16(0, 1234));
    head.save(f.path());
    const uint64_t far = (uint64_t{1} << 32) + 20;  // on a record boundary after the header
    // far is 2^32 + 20; less the 36-byte header it is a multiple of 20, so records read from 36 on
    // land exactly on it.
    static_assert(((uint64_t{1} << 32) + 20 - 36) % 20 == 0);
    int fd = ::open(f.path().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    Raw tail = MakeRecord(300, 0x01, Payload().be16(0, 4321));
    // Writing past the end extends the file, and the hole before the tail reads as zeros.
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(far)), 20);
    ::close(fd);
    TSessionList sessions;
    TParseResult r = ParseLogFile(f.path(), &sessions, {}, nullptr);
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_EQ(sessions[0]->Count(), 2u);
    // The offset keeps all 64 bits: 2^32 + 20, not 20.
    EXPECT_EQ(sessions[0]->Data()[1]->Offset(), far);
    // The zero records in the hole do not widen the range, so Max is the tail's 300.
    EXPECT_EQ(sessions[0]->Time().Max, 300u);
}

TEST(ParseLogFile, ALogCutShortByAnotherProgramReadsAsZerosInsteadOfEndingTheProgram)
{
    // Enough records for several pages of the file, then the file is cut to nothing behind the parser's
    // back, as a copy over the open log does.
    TempFile f;
    TlmWriter w;
    w.header();
    for (uint32_t i = 0; i < 2000; ++i)
        w.record(100 + i, 0x01, Payload().be16(0, static_cast<uint16_t>(i + 1)));
    w.save(f.path());
    TSessionList sessions;
    TParseResult r = ParseLogFile(f.path(), &sessions, {}, nullptr);
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_EQ(sessions[0]->Count(), 2000u);
    // A record byte read before the cut must be non-zero, so zeros seen afterwards come from the
    // truncation and not from the data.
    const uint8_t first = sessions[0]->Data()[0]->RawData()[4];
    EXPECT_NE(first, 0);
    // The file is emptied after parsing while the sessions still hold their records.
    ASSERT_EQ(::truncate(f.path().c_str(), 0), 0);

    size_t zeroRecords = 0;
    // The test expects RawData to read the file after the parse, so once the file is emptied all
    // 2000 records must come back as zeros instead of the read failing.
    for (const TSensorData* record : sessions[0]->Data()) {
        const TSensorData::TTelemetryData& raw = record->RawData();
        bool zero = true;
        for (uint8_t b : raw)
            zero = zero && b == 0;
        zeroRecords += zero;
    }
    EXPECT_EQ(zeroRecords, 2000u) << "the pages of the cut file read as zeros";
}
