// Altitude-zero marks made by the user: the mark's bytes, where it goes, and the rows it refuses.
#include "core/altzero.h"
#include "core/sensors.h"
#include "support/tlmwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using tlmtest::Payload;
using tlmtest::Raw;

namespace {

// Raw timestamps start at 1000, so a record's Timestamp (raw - 1000 at rate 10000) differs from its raw
// timestamp and a mark that took the wrong one shows it.
constexpr uint32_t Start = 1000;

// Builds a session one record at a time at rate 10000; Max keeps the latest raw timestamp so the
// span set after each Add always runs from Start to the newest record.
struct TMarkSession {
    std::unique_ptr<TTelemetrySession> S = std::make_unique<TTelemetrySession>(
        TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, "M", 0, 10000);
    uint32_t Max = Start;

    // A record at Timestamp t (raw timestamp Start + t).
    TMarkSession& Add(uint32_t t, uint8_t id, const Payload& p = {})
    {
        // Each record's offset is 20 times the number of records before it, so offsets rise with
        // position and never reach the all-ones user offset.
        TSensorData* r = TSensorData::CreateSensor(*S, 20 * S->Count(), tlmtest::MakeRecord(Start + t, id, p));
        S->Add(r);
        Max = std::max(Max, Start + t);
        S->SetTime({Start, Max});
        return *this;
    }
    // Identifiers in stored order, used to compare the whole record list before and after a call.
    std::vector<uint8_t> Ids() const
    {
        std::vector<uint8_t> ids;
        for (const TSensorData* r : S->Data())
            ids.push_back(r->SensorID());
        return ids;
    }
};

// Bytes 0..1 hold the tenths big-endian and bytes 2..3 hold 0x7FFF; Altitude(123) gives 00 7B 7F
// FF, and Altitude(0x7FFF) gives the no-data value in the altitude bytes as well.
Payload Altitude(int16_t tenths) { return Payload().be16(0, static_cast<uint16_t>(tenths)).be16(2, 0x7FFF); }

}  // namespace

