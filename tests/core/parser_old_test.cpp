/*
 * Exercises the old reading path of the telemetry parser (UseNewParser false), building log images
 * with TlmWriter and loading them through LoadBytes so the purge after loading applies. Where a
 * layout is one both paths read alike, whole session lists are compared with the current parser
 * through ExpectSameSessions. Elsewhere the tests pin the old path's own rules: setup values
 * carried into later sessions, block sizes guessed from the data, a scan for the first record,
 * splits at zero words and at timestamps above 0xFFFFFF, headers without a rate replaced by the
 * last good one, and GPS statistics held by byte 4. The last tests cover damaged files, unreadable
 * paths, progress positions and cancelling.
 */
#include "core/parser.h"
#include "core/parser_internal.h"
#include "core/sensors.h"
#include "sessioncompare.h"
#include "support/parsetest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace tlmtest;

namespace {

// Loads through the load entry, so the purge runs as it does for the main window.
Loaded Load(const TlmWriter& w, bool useNewParser = false, const std::string& name = "log.tlm",
            IParseProgress* progress = nullptr)
{
    // Only the parser choice is set here; every other option keeps its default, so a test that
    // needs FixNameReading sets it itself.
    TParseOptions options;
    options.UseNewParser = useNewParser;
    // The name is passed through to the parser, where it matters for the parseme.tlm rule tested
    // in LargeTimestampsStartSessions; progress may be null.
    return LoadBytes(w, options, name, progress);
}

// 10000 is also what a session reports for a header whose rate is 0, so tests that do not care
// about the rate see no difference.
Header Named(const char* name, uint16_t rate = 10000)
{
    Header h;
    h.name = name;
    h.updateRate = rate;
    return h;
}

// A block of n bytes: a marker, then the body bytes, padded with zeros.
Bytes Block(std::size_t n, std::initializer_list<uint8_t> body)
{
    Bytes b(n, 0);
    // n must be at least 4 plus the body length: bytes 0 to 3 become 0xFF as the marker and body
    // index k lands at block byte k + 4.
    std::memset(b.data(), 0xFF, 4);
    std::copy(body.begin(), body.end(), b.begin() + 4);
    return b;
}

}  // namespace

TEST(ParseOld, UsualLayoutReadsLikeTheCurrentParser)
{
    // Wrenfold uses every setup block and ends with an end-of-setup block, a layout both parsers
    // read the same way, so the whole session lists must compare equal.
    Header a = Named("Wrenfold", 1000);
    a.modelNumber = 7;
    a.modelType = 1;
    a.bindType = 18;
    Payload identity = Payload().u8(0, 0x82).u8(1, 3).u8(2, 6).le16(4, 321);
    TlmWriter w;
    w.header(a).rpmSetup(14, 250).escSetup(12, 345).gpsSetup(1, 3, 500).endSetup()
        .record(100, 0x01, Payload().be16(0, 500))
        .record(110, 0x17, GpsStats()).record(120, 0x16, GpsPos())
        .record(130, 0x42, identity)
        .record(140, 0x7A, Payload().u8(0, 1), 2)
        .record(150, 0x99)
        .record(160, 0x00, Payload(), 0x12);
    // Cub writes all three setup blocks itself, so the old path's carry-over from Wrenfold changes
    // nothing and the two parsers still agree.
    w.header(Named("Cub")).rpmSetup(2, 50).escSetup(4, 99).gpsSetup(0, 1, 2).endSetup().record(1000, 0x12).record(1200, 0x12);
    Loaded legacy = Load(w);
    Loaded current = Load(w, true);
    ASSERT_TRUE(legacy.result.Ok);
    ASSERT_EQ(legacy.sessions.size(), 2u);
    sessiontest::ExpectSameSessions(legacy.sessions, current.sessions);
    // Of Wrenfold's seven records, the statistics and position records make one GPS entry and 0x99
    // is dropped, leaving 5.
    EXPECT_EQ(legacy.sessions[0]->Count(), 5u);
    EXPECT_EQ(legacy.sessions[0]->ModelName(), "Wrenfold");
}

