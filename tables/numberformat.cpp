/*
 * Turns doubles into text with std::to_chars, which ignores the locale, and makes halves round
 * away from zero by nudging an exact tie to the next double up before to_chars rounds it.
 * FormatFixed and FormatFloat share FixedDigits. FormatFloat splits its picture into up to three
 * sections; ScanSection reads a section's prefix, suffix and digit counts, and ApplySection lays
 * the rounded digits out under them.
 */
#include "tables/numberformat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace {

// The largest double has 309 integer digits, so 309 + 1 + 100 characters fit the 512-byte buffers.
constexpr int kMaxDecimals = 100;  // keeps every fixed text of a double within the buffer below

// Whether a (finite, > 0) lies exactly halfway between two multiples of 10^-decimals. With a = M * 2^E,
// M odd, a * 10^d = M * 5^d * 2^(E+d) ends in exactly one half when E + d = -1.
bool IsTie(double a, int decimals)
{
    int e = 0;
    double m = std::frexp(a, &e);
    auto mant = static_cast<uint64_t>(std::ldexp(m, 53));
    if (mant == 0)
        return false;
    // Example: 0.125 = 2^-3 gives e = -2 and mant = 2^52 with 52 trailing zeros, so exp2 = -3, and
    // with 2 decimals -3 + 2 = -1 marks a tie.
    int exp2 = e - 53 + std::countr_zero(mant);
    return exp2 + decimals == -1;
}

// Fixed-point digits of |value| rounded to `decimals`, halves away from zero, written to buf.
std::string_view FixedDigits(double a, int decimals, char (&buf)[512])
{
    if (a != 0 && IsTie(a, decimals))
        a = std::nextafter(a, INFINITY);
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, decimals);
    return std::string_view(buf, static_cast<size_t>(r.ptr - buf));
}

std::string FixedDigits(double a, int decimals)
{
    char buf[512];
    return std::string(FixedDigits(a, decimals, buf));
}

bool AllZeroDigits(std::string_view s)
{
    for (char c : s)
        if (c >= '1' && c <= '9')
            return false;
    return true;
}

struct TSection {
    std::string_view Prefix, Suffix;
    int MinInt = 0;     // integer digits always shown
    int MaxDec = 0;     // decimals at most
    int MinDec = 0;     // decimals always shown
    bool Empty = true;  // no placeholders and no text
};

TSection ScanSection(std::string_view s)
{
    TSection sec;
    sec.Empty = s.empty();
    size_t first = s.find_first_of("0#.");
    if (first == std::string_view::npos) {
        sec.Prefix = s;
        return sec;
    }
    size_t last = s.find_last_of("0#.");
    sec.Prefix = s.substr(0, first);
    sec.Suffix = s.substr(last + 1);
    std::string_view body = s.substr(first, last - first + 1);
    size_t point = body.find('.');
    std::string_view intPart = body.substr(0, point);
    // Integer placeholders count from the first "0" on: "#0" gives 1, "0#" gives 2, "##" gives 0.
    size_t firstZero = intPart.find('0');
    if (firstZero != std::string_view::npos)
        for (size_t i = firstZero; i < intPart.size(); ++i)
            if (intPart[i] == '0' || intPart[i] == '#')
                ++sec.MinInt;
    if (point != std::string_view::npos) {
        int pos = 0;
        for (char c : body.substr(point + 1)) {
            if (c != '0' && c != '#')
                continue;
            ++pos;
            // MinDec is the position of the last "0" after the point and MaxDec the count of
            // placeholders there: "0.0#" gives 1 and 2.
            if (c == '0')
                sec.MinDec = pos;
        }
        sec.MaxDec = pos;
    }
    return sec;
}

std::string ApplySection(const TSection& sec, std::string_view digits, bool minus)
{
    const size_t point = digits.find('.');
    std::string_view intPart = digits.substr(0, point);
    std::string_view frac = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    // Trailing zeros are cut down to MinDec, and a bare "0" integer part is dropped so that MinInt
    // alone decides the leading zeros: 0.5 under "#.##" gives ".5", under "#0.00" gives "0.50".
    while (static_cast<int>(frac.size()) > sec.MinDec && frac.back() == '0')
        frac.remove_suffix(1);
    if (intPart == "0")
        intPart = {};
    const size_t pad = static_cast<int>(intPart.size()) < sec.MinInt ? sec.MinInt - intPart.size() : 0;
    std::string out;
    out.reserve(1 + sec.Prefix.size() + pad + intPart.size() + 1 + frac.size() + sec.Suffix.size());
    // The sign goes before the prefix.
    if (minus)
        out += '-';
    out += sec.Prefix;
    out.append(pad, '0');
    out += intPart;
    if (!frac.empty()) {
        out += '.';
        out += frac;
    }
    out += sec.Suffix;
    return out;
}

}  // namespace

