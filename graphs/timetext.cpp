/*
 * Converts seconds or hundredths to time texts through TimestampToStr; every value first passes
 * ClampedWhole, which rounds its absolute value to a whole number and caps it at UINT32_MAX.
 */
#include "graphs/timetext.h"

#include "core/sensordata.h"
#include "tables/numberformat.h"

#include <algorithm>
#include <cmath>

uint32_t ClampedWhole(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = RoundHalfEven(std::fabs(value));
    if (whole >= 4294967295.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(whole);
}

std::string SecondsToTimeText(double seconds)
{
    const std::string text = TimestampToStr(ClampedWhole(seconds * 100));
    // ClampedWhole drops the sign, so a negative time gets its minus here.
    return seconds < 0 ? "-" + text : text;
}

std::string ClockTimeText(double hundredths)
{
    return TimestampToStr(ClampedWhole(hundredths));
}

std::string HitPointLabel(double seconds, double value, bool clockTime, int precision)
{
    const std::string valueText = clockTime ? ClockTimeText(value) : FormatFixed(value, std::clamp(precision, 0, 15));
    return TimestampToStr(ClampedWhole(seconds * 100)) + " : " + valueText;
}
