#include "core/parser.h"
#include "core/sensors.h"
#include "core/writer.h"
#include "allocmeter.h"
#include "sessioncompare.h"
#include "support/tlmwriter.h"
#include "support/folderfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <typeinfo>

using namespace tlmtest;
namespace fs = std::filesystem;

namespace {

TSessionList Read(const std::string& path, bool useNewParser = true)
{
    TSessionList sessions;
    TParseOptions options;
    options.UseNewParser = useNewParser;
    TParseResult r = ParseLogFile(path, &sessions, options, nullptr);
    EXPECT_TRUE(r.Ok) << r.Error;
    return sessions;
}

TSessionList Read(const TlmWriter& w, bool useNewParser = true)
{
    TSessionList sessions;
    TParseOptions options;
    options.UseNewParser = useNewParser;
    TParseResult r = ParseLogBytes(w.bytes().data(), w.size(), "log.tlm", &sessions, options, nullptr);
    EXPECT_TRUE(r.Ok) << r.Error;
    return sessions;
}

Bytes FileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

Payload GpsStats() { return Payload().u8(6, 0x09).u8(2, 0x30); }
Payload GpsPos() { return Payload().u8(5, 0x47).u8(9, 0x08).u8(13, 0x01 | 0x02 | 0x08); }

// Two flights with every kind of record the writer treats apart.
TlmWriter RichLog()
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
    Payload identity = Payload().u8(0, 0x82).u8(1, 3).u8(2, 6).u8(3, 9).le16(4, 321).le32(6, 0xA1B2C3D4);
    Payload limits = Payload().u8(0, 0x92).le16(2, 5000).le16(4, 255).u8(12, 0xF6).u8(13, 60);
    TlmWriter w;
    w.header(a).rpmSetup(14, 250).escSetup(12, 345).gpsSetup(1, 3, 500).endSetup()
        .record(100, 0x01, Payload().be16(0, 1234))
        .record(110, 0x17, GpsStats()).record(120, 0x16, GpsPos())
        .record(130, 0x7A, Payload().u8(0, 0x11).u8(5, 0x22), 2)
        .record(140, 0x42, identity).record(150, 0x42, limits).record(155, 0x42, Payload().u8(0, 0x10).be16(2, 99))
        .record(160, 0x7C, Payload().le32(6, 1700000000))
        .record(170, 0x00, Payload().be16(0, 321), 0x12)
        .record(180, 0x99)
        .record(190, 0xFE, Payload().be16(0, 400))
        .record(200, 0x7B, Payload().le32(2, 15))
        .record(210, 0x7F).record(220, 0xFF).record(230, 0x15).record(240, 0x19)
        .record(250, 0x20, Payload().be16(0, 600));
    w.header(b).endSetup().record(1000, 0x12, Payload().be16(0, 10)).record(1200, 0x12).record(1100, 0x40);
    return w;
}

// How many records of a differ from those of b in kind, raw bytes or paired position (a log too long
// for a check per field).
std::size_t RecordsDiffering(const TTelemetrySession& a, const TTelemetrySession& b)
{
    if (a.Count() != b.Count())
        return std::max(a.Count(), b.Count());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.Count(); ++i) {
        const TSensorData& x = *a.Data()[i];
        const TSensorData& y = *b.Data()[i];
        auto* gx = dynamic_cast<const TGPSSensor*>(&x);
        auto* gy = dynamic_cast<const TGPSSensor*>(&y);
        const bool same = typeid(x) == typeid(y) && x.RawData() == y.RawData() &&
                          (!gx || gx->PosRawData() == gy->PosRawData());
        differing += !same;
    }
    return differing;
}

class RecordingWriteProgress : public IWriteProgress {
public:
    void Step(uint64_t position, uint64_t maximum) override { steps.emplace_back(position, maximum); }
    std::vector<std::pair<uint64_t, uint64_t>> steps;
};

}  // namespace