TEST(AltZeroMark, BytesAndPlace)
{
    struct Case {
        const char* what;
        TSensorId page;
        uint8_t recordId;
        Payload payload;
        std::array<uint8_t, 4> altitude;  // bytes 8..11 of the mark
        float metres;
    } cases[] = {
        {"altimeter 12.3 m", siAlt, siAlt, Altitude(123), {0x7B, 0, 0, 0}, 12.3f},
        {"altimeter below zero: sign-extended", siAlt, siAlt, Altitude(-15), {0xF1, 0xFF, 0xFF, 0xFF}, -1.5f},
        {"altimeter at the lowest value", siAlt, siAlt, Altitude(-32768), {0x00, 0x80, 0xFF, 0xFF}, -3276.8f},
        {"variometer 45.6 m", siVario, siVario, Altitude(456), {0xC8, 0x01, 0, 0}, 45.6f},
        {"GPS page (position identifier): altitude 0", siGpsPosition, siGpsStats,
         Payload().u8(6, 0x09).u8(7, 0x01), {0, 0, 0, 0}, 0.0f},
        {"GPS page (statistics identifier): altitude 0", siGpsStats, siGpsStats, Payload().u8(6, 0x09),
         {0, 0, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        TMarkSession m;
        // Other sensors at the same time, and the page's sensor at other times, are passed over.
        m.Add(0, siVoltage).Add(3, c.recordId, c.payload).Add(5, siVoltage).Add(5, siAccel);
        // Layout: 0 voltage at 0, 1 page record at 3, 2 voltage at 5, 3 accel at 5, 4 page record
        // at 5, 5 page record at 6, so index 4 is the only page record at time 5.
        m.Add(5, c.recordId, c.payload).Add(6, c.recordId, c.payload);
        const TSensorData* found = m.S->Data()[4];

        // Inserting at index 4 pushes the found record to index 5 and grows the count from 6 to 7.
        const TAltZeroResult res = InsertAltZeroMark(*m.S, c.page, 5);
        ASSERT_EQ(res.Outcome, TAltZeroOutcome::Inserted) << c.what;
        EXPECT_EQ(res.Index, 4u) << c.what;
        ASSERT_EQ(m.S->Count(), 7u) << c.what;
        EXPECT_EQ(m.S->Data()[5], found) << c.what << ": directly before the record";

        const TSensorData& mark = *m.S->Data()[4];
        // The raw timestamp 1005 is 0x03ED, stored little-endian as ED 03 in bytes 0..1; byte 4 is
        // 0x7B and bytes 8..11 hold the tenths as a sign-extended little-endian 32-bit value, so
        // -15 gives F1 FF FF FF; every other byte is zero.
        Raw expected{};
        const uint32_t raw = Start + 5;
        expected[0] = static_cast<uint8_t>(raw);
        expected[1] = static_cast<uint8_t>(raw >> 8);
        expected[4] = 0x7B;
        for (int i = 0; i < 4; ++i)
            expected[8 + i] = c.altitude[static_cast<size_t>(i)];
        EXPECT_EQ(mark.RawData(), expected) << c.what;
        EXPECT_EQ(mark.SensorID(), siAltZero) << c.what;
        EXPECT_EQ(mark.Offset(), UserRecordOffset) << c.what;
        // The user offset is the all-ones 64-bit value, which no record built here has.
        EXPECT_EQ(mark.Offset(), 0xFFFFFFFFFFFFFFFFull) << c.what;
        // The mark reports 5, derived from its raw 1005 the same way as the other records, not the
        // raw value itself.
        EXPECT_EQ(mark.Timestamp(), 5u) << c.what;
        EXPECT_EQ(mark.Session(), m.S.get()) << c.what;
        const auto* zero = dynamic_cast<const TAltZeroSensor*>(&mark);
        ASSERT_NE(zero, nullptr) << c.what;
        // The stored tenths come back as metres: -15 tenths gives -1.5 m and -32768 gives -3276.8
        // m.
        EXPECT_FLOAT_EQ(zero->GetAltZero(luMetric).Value, c.metres) << c.what;
    }
}

TEST(AltZeroMark, FirstRecordAtTheTimeAndRepeatedMarks)
{
    TMarkSession m;
    m.Add(2, siAlt, Altitude(10)).Add(2, siAlt, Altitude(20));
    ASSERT_EQ(InsertAltZeroMark(*m.S, siAlt, 2).Index, 0u);
    // Data()[0] is now the mark; its byte 8 reads 10, not 20, so it took the altitude of the first
    // of the two records at time 2.
    EXPECT_EQ(m.S->Data()[0]->RawData()[8], 10) << "the first record of the sensor at that time";

    // A second mark on the same row goes before the same record, after the first mark.
    const TAltZeroResult again = InsertAltZeroMark(*m.S, siAlt, 2);
    EXPECT_EQ(again.Outcome, TAltZeroOutcome::Inserted);
    EXPECT_EQ(again.Index, 1u);
    EXPECT_EQ(m.Ids(), (std::vector<uint8_t>{siAltZero, siAltZero, siAlt, siAlt}));
}

TEST(AltZeroMark, NothingHappensWithoutARecordOrAnAltitude)
{
    struct Case {
        const char* what;
        TSensorId page;
        uint32_t timestamp;
        TAltZeroOutcome outcome;
    } cases[] = {
        {"no record at that time", siAlt, 4, TAltZeroOutcome::NoRecord},
        {"only another sensor at that time", siAlt, 1, TAltZeroOutcome::NoRecord},
        {"a page without altitude zero", siVoltage, 1, TAltZeroOutcome::NoRecord},
        {"altimeter altitude no data ($7FFF)", siAlt, 2, TAltZeroOutcome::NoAltitude},
        {"variometer altitude no data ($7FFF)", siVario, 1, TAltZeroOutcome::NoAltitude},
    };
    for (const Case& c : cases) {
        TMarkSession m;
        // Voltage and a no-data variometer share time 1, a no-data altimeter sits at time 2 and
        // time 4 has no record, so each case meets one kind of refusal.
        m.Add(1, siVoltage).Add(1, siVario, Altitude(0x7FFF)).Add(2, siAlt, Altitude(0x7FFF)).Add(3, siAlt);
        const std::vector<uint8_t> before = m.Ids();
        EXPECT_EQ(InsertAltZeroMark(*m.S, c.page, c.timestamp).Outcome, c.outcome) << c.what;
        EXPECT_EQ(m.Ids(), before) << c.what << ": the records stay as they were";
    }
}

TEST(AltZeroMark, RemovedMarksLeaveTheSessionAndTheList)
{
    TMarkSession m;
    // Before the call: alt at 1, file mark at 2, alt at 3, file mark at 4; the user mark for time
    // 3 goes before the alt at 3, at index 2.
    m.Add(1, siAlt, Altitude(10)).Add(2, siAltZero).Add(3, siAlt, Altitude(20)).Add(4, siAltZero);
    ASSERT_EQ(InsertAltZeroMark(*m.S, siAlt, 3).Outcome, TAltZeroOutcome::Inserted);
    // Records: alt, file mark, user mark, alt, file mark.
    auto mark = [&m](std::size_t i) { return dynamic_cast<const TAltZeroSensor*>(m.S->Data()[i]); };
    const TAltZeroSensor* fileMark = mark(1);
    const TAltZeroSensor* userMark = mark(2);
    const TAltZeroSensor* lastMark = mark(4);
    ASSERT_TRUE(fileMark && userMark && lastMark);
    const TSensorData* firstAlt = m.S->Data()[0];
    const TSensorData* secondAlt = m.S->Data()[3];

    // A mark held by a separate session, which RemoveAltZeroMarks must pass over when given m.S.
    TMarkSession other;
    other.Add(0, siAltZero);
    const auto* stranger = dynamic_cast<const TAltZeroSensor*>(other.S->Data()[0]);

    std::vector<const TAltZeroSensor*> list{fileMark, userMark, lastMark};
    const std::vector<const TAltZeroSensor*> gone{lastMark, stranger, fileMark};
    // Of the three in gone only lastMark and fileMark belong to m.S, hence 2; both also leave
    // list, where userMark stays.
    EXPECT_EQ(RemoveAltZeroMarks(*m.S, list, gone), 2u) << "a mark of another session changes nothing";
    const std::vector<const TSensorData*> left(m.S->Data().begin(), m.S->Data().end());
    EXPECT_EQ(left, (std::vector<const TSensorData*>{firstAlt, userMark, secondAlt})) << "the others keep their order";
    EXPECT_EQ(list, std::vector<const TAltZeroSensor*>{userMark});
    EXPECT_EQ(other.S->Count(), 1u);

    // An empty gone set removes nothing, from the session or from the list.
    EXPECT_EQ(RemoveAltZeroMarks(*m.S, list, {}), 0u);
    EXPECT_EQ(m.S->Count(), 3u);
    const std::vector<const TAltZeroSensor*> user{userMark};
    EXPECT_EQ(RemoveAltZeroMarks(*m.S, list, user), 1u) << "a mark the user made goes the same way";
    EXPECT_EQ(m.Ids(), (std::vector<uint8_t>{siAlt, siAlt}));
    EXPECT_TRUE(list.empty());
}
