// Memory of a load: bounded by the records kept, not by the sessions in the file; a load that runs out of
// memory answers so and keeps nothing (from a file as from memory); dropping finished empty sessions early
// changes no result.
#include "allocmeter.h"
#include "core/parser.h"
#include "core/parser_internal.h"
#include "sessioncompare.h"
#include "support/parsetest.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

using namespace tlmtest;

namespace {

// A voltage record; the payload passes the record's checks.
TlmWriter& Volt(TlmWriter& w, uint32_t timestamp)
{
    return w.record(timestamp, 0x01, Payload().be16(0, 1110));
}

// Sessions of the layout both parsers read alike: header, end of setup list, records.
TlmWriter Sessions(int sessions, int recordsEach)
{
    TlmWriter w;
    for (int s = 0; s < sessions; ++s) {
        w.header().endSetup();
        for (int r = 0; r < recordsEach; ++r)
            Volt(w, 100 + static_cast<uint32_t>(r) * 10);
    }
    return w;
}

struct Metered {
    TSessionList sessions;
    TParseResult result;
    allocmeter::TCounts counts;  // bytes of the load; Live is what the sessions kept hold
};

Metered LoadMetered(const TlmWriter& w, bool useNewParser, std::size_t budget = 0, const std::string& name = "log.tlm")
{
    TParseOptions options;
    options.UseNewParser = useNewParser;
    Metered m;
    allocmeter::Start(budget);
    m.result = ParseLogBytes(w.bytes().data(), w.size(), name, &m.sessions, options, nullptr);
    m.counts = allocmeter::Stop();
    return m;
}

const char* ParserName(bool useNewParser)
{
    return useNewParser ? "current parser" : "legacy parser";
}

}  // namespace

TEST(ParseMemory, SessionsThatThePurgeDropsCostNothingOnceFinished)
{
    // Each session a header and one record: every one holds a record and none has a duration. Whatever
    // their number, the load holds one of them at a time besides its read buffer.
    TlmWriter w;
    for (uint32_t s = 0; s < 20000; ++s)
        Volt(w.header().endSetup(), 100 + s % 1000);
    for (bool useNew : {true, false}) {
        SCOPED_TRACE(ParserName(useNew));
        Metered m = LoadMetered(w, useNew);
        ASSERT_TRUE(m.result.Ok);
        EXPECT_TRUE(m.sessions.empty());
        EXPECT_LT(m.counts.Peak, 16 * 1024);
    }
}