TEST(LogWriter, SessionWithoutRecordObjectsIsWrittenBlockByBlock)
{
    // No record has a class: the session keeps only its header, settings and time range.
    Header h;
    h.name = "Empty";
    h.unknown1 = 0x33;
    TlmWriter in;
    in.header(h).rpmSetup(14, 250).escSetup(12, 345).gpsSetup(1, 3, 500).endSetup().record(100, 0x99).record(300, 0x00);
    TSessionList sessions = Read(in);
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_EQ(sessions[0]->Count(), 0u);

    TempFile out("out.tlm");
    ASSERT_TRUE(ExportAllSessionsToTlm(out.path(), sessions).Ok);
    // Header, the RPM, speed-controller and GPS blocks, end of setup, start record, end record.
    TlmWriter expected;
    expected.header(h).rpmSetup(14, 250).escSetup(12, 345).gpsSetup(1, 3, 500).endSetup().record(100, 0x00).record(300, 0x00);
    EXPECT_EQ(FileBytes(out.path()), expected.bytes());
    EXPECT_EQ(expected.size(), 220u);

    for (bool useNewParser : {true, false}) {
        TSessionList again = Read(out.path(), useNewParser);
        sessiontest::ExpectSameSessions(sessions, again, {.offsets = false});
    }
}

