// Every value a user sees of the generated digest log stays as stored in expected_digests.txt: every
// cell of every table of every session in every mode, with both parsers and two sets of settings, and the
// .tlm export of every session, whether the log is loaded from memory or from a file. A change meant to
// alter these values regenerates the file with log_digest.
#include "logdigest.h"

#include "core/parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ExpectedDigests()
{
    std::ifstream f(std::filesystem::path(QUORLIN_DIGEST_DIR) / "expected_digests.txt");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

TEST(LogDigest, EveryVisibleValueOfTheGeneratedLogStaysTheSame)
{
    const std::string expected = ExpectedDigests();
    ASSERT_FALSE(expected.empty()) << "expected_digests.txt is missing";
    const std::vector<uint8_t> log = logdigest::DigestLog();
    for (auto from : {logdigest::TLoadFrom::Memory, logdigest::TLoadFrom::File}) {
        SCOPED_TRACE(from == logdigest::TLoadFrom::File ? "loaded from a file" : "loaded from memory");
        const auto digests = logdigest::DigestsOf(log, std::filesystem::temp_directory_path(), from);
        EXPECT_EQ(logdigest::Format(digests), expected);
    }
}

TEST(LogDigest, AChangedValueChangesTheDigest)
{
    std::vector<uint8_t> log = logdigest::DigestLog();
    const auto before = logdigest::DigestsOf(log, std::filesystem::temp_directory_path());
    // The last payload byte of a record in the middle of the first session.
    {
        TSessionList sessions;
        ASSERT_TRUE(ParseLogBytes(log.data(), log.size(), "digest.tlm", &sessions, {}, nullptr).Ok);
        ASSERT_FALSE(sessions.empty());
        const TTelemetrySession& s = *sessions.front();
        log[s.Data()[s.Count() / 2]->Offset() + 19] ^= 0x01;
    }
    const auto after = logdigest::DigestsOf(log, std::filesystem::temp_directory_path());
    ASSERT_EQ(before.size(), after.size());
    int changedTables = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].Name.ends_with("sessions") || before[i].Name.ends_with("tlm")) {
            EXPECT_NE(before[i].Value, after[i].Value) << before[i].Name;
        } else if (before[i].Value != after[i].Value) {
            ++changedTables;
        }
    }
    EXPECT_GT(changedTables, 0);
}
