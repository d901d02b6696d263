// Time texts of the graph window, edge values included.
#include "graphs/timetext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Each text is sign, unpadded hours, minutes, seconds and two digits of hundredths. For example,
// 3661.5 s is 1 h 1 min 1.5 s, and the clamp of 4294967295 hundredths is 11930:27:52.95.
TEST(TimeText, SecondsOnTheXAxis)
{
    const struct {
        double Seconds;
        const char* Text;
    } cases[] = {
        {0, "0:00:00.00"},
        {3661.5, "1:01:01.50"},
        {-0.5, "-0:00:00.50"},
        {12.34, "0:00:12.34"},
        {-5, "-0:00:05.00"},
        {0.125, "0:00:00.12"},  // 12.5 hundredths: halves go to the even neighbour
        {0.135, "0:00:00.14"},
        {1e300, "11930:27:52.95"},  // clamped to the largest number of hundredths
        {-1e300, "-11930:27:52.95"},
        {std::numeric_limits<double>::infinity(), "11930:27:52.95"},
        {std::nan(""), "0:00:00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecondsToTimeText(c.Seconds), c.Text) << c.Seconds;
}

TEST(TimeText, ClockTimesAndHitLabels)
{
    // ClockTimeText takes hundredths and drops the sign: 4523456 is 45234.56 s, or 12 h 33 min
    // 54.56 s.
    EXPECT_EQ(ClockTimeText(4523456), "12:33:54.56");
    EXPECT_EQ(ClockTimeText(-4523456), "12:33:54.56");
    EXPECT_EQ(ClockTimeText(std::nan("")), "0:00:00.00");
    EXPECT_EQ(ClockTimeText(1e20), "11930:27:52.95");
    EXPECT_EQ(HitPointLabel(75.5, 12.3, false, 2), "0:01:15.50 : 12.30");
    EXPECT_EQ(HitPointLabel(75.5, 47.1234567, false, 7), "0:01:15.50 : 47.1234567");
    EXPECT_EQ(HitPointLabel(-75.5, 3, false, 0), "0:01:15.50 : 3");
    EXPECT_EQ(HitPointLabel(1, 4523456, true, 2), "0:00:01.00 : 12:33:54.56");
    // The sign is dropped and the value rounded to a whole: -2.5 gives 2, and 4294967294.6 rounds
    // up to the 32-bit maximum.
    EXPECT_EQ(ClampedWhole(-2.5), 2u);
    EXPECT_EQ(ClampedWhole(4294967294.6), 4294967295u);
}