TEST(LogWriter, RecordsAreWrittenWithTheirIdentifierInByteFour)
{
    TlmWriter in;
    in.header().endSetup()
        .record(10, 0x17, GpsStats()).record(15, 0x16, GpsPos())
        .record(20, 0x7A, Payload().u8(0, 1), 2)
        .record(30, 0x7A, Payload().u8(0, 2), 0)
        .record(40, 0x00, Payload().be16(0, 77), 0x12)
        .record(50, 0x12, Payload().be16(0, 88), 0x12)
        .record(60, 0x40, Payload().be16(0, 99));
    TSessionList sessions = Read(in);
    ASSERT_EQ(sessions.size(), 1u);
    const auto& data = sessions[0]->Data();
    ASSERT_EQ(data.size(), 6u);
    struct Case {
        const char* what;
        std::size_t index;
        Bytes expected;
    } cases[] = {
        {"GPS pair: statistics, then position with its own timestamp", 0,
         [] { TlmWriter w; w.record(10, 0x17, GpsStats()).record(15, 0x16, GpsPos()); return w.bytes(); }()},
        {"input with capture id 2", 1, TlmWriter().record(20, 0x7A, Payload().u8(0, 1), 2).bytes()},
        {"input with capture id 0", 2, TlmWriter().record(30, 0x7A, Payload().u8(0, 2), 0).bytes()},
        {"identifier read from byte 5", 3, TlmWriter().record(40, 0x12, Payload().be16(0, 77)).bytes()},
        {"byte 5 cleared", 4, TlmWriter().record(50, 0x12, Payload().be16(0, 88)).bytes()},
        {"plain record", 5, TlmWriter().record(60, 0x40, Payload().be16(0, 99)).bytes()},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        WriteTlmRecord(out, *data[c.index]);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(LogWriter, RoundTripGivesTheSameSessions)
{
    struct Case {
        const char* what;
        bool readWithNew;
        bool readBackWithNew;
    } cases[] = {
        {"current, then current", true, true},
        {"current, then legacy", true, false},
        {"legacy, then legacy", false, false},
        {"legacy, then current", false, true},
    };
    TlmWriter log = RichLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSessionList sessions = Read(log, c.readWithNew);
        ASSERT_EQ(sessions.size(), 2u);
        ASSERT_EQ(sessions[0]->Count(), 15u);
        TempFile out("round.tlm");
        TWriteResult w = ExportAllSessionsToTlm(out.path(), sessions);
        ASSERT_TRUE(w.Ok) << w.Error;
        TSessionList again = Read(out.path(), c.readBackWithNew);
        sessiontest::ExpectSameSessions(sessions, again, {.offsets = false});
        // What the reader knows about the session beyond its records.
        const TTelemetrySession& s = *again[0];
        EXPECT_EQ(s.GpsSettings().Distance, 500);
        EXPECT_EQ(s.GpsSettings().AltitudeKind, akAGL);
        EXPECT_TRUE(s.RtcSet());
        ASSERT_EQ(s.SmartBatts().size(), 1u);
        EXPECT_TRUE(s.SmartBatts()[0].LimitsSet);
    }
}

TEST(LogWriter, RecordsWithTimestampZeroSurviveTheCurrentParser)
{
    TlmWriter in;
    in.header().endSetup().record(0, 0x01).record(50, 0x01).record(0, 0x12).record(70, 0x12);
    TSessionList sessions = Read(in);
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_EQ(sessions[0]->Count(), 4u);
    TempFile out;
    ASSERT_TRUE(ExportAllSessionsToTlm(out.path(), sessions).Ok);
    sessiontest::ExpectSameSessions(sessions, Read(out.path()), {.offsets = false});
}

TEST(LogWriter, DeletedRowsRemoveExactlyTheirRecords)
{
    // Rate 10000 and a first timestamp of 100: a record's Timestamp is its raw timestamp - 100.
    TlmWriter in;
    in.header().endSetup()
        .record(100, 0x12).record(100, 0x7B)
        .record(110, 0x12).record(110, 0x7E).record(110, 0xFE)
        .record(120, 0x7F).record(120, 0xFF)
        .record(130, 0x15).record(130, 0x19)
        .record(140, 0x42, Payload().u8(0, 0x00)).record(140, 0x42, Payload().u8(0, 0x01))
        .record(140, 0x42, Payload().u8(0, 0x80)).record(140, 0x42, Payload().u8(0, 0x81))
        .record(150, 0x17, GpsStats()).record(150, 0x16, GpsPos())
        .record(160, 0x7C)
        .record(170, 0x01)
        .record(180, 0x42, Payload().u8(0, 0x02)).record(180, 0x42, Payload().u8(0, 0x01));
    using Key = std::tuple<uint8_t, uint32_t, uint8_t>;  // table identifier, Timestamp, table index
    struct Case {
        const char* what;
        std::vector<Key> deleted;
        std::vector<std::size_t> removed;  // indexes into the session's records
    } cases[] = {
        {"nothing deleted: everything stays", {}, {}},
        {"altimeter row: the mark at that time stays", {{0x12, 0, 0}}, {0}},
        {"another altimeter row", {{0x12, 10, 0}}, {2}},
        {"standard row: both identifiers of the table", {{0x7E, 10, 0}}, {3, 4}},
        {"the alias names the same table", {{0xFE, 10, 0}}, {3, 4}},
        {"RX row", {{0x7F, 20, 0}}, {5, 6}},
        {"turbine row takes the fuel record", {{0x15, 30, 0}}, {7, 8}},
        {"first battery table: battery 0 with its identity message", {{0x42, 40, 0}}, {9, 11}},
        {"second battery table: battery 1 with its identity message", {{0x42, 40, 1}}, {10, 12}},
        {"batteries 2 to 15 fill no table and stay", {{0x42, 80, 1}}, {17}},
        {"GPS row: the pair", {{0x17, 50, 0}}, {13}},
        {"kinds without a table are kept", {{0x7C, 60, 0}, {0x7B, 0, 0}}, {}},
        {"another time removes nothing", {{0x01, 71, 0}}, {}},
        {"several rows", {{0x01, 70, 0}, {0x12, 0, 0}, {0x12, 0, 0}}, {0, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSessionList sessions = Read(in);
        ASSERT_EQ(sessions.size(), 1u);
        TTelemetrySession& s = *sessions[0];
        ASSERT_EQ(s.Count(), 18u);
        for (auto [id, t, index] : c.deleted)
            s.AddDeletedRow(id, t, index);
        std::vector<std::pair<uint8_t, uint8_t>> expected;  // identifier and payload byte 0 of what stays
        std::vector<uint32_t> expectedStamps;
        for (std::size_t i = 0; i < s.Count(); ++i) {
            if (std::find(c.removed.begin(), c.removed.end(), i) != c.removed.end())
                continue;
            expected.emplace_back(s.Data()[i]->SensorID(), s.Data()[i]->Payload()[0]);
            expectedStamps.push_back(s.Data()[i]->TimestampRaw());
        }
        TempFile out;
        ASSERT_TRUE(ExportSessionToTlm(out.path(), s).Ok);
        TSessionList again = Read(out.path());
        ASSERT_EQ(again.size(), 1u);
        std::vector<std::pair<uint8_t, uint8_t>> got;
        std::vector<uint32_t> gotStamps;
        for (const TSensorData* r : again[0]->Data()) {
            got.emplace_back(r->SensorID(), r->Payload()[0]);
            gotStamps.push_back(r->TimestampRaw());
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(gotStamps, expectedStamps);
        EXPECT_EQ(again[0]->Time().Min, 100u);
        EXPECT_EQ(again[0]->Time().Max, 180u);
    }
}

TEST(LogWriter, DeletedRowKeys)
{
    TSessionList sessions = Read(TlmWriter().header().endSetup().record(100, 0xFE).record(110, 0x19));
    ASSERT_EQ(sessions.size(), 1u);
    TTelemetrySession& s = *sessions[0];
    s.AddDeletedRow(0xFE, 0);
    s.AddDeletedRow(0x7E, 0);  // the same row again
    s.AddDeletedRow(0x19, 10);
    ASSERT_EQ(s.DeletedRows().size(), 2u);
    EXPECT_EQ(s.DeletedRows()[0].TableSensorId, 0x7E);
    EXPECT_EQ(s.DeletedRows()[1].TableSensorId, 0x15);
    EXPECT_EQ(s.DeletedRows()[1].Timestamp, 10u);
    EXPECT_TRUE(s.InDeletedRow(*s.Data()[0]));
    EXPECT_TRUE(s.InDeletedRow(*s.Data()[1]));
    s.ClearDeletedRows();
    EXPECT_TRUE(s.DeletedRows().empty());
    EXPECT_FALSE(s.InDeletedRow(*s.Data()[0]));
}

TEST(LogWriter, ProgressMovesPerSessionOrPerRecord)
{
    TSessionList sessions = Read(RichLog());
    ASSERT_EQ(sessions.size(), 2u);
    TempFile out;
    RecordingWriteProgress all;
    ASSERT_TRUE(ExportAllSessionsToTlm(out.path(), sessions, &all).Ok);
    std::vector<std::pair<uint64_t, uint64_t>> expected = {{0, 1}, {1, 1}};
    EXPECT_EQ(all.steps, expected);

    RecordingWriteProgress one;
    sessions[1]->AddDeletedRow(0x12, 0);
    ASSERT_TRUE(ExportSessionToTlm(out.path(), *sessions[1], &one).Ok);
    expected = {{0, 2}, {1, 2}, {2, 2}};  // deleted records count too
    EXPECT_EQ(one.steps, expected);
}

TEST(LogWriter, TheBufferTakesTheRoomOfWhatIsWrittenUpToAMegabyte)
{
    // A short log takes a few kilobytes of heap, not the megabyte a long one is handed over in.
    TSessionList rich = Read(RichLog());
    TempFile out;
    allocmeter::Start();
    const bool allOk = ExportAllSessionsToTlm(out.path(), rich).Ok;
    const bool oneOk = ExportSessionToTlm(out.path(), *rich[0]).Ok;
    const allocmeter::TCounts shortLog = allocmeter::Stop();
    ASSERT_TRUE(allOk && oneOk);
    EXPECT_LT(shortLog.Peak, 16 * 1024);

    // A log of more than a megabyte, GPS pairs among its records: the buffer stays near a megabyte and
    // the file reads back whole.
    TlmWriter w;
    for (uint32_t flight = 0; flight < 3; ++flight) {
        w.header().endSetup();
        for (uint32_t i = 0; i < 20000 - flight * 3000; ++i) {
            if (i % 5 == 0)
                w.record(100 + i, 0x17, GpsStats()).record(100 + i, 0x16, GpsPos());
            else
                w.record(100 + i, 0x01, Payload().be16(0, static_cast<uint16_t>(i)));
        }
    }
    TSessionList sessions = Read(w);
    ASSERT_EQ(sessions.size(), 3u);
    ASSERT_NE(dynamic_cast<const TGPSSensor*>(sessions[0]->Data()[0]), nullptr);
    allocmeter::Start();
    TWriteResult all = ExportAllSessionsToTlm(out.path(), sessions);
    const allocmeter::TCounts longLog = allocmeter::Stop();
    ASSERT_TRUE(all.Ok) << all.Error;
    EXPECT_LT(longLog.Peak, (1 << 20) + 16 * 1024);
    EXPECT_GT(fs::file_size(out.path()), 1u << 20);
    TSessionList back = Read(out.path());
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(RecordsDiffering(*sessions[i], *back[i]), 0u) << "flight " << i;

    TWriteResult one = ExportSessionToTlm(out.path(), *sessions[1]);
    ASSERT_TRUE(one.Ok) << one.Error;
    TSessionList again = Read(out.path());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(RecordsDiffering(*sessions[1], *again[0]), 0u);
}

TEST(LogWriter, EmptySessionListGivesAnEmptyFile)
{
    TempFile out;
    TSessionList none;
    ASSERT_TRUE(ExportAllSessionsToTlm(out.path(), none).Ok);
    EXPECT_TRUE(fs::exists(out.path()));
    EXPECT_EQ(fs::file_size(out.path()), 0u);
}

TEST(LogWriter, ReplacesTheTargetOnlyWhenComplete)
{
    TSessionList sessions = Read(RichLog());
    TempFile target("flight.tlm");
    const Bytes old = {'o', 'l', 'd'};
    TlmWriter().raw(old).save(target.path());
    ASSERT_EQ(::chmod(target.path().c_str(), 0640), 0);

    ASSERT_TRUE(ExportAllSessionsToTlm(target.path(), sessions).Ok);
    EXPECT_NE(FileBytes(target.path()), old);
    EXPECT_EQ(Read(target.path()).size(), 2u);
    struct stat st{};
    ASSERT_EQ(::stat(target.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(target.dir()), std::vector<std::string>{"flight.tlm"});
}

TEST(LogWriter, FailuresLeaveTheOldFileAndNoPartialFile)
{
    TSessionList sessions = Read(RichLog());
    TempFile dir("unused");
    const std::string folder = dir.dir();

    // The folder does not exist.
    std::string missing = folder + "/no/such/folder/x.tlm";
    TWriteResult r = ExportAllSessionsToTlm(missing, sessions);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("Cannot create file"), std::string::npos) << r.Error;
    EXPECT_NE(r.Error.find(missing), std::string::npos) << r.Error;

    // The target is a folder: the finished file cannot take its place.
    fs::create_directory(folder + "/taken.tlm");
    r = ExportSessionToTlm(folder + "/taken.tlm", *sessions[0]);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("Cannot replace file"), std::string::npos) << r.Error;
    EXPECT_TRUE(fs::is_directory(folder + "/taken.tlm"));

    // A write that fails on the way (the file size limit stands in for a full disk).
    std::string target = folder + "/flight.tlm";
    const Bytes old(100, 0xAB);
    TlmWriter().raw(old).save(target);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 150;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    r = ExportAllSessionsToTlm(target, sessions);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("Cannot write file"), std::string::npos) << r.Error;
    EXPECT_EQ(FileBytes(target), old);

    std::vector<std::string> left = {"flight.tlm", "taken.tlm"};
    EXPECT_EQ(FilesIn(folder), left);
}

// Regression: the temporary file was named after the target with a suffix, so an export to a name of the
// longest legal length failed.
TEST(LogWriter, ExportToANameOfTheLongestLegalLength)
{
    TSessionList sessions = Read(RichLog());
    TempFile dir("unused");
    const std::string name = std::string(255 - 4, 'f') + ".tlm";
    const std::string target = dir.dir() + "/" + name;
    ASSERT_TRUE(ExportAllSessionsToTlm(target, sessions).Ok);
    TWriteResult again = ExportSessionToTlm(target, *sessions[0]);  // replacing it works as well
    ASSERT_TRUE(again.Ok) << again.Error;
    EXPECT_EQ(Read(target).size(), 1u);
    EXPECT_EQ(FilesIn(dir.dir()), std::vector<std::string>{name});
}

TEST(LogWriter, SomethingThatIsNoFileIsNeverReplaced)
{
    TSessionList sessions = Read(RichLog());
    TempFile dir("unused");
    const std::string pipe = dir.dir() + "/pipe.tlm";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TWriteResult r = ExportAllSessionsToTlm(pipe, sessions);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("Cannot replace file"), std::string::npos) << r.Error;
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(FilesIn(dir.dir()), std::vector<std::string>{"pipe.tlm"});
}