std::string FormatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    std::string digits = FixedDigits(std::fabs(value), decimals);
    // AllZeroDigits keeps "-" off a value shown as zero: -0.001 with 2 decimals gives "0.00".
    if (value < 0 && !AllZeroDigits(digits))
        digits.insert(0, 1, '-');
    return digits;
}

std::string FormatFloat(std::string_view picture, double value)
{
    if (picture.empty())
        return FormatGeneral(value, 15);
    if (!std::isfinite(value))
        return FormatFixed(value, 0);
    std::string_view parts[3];
    size_t count = 0;
    for (size_t start = 0;;) {
        size_t semi = picture.find(';', start);
        // Text after a third ";" belongs to no section and is ignored.
        parts[count++] = picture.substr(start, semi == std::string_view::npos ? semi : semi - start);
        if (semi == std::string_view::npos || count == 3)
            break;
        start = semi + 1;
    }
    auto section = [&](size_t i) { return i < count ? ScanSection(parts[i]) : TSection{}; };
    TSection pos = section(0), neg = section(1), zero = section(2);

    bool negative = value < 0;
    // A negative value with its own non-empty section carries its sign as that section's literal
    // text; otherwise the positive section gets a "-".
    bool ownNegative = negative && !neg.Empty;
    const TSection& sec = ownNegative ? neg : pos;
    char buf[512];
    std::string_view digits = FixedDigits(std::fabs(value), std::min(sec.MaxDec, kMaxDecimals), buf);
    // A value that rounds to zero, of either sign, is written as 0 under the zero section or else
    // the positive one, never with a sign.
    if (AllZeroDigits(digits)) {
        const TSection& z = zero.Empty ? pos : zero;
        return ApplySection(z, FixedDigits(0.0, std::min(z.MaxDec, kMaxDecimals), buf), false);
    }
    return ApplySection(sec, digits, negative && !ownNegative);
}

std::string FormatGeneral(double value, int precision)
{
    if (!std::isfinite(value))
        return FormatFixed(value, 0);
    if (value == 0)
        return "0";
    if (precision < 1)
        precision = 1;
    double a = std::fabs(value);
    char buf[64];
    auto sci = [&](double x) {
        auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, precision - 1);
        return std::string(buf, r.ptr);
    };
    std::string s = sci(a);
    // The exponent is read after to_chars has rounded to precision digits, so 9.96 at 2 digits
    // already gives exponent 1.
    int exp10 = std::stoi(s.substr(s.find('e') + 1));
    int decimals = precision - 1 - exp10;
    // decimals is the place of the last significant digit counted from the point; the nudge, as in
    // FixedDigits, can change the exponent, so it is read again.
    if (decimals >= 0 && IsTie(a, decimals)) {
        s = sci(std::nextafter(a, INFINITY));
        exp10 = std::stoi(s.substr(s.find('e') + 1));
    }
    std::string mant = s.substr(0, s.find('e'));
    std::string digits;  // significant digits without the point
    for (char c : mant)
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    // With precision 15, 1.5e20 gives "1.5E20" and 1e-7 gives "1E-7"; 0.00123 gives "0." plus two
    // zeros plus "123"; 1200 gives "12" padded to "1200".
    if (exp10 >= precision || a < 1e-5) {
        out += digits[0];
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        out += 'E';
        if (exp10 < 0)
            out += '-';
        out += std::to_string(std::abs(exp10));
    } else if (exp10 < 0) {
        out += "0." + std::string(-exp10 - 1, '0') + digits;
    } else {
        if (static_cast<int>(digits.size()) <= exp10 + 1) {
            out += digits + std::string(exp10 + 1 - digits.size(), '0');
        } else {
            out += digits.substr(0, exp10 + 1) + '.' + digits.substr(exp10 + 1);
        }
    }
    return out;
}

std::string IntToStr(int64_t value)
{
    // 24 bytes hold the 20 characters of the lowest int64_t.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}