TEST(ParseOld, SetupValuesCarryOverToSessionsWithoutBlocks)
{
    TlmWriter w;
    // The first argument of gpsSetup is the altitude kind; 1 gives akAGL, which is why every
    // session below expects akAGL although only One writes a GPS block.
    w.header(Named("One")).rpmSetup(14, 250).escSetup(12, 345).gpsSetup(1, 3, 500).endSetup().record(1, 0x01).record(2, 0x01);
    w.header(Named("Two")).endSetup().record(3, 0x01).record(4, 0x01);
    w.header(Named("Three")).escSetup(6, 77).endSetup().record(5, 0x01).record(6, 0x01);
    Loaded l = Load(w);
    ASSERT_EQ(l.sessions.size(), 3u);
    struct Want { const char* name; uint8_t poles; uint16_t ratio; uint8_t esc; uint16_t escRatio; uint16_t dist; } want[] = {
        {"One", 14, 250, 12, 345, 500},
        {"Two", 14, 250, 12, 345, 500},   // no blocks: everything from the session before
        {"Three", 14, 250, 6, 77, 500},   // only the speed controller changes
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const TTelemetrySession& s = *l.sessions[i];
        EXPECT_EQ(s.ModelName(), want[i].name);
        EXPECT_EQ(s.Poles(), want[i].poles) << i;
        EXPECT_EQ(s.RatioRaw(), want[i].ratio) << i;
        EXPECT_EQ(s.PolesESC(), want[i].esc) << i;
        EXPECT_EQ(s.RatioESCRaw(), want[i].escRatio) << i;
        EXPECT_EQ(s.GpsSettings().Distance, want[i].dist) << i;
        EXPECT_EQ(s.GpsSettings().AltitudeKind, akAGL) << i;
    }
    // The current parser starts every session from zero.
    Loaded n = Load(w, true);
    ASSERT_EQ(n.sessions.size(), 3u);
    // Two writes no block of its own, so zero here shows that nothing came over from One.
    EXPECT_EQ(n.sessions[1]->Poles(), 0);
    EXPECT_EQ(n.sessions[1]->GpsSettings().Distance, 0);
}

