// The time texts of the graph window: X axis labels, labels of clock-time Y axes and the label at the mouse
// hit point. Every value is clamped before it becomes a whole number of hundredths, so huge, negative and
// NaN values give a text and never an undefined conversion. No Qt here.
#pragma once

#include <cstdint>
#include <string>

// |value| rounded to a whole number (halves to even), within 0 .. 4294967295; NaN gives 0.
uint32_t ClampedWhole(double value);

// Seconds as hundredths through TimestampToStr, "-" before it for a negative value: 12.34 gives
// "0:00:12.34", -5 gives "-0:00:05.00".
std::string SecondsToTimeText(double seconds);

// A clock-time value, already in hundredths, as TimestampToStr of its rounded absolute value.
std::string ClockTimeText(double hundredths);

// The hit-point label: the X time (without sign), " : ", then the value as a clock time when `clockTime`,
// else with exactly `precision` decimals. 75.5 s and 12.3 at precision 2: "0:01:15.50 : 12.30".
std::string HitPointLabel(double seconds, double value, bool clockTime, int precision);
