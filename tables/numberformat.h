// Number texts of the tables, exports and graphs. Locale-independent: the decimal separator is always ".".
// Every rounding to a shown digit takes halves away from zero, measured on the exact binary value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Fixed-point text with exactly `decimals` decimals ("%.2f" for 2); no "-" on a value shown as zero.
std::string FormatFixed(double value, int decimals);

// A format picture of the dataset's kind: up to three sections "positive;negative;zero", each made of
// literal text around the placeholders "0" (a digit always shown) and "#" (a digit shown when needed) with
// an optional "."; "#0.00", "#0", "0#", "+#0.0000000;-#0.0000000;#0.0000000". A value that rounds to zero
// takes the zero section when there is one. An empty picture gives FormatGeneral with 15 digits.
std::string FormatFloat(std::string_view picture, double value);

// The shortest text with at most `precision` significant digits: fixed-point, or "1.5E20" / "1E-7"
// when the value has more integer digits than `precision` or is below 0.00001.
std::string FormatGeneral(double value, int precision);

std::string IntToStr(int64_t value);

