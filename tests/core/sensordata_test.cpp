/*
 * Checks the record helpers: picking the identifier byte of a raw record, decoding and checking
 * BCD bytes, and turning raw clock values into hundredths of a second and into text.
 */
#include "core/sensordata.h"
#include "core/session.h"
#include "support/tlmwriter.h"

#include <gtest/gtest.h>

using namespace tlmtest;

TEST(SensorDataHelpers, GetIdPicksTheIdentifierByte)
{
    // Each case gives the two bytes passed to MakeRecord and the expected identifier; 0x12 with
    // 0x40 gives 0x40, but 0x7A with 3 gives 0x7A.
    struct Case { uint8_t b4, b5, id; } cases[] = {
        {0x7A, 3, 0x7A}, {0x7A, 0, 0x7A}, {0x00, 0x7E, 0x7E}, {0x12, 0x00, 0x12},
        {0x12, 0x40, 0x40}, {0, 0, 0}, {0xFE, 0, 0xFE},
    };
    for (auto c : cases) {
        Raw r = MakeRecord(0, c.b4, {}, c.b5);
        EXPECT_EQ(TSensorData::GetId(r), c.id) << int(c.b4) << "/" << int(c.b5);
    }
}

TEST(SensorDataHelpers, Bcd)
{
    EXPECT_EQ(BcdToByte(0x99), 99);
    EXPECT_EQ(BcdToByte(0x00), 0);
    EXPECT_EQ(BcdToByte(0x47), 47);
    EXPECT_FALSE(IsValidBcd(0x9A));
    EXPECT_FALSE(IsValidBcd(0xA0));
    EXPECT_TRUE(IsValidBcd(0x90));
    EXPECT_TRUE(IsValidBcd(0x00));
}

TEST(SensorDataHelpers, TimestampToStr)
{
    // Values count hundredths of a second, so 12345 prints as 0:02:03.45; hours never wrap, and
    // the largest 32-bit value prints 11930 hours.
    struct Case { uint32_t h; const char* text; } cases[] = {
        {0, "0:00:00.00"}, {12345, "0:02:03.45"}, {360000, "1:00:00.00"},
        {27, "0:00:00.27"}, {4294967295u, "11930:27:52.95"},
    };
    for (auto c : cases)
        EXPECT_EQ(TimestampToStr(c.h), c.text);
}

TEST(SensorDataHelpers, RawToTimestampRoundsHalvesToEven)
{
    // Raw values at or below Min give 0; at rate 1000 a difference of 25 scales to 2.5, which
    // rounds to the even 2.
    struct Case { uint32_t raw, min; uint16_t rate; uint32_t t; } cases[] = {
        {100, 200, 10000, 0},    // below Min
        {200, 200, 10000, 0},    // at Min
        {12545, 200, 10000, 12345},
        {1025, 1000, 1000, 2},   // 2.5 -> 2
        {1035, 1000, 1000, 4},   // 3.5 -> 4
        {1015, 1000, 1000, 2},   // 1.5 -> 2
        {0xFFFFFFFF, 0, 10000, 0xFFFFFFFF},
    };
    for (auto c : cases)
        EXPECT_EQ(RawToTimestamp(c.raw, c.min, c.rate), c.t) << c.raw << " " << c.min << " " << c.rate;
}