TEST(ParseMemory, BytesPerShortSession)
{
    // Sessions of two records, the shortest the purge keeps. A session costs its object (under 160 bytes
    // on the heap), one arena chunk that holds both records with their raw copies (112 bytes with its header), the
    // record list's two pointers (the heap's smallest block, 32 bytes) and its place in the sessions list
    // (8 bytes, up to 16 while the list grows): 320 bytes at most, against 76 bytes in the file.
    const int count = 10000;
    TlmWriter w = Sessions(count, 2);
    for (bool useNew : {true, false}) {
        SCOPED_TRACE(ParserName(useNew));
        Metered m = LoadMetered(w, useNew);
        ASSERT_TRUE(m.result.Ok);
        ASSERT_EQ(m.sessions.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(m.sessions[0]->Count(), 2u);
        EXPECT_LE(m.counts.Live / count, 320);
        EXPECT_LT(m.counts.Peak - m.counts.Live, 16 * 1024 + 16 * count)
            << "nothing but the sessions list's growth besides what is kept";
    }
}

TEST(ParseMemory, BytesPerRecordOfALongSession)
{
    // Loaded from memory, a record takes its object (24 bytes) and a copy of its raw bytes with the
    // offset (24 bytes), 48 bytes, and one pointer in the record list, whose spare room is less than
    // its size (16 bytes a record at most); the arena leaves at most a fifth of its chunks unused
    // (48 * 5 / 4 = 60): 76 bytes a record at most, against 20 bytes in the file.
    const int records = 100000;
    TlmWriter w = Sessions(1, records);
    for (bool useNew : {true, false}) {
        SCOPED_TRACE(ParserName(useNew));
        Metered m = LoadMetered(w, useNew);
        ASSERT_TRUE(m.result.Ok);
        ASSERT_EQ(m.sessions.size(), 1u);
        ASSERT_EQ(m.sessions[0]->Count(), static_cast<std::size_t>(records));
        EXPECT_LE(m.counts.Live / records, 76);
        EXPECT_LE(m.sessions[0]->ArenaBytes(), static_cast<std::size_t>(records) * 60);
    }
}

TEST(ParseMemory, RunningOutOfMemoryKeepsNothingOfTheFile)
{
    TlmWriter w = Sessions(2000, 2);
    TempFile f("short.tlm");
    w.save(f.path());
    for (bool fromFile : {true, false}) {
        for (bool useNew : {true, false}) {
            SCOPED_TRACE(std::string(ParserName(useNew)) + (fromFile ? ", file" : ", memory"));
            TParseOptions options;
            options.UseNewParser = useNew;
            // Memory for a few hundred sessions (a file's bytes are mapped, not on the heap): it runs out
            // half way.
            const std::size_t budget = 100 * 1024;
            for (std::size_t limit : {budget, std::size_t{0}}) {
                TSessionList sessions;
                allocmeter::Start(limit);
                TParseResult r = fromFile
                                     ? ParseLogFile(f.path(), &sessions, options, nullptr)
                                     : ParseLogBytes(w.bytes().data(), w.size(), f.path(), &sessions, options, nullptr);
                const allocmeter::TCounts counts = allocmeter::Stop();
                if (limit == 0) {
                    EXPECT_TRUE(r.Ok) << "enough memory";
                    EXPECT_FALSE(r.OutOfMemory);
                    EXPECT_EQ(sessions.size(), 2000u);
                    continue;
                }
                EXPECT_FALSE(r.Ok);
                EXPECT_TRUE(r.OutOfMemory);
                EXPECT_EQ(r.Error, "There is not enough memory to read \"short.tlm\".");
                EXPECT_TRUE(sessions.empty());
                EXPECT_GT(counts.Peak, 50 * 1024) << "memory ran out inside the parse";
                EXPECT_LT(counts.Live, 1024) << "the sessions read are freed";
            }
        }
    }
}

TEST(ParseMemory, DroppingFinishedEmptySessionsEarlyChangesNoResult)
{
    // Mixed logs, each read as the load does and as a parse that keeps every session followed by the
    // purge: the same sessions with the same records in the same order.
    auto good = [](TlmWriter& w, uint32_t from) { Volt(Volt(w, from), from + 10); };
    struct TCase {
        const char* What;
        TlmWriter Log;
    };
    std::vector<TCase> cases;
    {
        TlmWriter w;
        w.header().endSetup();
        good(w, 10);
        w.header().endSetup();
        Volt(w, 40);  // one record
        w.header().endSetup();
        good(w, 50);
        w.header().endSetup();  // none
        w.header().rpmSetup(4, 150).endSetup();
        Volt(Volt(w, 0), 0);  // only zero stamps
        w.header().endSetup();
        Volt(Volt(Volt(w, 70), 70), 70);  // one instant
        w.header().escSetup(2, 300).gpsSetup(1, 3, 500).endSetup();
        good(w, 90);
        Volt(w.header().endSetup(), 5);  // the last one empty too
        cases.push_back({"sessions with and without a time range", w});
    }
    {
        TlmWriter w;
        w.header().rpmSetup(6, 200).endSetup();
        good(w, 10);
        w.raw(Bytes(4, 0));  // a zero word: the legacy parser starts a session here
        Volt(w, 30);
        w.raw(Bytes(8, 0));
        good(w, 40);
        w.header(Header{.modelNumber = 2, .updateRate = 0, .name = "No rate"}).endSetup();
        Volt(w, 60);
        w.header(Header{.modelNumber = 3, .name = "Next"}).endSetup();
        good(w, 70);
        Volt(w, 0x02000000);  // a large stamp: the legacy parser starts a session here
        good(w, 80);
        cases.push_back({"zero words, large stamps and a header without a rate", w});
    }
    {
        TlmWriter w;
        good(w, 10);  // records before any header
        w.header().header().endSetup();
        good(w, 20);
        w.header().endSetup();
        Volt(w, 30);
        w.raw(Bytes(10, 0x01));  // cut short
        cases.push_back({"no first header, header after header, cut short", w});
    }
    std::size_t purged[2] = {0, 0};
    for (const TCase& c : cases) {
        for (bool useNew : {true, false}) {
            SCOPED_TRACE(std::string(c.What) + ", " + ParserName(useNew));
            TParseOptions options;
            options.UseNewParser = useNew;
            TSessionList loaded;
            ASSERT_TRUE(ParseLogBytes(c.Log.bytes().data(), c.Log.size(), "log.tlm", &loaded, options, nullptr).Ok);

            TSessionList kept;
            TParseResult result;
            tlmformat::TNullProgress hook;
            TFileReader reader(c.Log.bytes().data(), c.Log.size());
            if (useNew)
                tlmformat::ReadNew(reader, kept, true, hook, result, tlmformat::TFinishedEmpty::Keep);
            else
                tlmformat::ReadOld(reader, false, kept, true, hook, result, tlmformat::TFinishedEmpty::Keep);
            const std::size_t before = kept.size();
            PurgeEmptySessions(kept);
            purged[useNew] += before - kept.size();
            EXPECT_FALSE(kept.empty());
            sessiontest::ExpectSameSessions(loaded, kept);
        }
    }
    EXPECT_GE(purged[true], 4u) << "the logs have sessions for the purge";
    EXPECT_GE(purged[false], 4u) << "the logs have sessions for the purge";
}

namespace {

// Short flights of every kind the parsers treat apart: GPS pairs (also one cut by the flight's end, and a
// statistics record replaced before its position record), clock records (the first one wins), smart-battery
// identity and limits messages, records without a class; flights of 1 to 20 records, across the number
// up to which a flight's records are made only when asked for. Most GPS statistics records have
// satellites in view, so that their pairs are kept; some have none and are dropped. Some carry their
// identifier in byte 5 alone: the current parser holds them for a position record, the legacy one makes
// them records of their own.
TlmWriter MixedShortFlights(bool zeroSplits)
{
    TlmWriter w;
    auto flight = [&w](int n, uint32_t base) {
        for (int r = 0; r < n; ++r) {
            const uint32_t t = base + static_cast<uint32_t>(r) * 10;
            switch ((r + static_cast<int>(base)) % 7) {
            case 0: {
                const Payload stats = Payload().u8(0, 9).be16(2, 1234).u8(6, r % 5 == 4 ? 0 : 0x09);
                if (r % 4 == 3)
                    w.record(t, 0, stats, 0x17);
                else
                    w.record(t, 0x17, stats);
                break;
            }
            case 1: w.record(t, 0x16, Payload().be32(0, 0x12345678).be32(4, 0x01020304)); break;
            case 2: w.record(t, 0x7C, Payload().le32(6, 1700000000u + t).le32(10, 0)); break;
            case 3: w.record(t, 0x42, Payload().u8(0, 0x80 | (r & 1)).u8(1, 2).u8(2, 6).le16(4, 77)); break;
            case 4: w.record(t, 0x42, Payload().u8(0, 0x90).le16(2, 5000).le16(4, 300)); break;
            case 5: w.record(t, 0x55); break;  // no class
            default: Volt(w, t); break;
            }
        }
    };
    // Enough flights for a file that is mapped, whose pages the waiting flights let go after the load.
    constexpr int Flights = 400;
    if (zeroSplits) {
        // One header; zero words split the flights (the legacy parser's layout). A GPS statistics record
        // that ends a flight pairs with the position record that begins the next one.
        w.header().endSetup();
        for (int s = 0; s < Flights; ++s) {
            flight(1 + s % 20, 100 + static_cast<uint32_t>(s) * 3);
            w.raw({0, 0, 0, 0});
        }
    } else {
        for (int s = 0; s < Flights; ++s) {
            w.header().endSetup();
            flight(1 + s % 20, 100 + static_cast<uint32_t>(s) * 3);
        }
    }
    return w;
}

struct TGpsCounts {
    std::size_t Paired = 0;         // kept with their position record
    std::size_t AcrossFlights = 0;  // of these, with the position record after a zero word
};

TGpsCounts CountGps(const TSessionList& sessions)
{
    TGpsCounts counts;
    for (const auto& s : sessions)
        for (const TSensorData* record : s->Data())
            if (const auto* gps = dynamic_cast<const TGPSSensor*>(record); gps && gps->PosOffset() != 0) {
                ++counts.Paired;
                counts.AcrossFlights += gps->PosOffset() == gps->Offset() + 24;
            }
    return counts;
}

// Runs check (fromFile, fromMemory, zeroSplits) for each layout of MixedShortFlights and each parser
// that reads it: loaded from a file, a short flight's records are made when first asked for; loaded from
// memory they are made at once.
template <class Check>
void ForEachMixedLoad(Check check)
{
    for (bool zeroSplits : {false, true}) {
        TlmWriter w = MixedShortFlights(zeroSplits);
        TempFile f("mixed.tlm");
        w.save(f.path());
        for (bool useNew : {true, false}) {
            if (zeroSplits && useNew)
                continue;  // the current parser reads the zero words as records
            SCOPED_TRACE(std::string(ParserName(useNew)) + (zeroSplits ? ", zero words" : ", headers"));
            TParseOptions options;
            options.UseNewParser = useNew;
            TSessionList fromFile, fromMemory;
            ASSERT_TRUE(ParseLogFile(f.path(), &fromFile, options, nullptr).Ok);
            ASSERT_TRUE(ParseLogBytes(w.bytes().data(), w.size(), f.path(), &fromMemory, options, nullptr).Ok);
            ASSERT_EQ(fromFile.size(), fromMemory.size());
            check(fromFile, fromMemory, zeroSplits);
        }
    }
}

}  // namespace

TEST(ParseMemory, RecordsOfShortFlightsAreMadeWhenAskedForAndAreTheSame)
{
    // Both loads give the same sessions, clocks, battery information and GPS pairs included.
    ForEachMixedLoad([](const TSessionList& fromFile, const TSessionList& fromMemory, bool zeroSplits) {
        ASSERT_GT(fromFile.size(), 20u);
        std::size_t pending = 0, made = 0;
        for (const auto& s : fromFile) {
            (s->RecordsMade() ? made : pending) += 1;
            if (!s->RecordsMade()) {
                EXPECT_LE(s->PendingRecords(), tlmformat::PendingRecordsAtMost);
            }
        }
        EXPECT_GT(pending, 10u) << "short flights leave their records to be made";
        EXPECT_GT(made, 0u) << "longer flights make them as they are read";
        for (const auto& s : fromMemory)
            EXPECT_TRUE(s->RecordsMade()) << "bytes the caller holds are copied at once";
        // The GPS records the comparison meets: pairs, and in the legacy layout pairs of a statistics
        // record that ended a flight with the position record that began the next one.
        const TGpsCounts gps = CountGps(fromMemory);
        EXPECT_GT(gps.Paired, 20u);
        if (zeroSplits) {
            EXPECT_GT(gps.AcrossFlights, 0u);
        }
        // Compared first on what the list shows, then record by record (which makes them).
        sessiontest::ExpectSameSessions(fromFile, fromMemory);
        for (const auto& s : fromFile)
            EXPECT_TRUE(s->RecordsMade());
    });
}

TEST(ParseMemory, AShortFlightWhoseRecordsRanOutOfMemoryMakesThemWhenAskedAgain)
{
    // Memory runs out at every point of making a short flight's records (each flight gets a larger
    // budget than the one before): the flight keeps them to be made, and asking again makes them, the
    // same as made at once.
    ForEachMixedLoad([](const TSessionList& fromFile, const TSessionList& fromMemory, bool) {
        std::size_t failed = 0;
        bool madeWithinBudget = false;
        std::size_t budget = 1;
        for (std::size_t i = 0; i < fromFile.size() && !madeWithinBudget; ++i) {
            const TTelemetrySession& s = *fromFile[i];
            if (s.RecordsMade() || s.PendingRecords() < 4)
                continue;
            SCOPED_TRACE("session " + std::to_string(i) + ", budget " + std::to_string(budget));
            const uint32_t pending = s.PendingRecords();
            bool ranOut = false;
            allocmeter::Start(budget);
            try {
                s.MakeRecords();
            } catch (const std::bad_alloc&) {
                ranOut = true;
            }
            allocmeter::Stop();
            if (ranOut) {
                ++failed;
                EXPECT_FALSE(s.RecordsMade());
                EXPECT_EQ(s.PendingRecords(), pending);
            } else {
                madeWithinBudget = true;
            }
            // Asked again with memory enough: all of them.
            sessiontest::ExpectSameSession(s, *fromMemory[i], {}, "asked again");
            budget += 32;
        }
        EXPECT_GT(failed, 3u) << "memory ran out at several points";
        EXPECT_TRUE(madeWithinBudget) << "the budgets reached what a flight takes";
    });
}

TEST(ParseMemory, ManyShortFlightsStayWithinBounds)
{
    // A log of two-record flights read from a file: each costs its session object and its place in the
    // list, not a record list, an arena or a model name of its own (the few headers of a log are shared);
    // the records of a flight are made when its tables are built. 20,000 flights of 40 bytes of records
    // each: at most 100 bytes each on the heap, whatever the parser and however the flights are split.
    const int count = 20000;
    for (bool zeroSplits : {false, true}) {
        TlmWriter w;
        if (zeroSplits)
            w.header().endSetup();
        for (int s = 0; s < count; ++s) {
            if (!zeroSplits) {
                Header h;
                h.modelNumber = static_cast<uint8_t>(s % 5 + 1);
                h.name = "Model " + std::to_string(s % 5 + 1);
                w.header(h).endSetup();
            }
            Volt(Volt(w, 100), 200);
            if (zeroSplits)
                w.raw({0, 0, 0, 0});
        }
        TempFile f("short.tlm");
        w.save(f.path());
        for (bool useNew : {true, false}) {
            if (zeroSplits && useNew)
                continue;
            SCOPED_TRACE(std::string(ParserName(useNew)) + (zeroSplits ? ", zero words" : ", headers"));
            TParseOptions options;
            options.UseNewParser = useNew;
            TSessionList sessions;
            allocmeter::Start();
            TParseResult r = ParseLogFile(f.path(), &sessions, options, nullptr);
            const allocmeter::TCounts counts = allocmeter::Stop();
            ASSERT_TRUE(r.Ok);
            ASSERT_EQ(sessions.size(), static_cast<std::size_t>(count));
            EXPECT_LE(counts.Live / count, 100);
            EXPECT_LE(counts.Peak / count, 116) << "nothing but the sessions list's growth besides what is kept";
            // Building one flight's tables makes its records, and those of that flight alone.
            allocmeter::Start();
            EXPECT_EQ(sessions[7]->Count(), 2u);
            const allocmeter::TCounts made = allocmeter::Stop();
            EXPECT_GT(made.Live, 0);
            EXPECT_LT(made.Live, 512);
            EXPECT_FALSE(sessions[8]->RecordsMade());
        }
    }
}
