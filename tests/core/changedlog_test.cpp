// A log changed under the open sessions: cut short, written over or made unreadable by another program
// while its bytes are mapped. The sessions tell it, and a ".tlm" export of them never writes the zeros or
// other bytes read in place of its records; a new file put in place of the open one changes nothing.
#include "core/parser.h"
#include "core/writer.h"
#include "support/tlmwriter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tlmtest;

namespace {

// Sessions of voltage records.
TlmWriter VoltageSessions(int sessions, uint32_t records)
{
    TlmWriter w;
    for (int s = 0; s < sessions; ++s) {
        w.header();
        for (uint32_t i = 0; i < records; ++i)
            w.record(100 + i, 0x01, Payload().be16(0, static_cast<uint16_t>(i + 1)));
    }
    return w;
}

// Two sessions of 2000 voltage records each: many pages of the file.
TlmWriter TwoSessions()
{
    return VoltageSessions(2, 2000);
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

// Writes the bytes at that offset of the file, in place (the file is not cut first); 0 when they were.
int PutAt(const std::string& path, std::size_t offset, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    return ::close(fd) == 0 && n == static_cast<ssize_t>(bytes.size()) ? 0 : -1;
}

// The time the test files are given before they are opened: an hour back, with nanoseconds.
const timespec Opened{::time(nullptr) - 3600, 123456789};

void SetModified(const std::string& path, const timespec& when)
{
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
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

TEST(ChangedLog, ALogCutShortEmptiedOrWrittenOverIsToldAndNotWritten)
{
    // The change another program makes to the open file. Before it, the file's time was set an hour
    // back, so that a write right after it always gives the file another time.
    using Change = void (*)(const std::string& path, const TlmWriter& log);
    struct Case {
        const char* What;
        Change Make;
        bool Told;         // the open log changed: told, and not written
        bool SecondZeros;  // records of the second session now read as zeros
        bool AllZeros;     // every record does
    };
    const Case cases[] = {
        {"cut inside the second session, off a page boundary",
         [](const std::string& path, const TlmWriter& log) {
             ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(log.size() * 3 / 4 + 6)), 0);
         },
         true, true, false},
        {"emptied", [](const std::string& path, const TlmWriter&) { ASSERT_EQ(::truncate(path.c_str(), 0), 0); }, true,
         true, true},
        {"its second half written over with zeros, the same size",
         [](const std::string& path, const TlmWriter& log) {
             const std::string zeros(log.size() - log.size() / 2, '\0');
             ASSERT_EQ(PutAt(path, log.size() / 2, zeros), 0);
         },
         true, true, false},
        {"a longer log written over it",
         [](const std::string& path, const TlmWriter&) {
             TlmWriter longer = TwoSessions();
             longer.header();
             for (uint32_t i = 0; i < 500; ++i)
                 longer.record(5000 + i, 0x01, Payload().be16(0, 7));
             longer.save(path);
         },
         true, false, false},
        {"grown at its end, its time then set back as it was",
         [](const std::string& path, const TlmWriter& log) {
             ASSERT_EQ(PutAt(path, log.size(), std::string(20, '\x01')), 0);
             SetModified(path, Opened);
         },
         true, false, false},
        {"only its time changed, by a nanosecond",
         [](const std::string& path, const TlmWriter&) {
             timespec later = Opened;
             ++later.tv_nsec;
             SetModified(path, later);
         },
         true, false, false},
        // Memory cards keep no nanoseconds: a copy put over the log at the same size differs in seconds.
        {"only its time changed, by two seconds on, the nanoseconds kept",
         [](const std::string& path, const TlmWriter&) {
             timespec later = Opened;
             later.tv_sec += 2;
             SetModified(path, later);
         },
         true, false, false},
        {"only its time changed, by a second back, the nanoseconds kept",
         [](const std::string& path, const TlmWriter&) {
             timespec earlier = Opened;
             earlier.tv_sec -= 1;
             SetModified(path, earlier);
         },
         true, false, false},
        {"another file of another size put in its place under its name",
         [](const std::string& path, const TlmWriter& log) {
             const std::string other = path + ".new";
             WriteText(other, std::string(log.size() / 2, '\0'));
             ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempFile f;
        const TlmWriter w = TwoSessions();
        w.save(f.path());
        SetModified(f.path(), Opened);
        TSessionList sessions = Load(f.path());
        ASSERT_EQ(sessions.size(), 2u);
        ASSERT_EQ(ChangedLogBytes(sessions), nullptr);
        c.Make(f.path(), w);

        // Told at once, before anything past a new end was read.
        EXPECT_EQ(ChangedLogBytes(sessions), c.Told ? sessions[0]->LogBytes().get() : nullptr);
        if (c.SecondZeros) {
            EXPECT_GT(ZeroRecords(*sessions[1]), 0u) << "what was cut or written over reads as zeros";
        } else {
            EXPECT_EQ(ZeroRecords(*sessions[1]), 0u);
        }
        EXPECT_EQ(ZeroRecords(*sessions[0]), c.AllZeros ? 2000u : 0u);

        TempFile out("out.tlm");
        WriteText(out.path(), "an older log");
        for (bool all : {true, false}) {
            TWriteResult r = all ? ExportAllSessionsToTlm(out.path(), sessions)
                                 : ExportSessionToTlm(out.path(), *sessions[1]);
            if (c.Told) {
                EXPECT_FALSE(r.Ok);
                EXPECT_TRUE(r.SourceChanged);
                EXPECT_EQ(Contents(out.path()), "an older log");
            } else {
                // The open log is the file as it was: written whole.
                EXPECT_TRUE(r.Ok) << r.Error;
                EXPECT_FALSE(r.SourceChanged);
                TSessionList written = Load(out.path());
                ASSERT_EQ(written.size(), all ? 2u : 1u);
                for (const auto& s : written) {
                    EXPECT_EQ(s->Count(), 2000u);
                    EXPECT_EQ(ZeroRecords(*s), 0u);
                }
            }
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

TEST(ChangedLog, ASmallLogReadWholeKeepsItsBytesWhenTheFileIsWrittenOver)
{
    // A log of a few pages is read into memory when it is opened: what is done to the file later does not
    // reach the sessions, so there is nothing to tell and the export writes the log as it was read.
    TempFile f;
    const TlmWriter w = VoltageSessions(1, 100);
    ASSERT_LT(w.size(), 16u * 1024);
    w.save(f.path());
    SetModified(f.path(), Opened);
    TSessionList sessions = Load(f.path());
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_TRUE(sessions[0]->LogBytes());
    WriteText(f.path(), std::string(w.size() * 2, '\0'));

    EXPECT_EQ(ChangedLogBytes(sessions), nullptr);
    EXPECT_EQ(sessions[0]->Count(), 100u);
    EXPECT_EQ(ZeroRecords(*sessions[0]), 0u);
    TempFile out("out.tlm");
    TWriteResult r = ExportAllSessionsToTlm(out.path(), sessions);
    EXPECT_TRUE(r.Ok) << r.Error;
    TSessionList written = Load(out.path());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]->Count(), 100u);
    EXPECT_EQ(ZeroRecords(*written[0]), 0u);
}
