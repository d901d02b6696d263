// A log changed under the open sessions: cut short or made unreadable by another program while its bytes
// are mapped. The sessions tell it, and a ".tlm" export of them never writes the zeros read in place of
// records.
#include "core/parser.h"
#include "core/writer.h"
#include "support/tlmwriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace tlmtest;

namespace {

// Two sessions of 2000 voltage records each: many pages of the file.
TlmWriter TwoSessions()
{
    TlmWriter w;
    for (int s = 0; s < 2; ++s) {
        w.header();
        for (uint32_t i = 0; i < 2000; ++i)
            w.record(100 + i, 0x01, Payload().be16(0, static_cast<uint16_t>(i + 1)));
    }
    return w;
}

TSessionList Load(const std::string& path)
{
    TSessionList sessions;
    TParseResult r = ParseLogFile(path, &sessions, {}, nullptr);
    EXPECT_TRUE(r.Ok) << r.Error;
    return sessions;
}

// The records whose 20 bytes now all read as zeros.
size_t ZeroRecords(const TTelemetrySession& session)
{
    size_t zero = 0;
    for (const TSensorData* record : session.Data()) {
        bool all = true;
        for (uint8_t b : record->RawData())
            all = all && b == 0;
        zero += all;
    }
    return zero;
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(ChangedLog, AnUntouchedLogStaysAsItWasAndIsWritten)
{
    TempFile f;
    const TlmWriter w = TwoSessions();
    w.save(f.path());
    TSessionList sessions = Load(f.path());
    ASSERT_EQ(sessions.size(), 2u);
    ASSERT_TRUE(sessions[0]->LogBytes());
    EXPECT_EQ(sessions[0]->LogBytes()->FileName(), f.path());
    EXPECT_EQ(ZeroRecords(*sessions[0]) + ZeroRecords(*sessions[1]), 0u);
    EXPECT_EQ(ChangedLogBytes(sessions), nullptr);

    TempFile out("out.tlm");
    TWriteResult r = ExportAllSessionsToTlm(out.path(), sessions);
    EXPECT_TRUE(r.Ok) << r.Error;
    EXPECT_FALSE(r.SourceChanged);
    EXPECT_EQ(Load(out.path()).size(), 2u);

    // Bytes held in memory have no file that could change.
    TSessionList fromMemory;
    ASSERT_TRUE(ParseLogBytes(w.bytes().data(), w.size(), "log.tlm", &fromMemory, {}, nullptr).Ok);
    EXPECT_EQ(ChangedLogBytes(fromMemory), nullptr);
}

TEST(ChangedLog, ALogCutShortOrEmptiedIsToldAndNotWritten)
{
    struct Case {
        const char* What;
        off_t Size;  // the file's new size; -1: three quarters of it and a few bytes, inside a page
    };
    const Case cases[] = {{"cut inside the second session", -1}, {"emptied", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempFile f;
        const TlmWriter w = TwoSessions();
        w.save(f.path());
        TSessionList sessions = Load(f.path());
        ASSERT_EQ(sessions.size(), 2u);
        const off_t size = c.Size >= 0 ? c.Size : static_cast<off_t>(w.size() * 3 / 4 + 6);
        ASSERT_EQ(::truncate(f.path().c_str(), size), 0);

        // Told at once, before anything past the new end was read.
        EXPECT_EQ(ChangedLogBytes(sessions), sessions[0]->LogBytes().get());
        EXPECT_GT(ZeroRecords(*sessions[1]), 0u) << "the records past the end read as zeros";
        if (c.Size == 0) {
            EXPECT_EQ(ZeroRecords(*sessions[0]), 2000u);
        }

        TempFile out("out.tlm");
        WriteText(out.path(), "an older log");
        for (bool all : {true, false}) {
            TWriteResult r = all ? ExportAllSessionsToTlm(out.path(), sessions)
                                 : ExportSessionToTlm(out.path(), *sessions[1]);
            EXPECT_FALSE(r.Ok);
            EXPECT_TRUE(r.SourceChanged);
            EXPECT_EQ(Contents(out.path()), "an older log");
        }
    }
}

TEST(ChangedLog, PagesReplacedByZerosAreToldAlsoWhenTheFileGrowsBack)
{
    // The pages lost while the file was empty read as zeros for good, whatever the file holds later.
    TempFile f;
    const TlmWriter w = TwoSessions();
    w.save(f.path());
    TSessionList sessions = Load(f.path());
    ASSERT_EQ(sessions.size(), 2u);
    ASSERT_EQ(::truncate(f.path().c_str(), 0), 0);
    EXPECT_EQ(ZeroRecords(*sessions[0]), 2000u);
    w.save(f.path());  // the same bytes again, in the same file
    EXPECT_EQ(ZeroRecords(*sessions[0]), 2000u);
    EXPECT_EQ(ChangedLogBytes(sessions), sessions[0]->LogBytes().get());

    // A log opened anew from it reads whole and unchanged.
    TSessionList again = Load(f.path());
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(ZeroRecords(*again[0]) + ZeroRecords(*again[1]), 0u);
    EXPECT_EQ(ChangedLogBytes(again), nullptr);
}