TEST(ParseOld, SetupBlockTypes)
{
    struct Case {
        const char* what;
        std::function<void(TlmWriter&)> setup;
        uint8_t poles; uint16_t ratio; uint8_t escPoles; uint16_t escRatio;
        TGPSAltitudeKind altKind; uint16_t distance; uint8_t alarm;
    } cases[] = {
        {"rpm 7E 7E", [](TlmWriter& w) { w.rpmSetup(4, 250); }, 4, 250, 0, 0, akMSL, 0, 0},
        {"rpm FE FE", [](TlmWriter& w) { w.rpmSetup(6, 300, 0xFE, 0xFE); }, 6, 300, 0, 0, akMSL, 0, 0},
        {"7E FE is not taken", [](TlmWriter& w) { w.rpmSetup(8, 120, 0x7E, 0xFE); }, 0, 0, 0, 0, akMSL, 0, 0},
        {"esc", [](TlmWriter& w) { w.escSetup(12, 345); }, 0, 0, 12, 345, akMSL, 0, 0},
        {"gps, the last block wins", [](TlmWriter& w) { w.gpsSetup(1, 3, 500).gpsSetup(0, 9, 700); },
         0, 0, 0, 0, akMSL, 700, 9},
        {"unknown pair ignored", [](TlmWriter& w) { w.setup(0x33, 0x33, {{2, 9}}).escSetup(1, 2); },
         0, 0, 1, 2, akMSL, 0, 0},
        {"a plausible header is a setup block here",
         [](TlmWriter& w) { w.setup(0x01, 0x00, {{2, 4}}).rpmSetup(3, 30); }, 3, 30, 0, 0, akMSL, 0, 0},
    };
    for (const auto& c : cases) {
        TlmWriter w;
        // With no arguments header() writes a default header, whose name the loop checks as Model.
        w.header();
        c.setup(w);
        // Two records at distinct stamps keep the session from the purge, which removes a session
        // whose records all fall at one instant.
        w.endSetup().record(10, 0x01).record(20, 0x01);
        Loaded l = Load(w);
        ASSERT_EQ(l.sessions.size(), 1u) << c.what;
        const TTelemetrySession& s = *l.sessions[0];
        EXPECT_EQ(s.ModelName(), "Model") << c.what;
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

TEST(ParseOld, BlockSizesAreGuessed)
{
    Header h = Named("Forty", 1000);
    auto hb = h.Bytes();
    // 40-byte blocks: a marker, the 32-byte body and four bytes more.
    Bytes header40 = Block(40, {});
    // The header body goes at byte 4, right after the marker, and the four extra bytes at the end
    // stay zero.
    std::copy(hb.begin(), hb.end(), header40.begin() + 4);
    TlmWriter forty;
    // Poles come from body byte 2 and the ratio from body bytes 6 and 7, low byte first: 0x2C,
    // 0x01 gives 300; the 0x20 block sets the controller poles to 9.
    forty.raw(header40)
        .raw(Block(40, {0x7E, 0x7E, 5, 0, 0, 0, 0x2C, 0x01}))
        .raw(Block(40, {0x20, 0x20, 9}))
        .raw(Block(40, {0x17, 0x17}))
        .record(10, 0x01).record(20, 0x01);
    // 20-byte blocks: the first block gives no header; the body is 16 bytes.
    TlmWriter twenty;
    // With no header block the name is empty and the rate reads 10000; the 0x96, 0x00 ratio bytes
    // give 150, and 0x10, 0x00 at body bytes 10 and 11 give distance 16. Records are written 30,
    // 50, 40, so Min and Max must come from comparing stamps, not from the first and last record.
    twenty.raw(Block(20, {}))
        .raw(Block(20, {0x7E, 0x7E, 6, 0, 0, 0, 0x96, 0x00}))
        .raw(Block(20, {0x16, 0x16, 1, 0, 0, 4, 0, 0, 0, 0, 0x10, 0x00}))
        .raw(Block(20, {0x17, 0x17}))
        .record(30, 0x01).record(50, 0x01).record(40, 0x01);
    struct Case {
        const char* what;
        // Held by reference: each case points at one of the two writers above, which outlive the
        // loop.
        const TlmWriter& w;
        std::string name; uint16_t rate; uint8_t poles; uint16_t ratio; uint8_t esc; uint16_t distance;
        std::size_t records; uint32_t min, max;
    } cases[] = {
        {"40-byte blocks", forty, "Forty", 1000, 5, 300, 9, 0, 2, 10, 20},
        {"20-byte blocks", twenty, "", 10000, 6, 150, 0, 16, 3, 30, 50},
    };
    for (const auto& c : cases) {
        Loaded l = Load(c.w);
        ASSERT_TRUE(l.result.Ok) << c.what;
        ASSERT_EQ(l.sessions.size(), 1u) << c.what;
        const TTelemetrySession& s = *l.sessions[0];
        EXPECT_EQ(s.ModelName(), c.name) << c.what;
        EXPECT_EQ(s.UpdateRate(), c.rate) << c.what;
        EXPECT_EQ(s.Poles(), c.poles) << c.what;
        EXPECT_EQ(s.RatioRaw(), c.ratio) << c.what;
        EXPECT_EQ(s.PolesESC(), c.esc) << c.what;
        EXPECT_EQ(s.GpsSettings().Distance, c.distance) << c.what;
        EXPECT_EQ(s.Count(), c.records) << c.what;
        EXPECT_EQ(s.Time().Min, c.min) << c.what;
        EXPECT_EQ(s.Time().Max, c.max) << c.what;
    }
}

TEST(ParseOld, FirstRecordIsFoundByPattern)
{
    struct Case {
        const char* what;
        Bytes between;  // bytes between the last setup block and the first record
    } cases[] = {
        {"nothing, no end-of-setup block", {}},
        {"zero words", Bytes(12, 0)},
        {"a word whose next bytes are no identifier pair", {0x34, 0x12, 0, 0, 0x00, 0x05, 0, 0}},
        {"a word followed by an identifier with a non-zero secondary",
         {0x01, 0, 0, 0, 0x12, 0x34, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TlmWriter w;
        // No end-of-setup block follows the rpm block, so the first record can only be found by
        // scanning; header and rpm block take 36 bytes each, so the record lands at 72 plus the
        // filler length, for example 84 after twelve zero bytes.
        w.header().rpmSetup(4, 100).raw(c.between).record(100, 0x01).record(200, 0x01).record(300, 0x01);
        Loaded l = Load(w);
        ASSERT_EQ(l.sessions.size(), 1u) << c.what;
        const TTelemetrySession& s = *l.sessions[0];
        EXPECT_EQ(s.Poles(), 4) << c.what;
        ASSERT_EQ(s.Count(), 3u) << c.what;
        EXPECT_EQ(s.Data()[0]->TimestampRaw(), 100u) << c.what;
        // Offset equality shows that none of the filler patterns was taken for a record.
        EXPECT_EQ(s.Data()[0]->Offset(), 72u + c.between.size()) << c.what;
        EXPECT_EQ(s.Time().Min, 100u) << c.what;
        EXPECT_EQ(s.Time().Max, 300u) << c.what;
    }
}

TEST(ParseOld, RecordsBeforeTheFirstMarkerAreSkipped)
{
    // Without a header the block guess lands inside the records and skips to the next marker.
    TlmWriter w;
    w.record(1, 0x01).record(2, 0x01).record(3, 0x01);
    Loaded l = Load(w);
    EXPECT_TRUE(l.result.Ok);
    EXPECT_TRUE(l.sessions.empty());
    // The header after them is then read as a setup block: the session keeps the bytes of the first guess.
    w.header(Named("Later")).endSetup().record(4, 0x01).record(5, 0x01);
    l = Load(w);
    ASSERT_EQ(l.sessions.size(), 1u);
    // The session takes the header guessed from the first bytes, not the Later header, so the name
    // is empty.
    EXPECT_EQ(l.sessions[0]->ModelName(), "");
    EXPECT_EQ(l.sessions[0]->Count(), 2u);
    // The first stored record sits after the three stray records (60 bytes), the header and the
    // end-of-setup block (36 each).
    EXPECT_EQ(l.sessions[0]->Data()[0]->Offset(), 60u + 72);
}

TEST(ParseOld, ZeroWordSplitsTheSession)
{
    TlmWriter w;
    w.header(Named("Split")).rpmSetup(4, 250).endSetup()
        .record(10, 0x01).record(20, 0x17, GpsStats())
        .raw({0, 0, 0, 0})
        .record(30, 0x16, GpsPos()).record(40, 0x01);
    Loaded l = Load(w);
    ASSERT_EQ(l.sessions.size(), 2u);
    const TTelemetrySession& a = *l.sessions[0];
    const TTelemetrySession& b = *l.sessions[1];
    // Only the voltage record at 10 is stored in the first session; the statistics record is still
    // held when the zero word ends it.
    EXPECT_EQ(a.Count(), 1u);
    EXPECT_EQ(a.Time().Min, 10u);
    EXPECT_EQ(a.Time().Max, 20u);  // the held statistics record counts where it was read
    EXPECT_EQ(a.Poles(), 4);
    EXPECT_EQ(b.ModelName(), "Split");
    // A split session reuses the header bytes of the session it was split from.
    EXPECT_EQ(b.Hdr().Bytes, a.Hdr().Bytes);
    EXPECT_EQ(b.Poles(), 0);  // a split session gets no setup values
    EXPECT_EQ(b.RatioRaw(), 0);
    // Min is 30 although the paired GPS entry carries stamp 20, because that stamp was counted in
    // the first session's range.
    EXPECT_EQ(b.Time().Min, 30u);
    EXPECT_EQ(b.Time().Max, 40u);
    // The statistics record stayed held across the split and pairs with the position record.
    ASSERT_EQ(b.Count(), 2u);
    auto* gps = dynamic_cast<TGPSSensor*>(b.Data()[0]);
    ASSERT_NE(gps, nullptr);
    EXPECT_EQ(gps->TimestampRaw(), 20u);
    EXPECT_EQ(gps->PosTimestampRaw(), 30u);
    // The GPS entry belongs to the second session, where its position record completed it.
    EXPECT_EQ(gps->Session(), &b);
}

TEST(ParseOld, LargeTimestampsStartSessions)
{
    struct Case {
        const char* what;
        std::string fileName;
        std::vector<uint32_t> stamps;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;  // the sessions left after the purge
    } cases[] = {
        {"every record above $FFFFFF alone: all purged", "log.tlm", {0x01000000, 0x01000005, 0x01000009}, {}},
        {"parseme.tlm keeps them together", "parseme.tlm", {0x01000000, 0x01000005, 0x01000009},
         {{0x01000000, 0x01000009}}},
        {"any letter case", "ParseMe.TLM", {0x01000000, 0x01000005}, {{0x01000000, 0x01000005}}},
        {"a small stamp joins the session of the large one before",
         "log.tlm", {100, 200, 0x02000000, 0x02000010, 300}, {{100, 200}, {300, 0x02000010}}},
        {"$FFFFFF itself does not split", "log.tlm", {0xFFFFFF, 5}, {{5, 0xFFFFFF}}},
    };
    for (const auto& c : cases) {
        TlmWriter w;
        w.header().endSetup();
        for (uint32_t t : c.stamps)
            w.record(t, 0x01);
        Loaded l = Load(w, false, c.fileName);
        // A session whose range is a single instant is purged, which is why a lone large record
        // leaves nothing behind.
        ASSERT_EQ(l.sessions.size(), c.ranges.size()) << c.what;
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            // Sessions are expected in file order, so index i of the ranges matches index i of the
            // sessions.
            EXPECT_EQ(l.sessions[i]->Time().Min, c.ranges[i].first) << c.what;
            EXPECT_EQ(l.sessions[i]->Time().Max, c.ranges[i].second) << c.what;
        }
    }
}

TEST(ParseOld, HeaderWithoutRateTakesTheLastGoodHeader)
{
    Header a = Named("Alpha", 1000);
    a.modelNumber = 7;
    a.modelType = 1;
    a.bindType = 18;
    Header b = Named("Beta", 0);
    b.modelNumber = 9;
    Header c = Named("Gamma", 0);  // the first header without a rate stays as it is
    TlmWriter first;
    first.header(c).endSetup().record(1, 0x01).record(2, 0x01);
    first.header(a).endSetup().record(1, 0x01).record(2, 0x01);
    first.header(b).endSetup().record(1, 0x01).record(2, 0x01);
    // Sessions come in file order: Gamma, Alpha, then Beta.
    Loaded l = Load(first);
    ASSERT_EQ(l.sessions.size(), 3u);
    EXPECT_EQ(l.sessions[0]->ModelName(), "Gamma");
    // Gamma has no good header before it to fall back on, so it keeps its own bytes and its rate
    // of 0 reads as 10000.
    EXPECT_EQ(l.sessions[0]->UpdateRate(), 10000);
    EXPECT_EQ(l.sessions[1]->ModelName(), "Alpha");
    const TTelemetrySession& s = *l.sessions[2];
    EXPECT_EQ(s.ModelName(), "Alpha");
    EXPECT_EQ(s.ModelID(), 7);
    EXPECT_EQ(s.ModelType(), 1);
    EXPECT_EQ(s.BindType(), 18);
    EXPECT_EQ(s.UpdateRate(), 1000);
    // Beta is replaced whole, not only its rate: model number 9 is lost and the stored bytes equal
    // Alpha's.
    EXPECT_EQ(s.Hdr().Bytes, l.sessions[1]->Hdr().Bytes);
}

TEST(ParseOld, GpsPairingLooksAtByteFour)
{
    TlmWriter w;
    w.header().endSetup()
        .record(10, 0x00, GpsStats(0x07), 0x17)  // statistics named in byte 5: not held, kept alone
        .record(20, 0x16, GpsPos())              // nothing held: dropped
        .record(30, 0x00, GpsStats(0x00), 0x17)  // alone and no satellites: not kept
        .record(40, 0x17, GpsStats(0x09))
        .record(50, 0x16, GpsPos());
    Loaded l = Load(w);
    ASSERT_EQ(l.sessions.size(), 1u);
    const TTelemetrySession& s = *l.sessions[0];
    ASSERT_EQ(s.Count(), 2u);
    auto* alone = dynamic_cast<TGPSSensor*>(s.Data()[0]);
    ASSERT_NE(alone, nullptr);
    // The statistics record named only in byte 5 is not held; it is stored by itself because its 7
    // satellites pass, so its position fields stay zero.
    EXPECT_EQ(alone->VisibleSats(), 7);
    EXPECT_EQ(alone->PosTimestampRaw(), 0u);
    EXPECT_EQ(alone->PosOffset(), 0u);
    auto* paired = dynamic_cast<TGPSSensor*>(s.Data()[1]);
    ASSERT_NE(paired, nullptr);
    EXPECT_EQ(paired->TimestampRaw(), 40u);
    EXPECT_EQ(paired->PosTimestampRaw(), 50u);
    EXPECT_FLOAT_EQ(paired->Latitude(), 47.0f);
    // The current parser takes the identifier from byte 5 and pairs the first two.
    Loaded n = Load(w, true);
    ASSERT_EQ(n.sessions[0]->Count(), 2u);
    EXPECT_EQ(dynamic_cast<TGPSSensor*>(n.sessions[0]->Data()[0])->PosTimestampRaw(), 20u);
}

TEST(ParseOld, HeldRecordOfAnotherKindGetsNoPosition)
{
    // Byte 4 says GPS statistics, byte 5 says voltage: the record is made by its identifier.
    TlmWriter w;
    // Byte 4 is 0x17, so the record is held as statistics, but byte 5 makes it a voltage record;
    // the position at 20 finds no GPS record to join and is dropped, leaving one entry.
    w.header().endSetup().record(10, 0x17, Payload().be16(0, 500), 0x01).record(20, 0x16, GpsPos());
    Loaded l = Load(w);
    ASSERT_EQ(l.sessions.size(), 1u);
    ASSERT_EQ(l.sessions[0]->Count(), 1u);
    auto* v = dynamic_cast<TVoltageSensor*>(l.sessions[0]->Data()[0]);
    ASSERT_NE(v, nullptr);
    // Offset 72 is right after the header and the end-of-setup block, 36 bytes each.
    EXPECT_EQ(v->Offset(), 72u);
}

TEST(ParseOld, DamagedAndCutFilesEndQuietly)
{
    // Each case starts from a header, an end-of-setup block and records at 10 and 20, so every
    // case that keeps a session expects those two records.
    auto base = [] { return TlmWriter().header().endSetup().record(10, 0x01).record(20, 0x01); };
    struct Case {
        const char* what;
        TlmWriter w;
        std::size_t sessions;
        uint32_t max;  // of the first session
        bool truncated;  // only a setup block cut short says so
    } cases[] = {
        {"cut inside a record: its timestamp was read", base().raw({30, 0, 0, 0, 0x01, 0}), 1, 30, false},
        {"cut inside a timestamp", base().raw({30, 0}), 1, 20, false},
        {"cut inside a header", base().marker().raw(Bytes(20, 1)), 1, 20, false},
        {"cut inside a setup block", base().header().marker().raw({0x7E, 0x7E}), 1, 20, true},
        {"cut inside a later setup block", base().header().escSetup(2, 2).marker().raw(Bytes(20, 0)), 1, 20, true},
        {"header without anything after it", base().header(), 1, 20, false},
        {"only a header", TlmWriter().header(), 0, 0, false},
        {"too short for a header", TlmWriter().raw(Bytes(30, 0xFF)), 0, 0, false},
        {"markers only", TlmWriter().raw(Bytes(400, 0xFF)), 0, 0, false},
        {"zeros only", TlmWriter().raw(Bytes(400, 0)), 0, 0, false},
        {"empty file", TlmWriter(), 0, 0, false},
    };
    // Taken by reference because each case holds a whole TlmWriter.
    for (auto& c : cases) {
        Loaded l = Load(c.w);
        // A cut or damaged file is not a failure: Ok stays true and no error is set for any of
        // these cases.
        EXPECT_TRUE(l.result.Ok) << c.what << ": " << l.result.Error;
        EXPECT_FALSE(l.result.Cancelled) << c.what;
        EXPECT_EQ(l.result.Truncated, c.truncated) << c.what;
        ASSERT_EQ(l.sessions.size(), c.sessions) << c.what;
        if (c.sessions) {
            // A cut tail never adds a record, so the count stays at two; only a timestamp already
            // read may widen Max, as the case ending in 30 shows.
            EXPECT_EQ(l.sessions[0]->Count(), 2u) << c.what;
            EXPECT_EQ(l.sessions[0]->Time().Max, c.max) << c.what;
        }
    }
}

TEST(ParseOld, FilesThatCannotBeReadAreReportedAsFailures)
{
    TempFile f;
    TSessionList sessions;
    TParseOptions options;
    options.UseNewParser = false;
    // A path that does not exist fails to open with a message naming that failure.
    TParseResult r = ParseLogFile(f.path() + ".missing", &sessions, options, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("Cannot open file"), std::string::npos) << r.Error;
    // A directory path fails with some other error, and neither call leaves a session in the list.
    r = ParseLogFile(f.dir(), &sessions, options, nullptr);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.empty());
    EXPECT_TRUE(sessions.empty());
}

TEST(ParseOld, ProgressAndCancel)
{
    TlmWriter w;
    w.header().endSetup().record(1, 0x01).record(2, 0x01).record(3, 0x01);
    w.header().endSetup().record(4, 0x01).record(5, 0x01);
    RecordingProgress p;
    Loaded l = Load(w, false, "flight.tlm", &p);
    ASSERT_EQ(l.sessions.size(), 2u);
    // The progress maximum is the file size in bytes, and the name is passed through as given.
    EXPECT_EQ(p.max, w.size());
    EXPECT_EQ(p.fileName, "flight.tlm");
    // Header, marker search, setup block, three records and the marker; again; no call at the end.
    std::vector<uint64_t> expected = {0, 36, 36, 72, 92, 112, 132, 132, 168, 168, 204, 224};
    // Header at 0, marker search and setup block at 36, records at 72, 92 and 112, the second
    // header at 132, its search and setup block at 168, and its records at 204 and 224.
    EXPECT_EQ(p.positions, expected);

    struct Case { long after; std::size_t sessions; std::size_t firstCount; } cases[] = {
        {0, 0, 0},   // before the header
        {5, 1, 2},   // before the third record
        {6, 1, 3},   // at the second header
        {11, 1, 3},  // before the last record: the second session has one instant and is purged
    };
    // cancelAfter counts calls: the call after that many returns cancel, so positions holds after
    // + 1 entries.
    for (auto c : cases) {
        RecordingProgress cancel;
        cancel.cancelAfter = c.after;
        Loaded k = Load(w, false, "log.tlm", &cancel);
        EXPECT_TRUE(k.result.Ok);
        // A cancel is not a failure: Ok stays true and the sessions read so far are kept, after
        // the purge.
        EXPECT_TRUE(k.result.Cancelled) << c.after;
        ASSERT_EQ(k.sessions.size(), c.sessions) << c.after;
        if (c.sessions) {
            EXPECT_EQ(k.sessions[0]->Count(), c.firstCount) << c.after;
        }
        EXPECT_EQ(cancel.positions.size(), static_cast<std::size_t>(c.after + 1)) << "no call after the cancel";
    }
}

TEST(ParseOld, SessionsThatWouldBePurgedDoNotPileUp)
{
    // A long run of zero words splits the session at every word; only the sessions with a time range
    // (and the last one) are still there when the parser returns.
    TlmWriter w;
    // The 4000 zero bytes are a thousand zero words, each splitting the session.
    w.header().endSetup().record(10, 0x01).record(20, 0x01).raw(Bytes(4000, 0)).record(30, 0x01).record(40, 0x01);
    TFileReader reader(w.bytes().data(), w.size());
    TSessionList sessions;
    TParseResult r;
    tlmformat::TNullProgress hook;
    // ReadOld is called on a TFileReader over the bytes, without the load entry and its later
    // purge, so the two sessions left show that TFinishedEmpty::Drop removes each empty split
    // session while reading.
    tlmformat::ReadOld(reader, false, sessions, true, hook, r, tlmformat::TFinishedEmpty::Drop);
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0]->Time().Min, 10u);
    EXPECT_EQ(sessions[1]->Time().Min, 30u);
    EXPECT_EQ(sessions[1]->Count(), 2u);
}

TEST(ParseOld, ModelNameRulesAsInTheCurrentParser)
{
    // The name starts at byte 8, two bytes after its usual place at byte 6, with bytes 6 and 7
    // non-zero.
    std::array<uint8_t, 32> shifted{};
    shifted[4] = 0x10;
    shifted[5] = 0x27;
    shifted[6] = 3;
    shifted[7] = 0x41;
    std::memcpy(shifted.data() + 8, "Shifted", 7);
    // The old path finds the name at byte 8 either way; FixNameReading only decides whether the
    // stored header bytes are moved, so byte 6 becomes S with it and stays 3 without.
    for (bool fix : {false, true}) {
        TlmWriter w;
        w.headerBytes(shifted).endSetup().record(1, 0x01).record(2, 0x01);
        TParseOptions options;
        options.UseNewParser = false;
        options.FixNameReading = fix;
        TSessionList sessions;
        ASSERT_TRUE(ParseLogBytes(w.bytes().data(), w.size(), "log.tlm", &sessions, options, nullptr).Ok);
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(sessions[0]->ModelName(), "Shifted") << fix;
        EXPECT_EQ(sessions[0]->Hdr().Bytes[6], fix ? 'S' : 3) << fix;
    }
}
