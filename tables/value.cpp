/*
 * Converts a cell value to double, int64 or text; AsInt64 sends every non-integer kind through
 * AsDouble, then rounds half to even and range-checks.
 */
#include "tables/value.h"

#include "tables/numberformat.h"

#include <charconv>
#include <cmath>

double TValue::AsDouble() const
{
    switch (Kind()) {
    case vkNull: return 0;
    case vkInteger: return static_cast<double>(Integer());
    case vkFloat: return Float();
    case vkText: break;
    }
    const std::string& t = Text();
    double v = 0;
    const char* b = t.data();
    const char* e = b + t.size();
    // from_chars rejects a leading plus, so it is skipped: "+2.5" reads as 2.5.
    if (b != e && *b == '+')
        ++b;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e)
        throw TTableError("'" + t + "' is not a valid number");
    return v;
}

int64_t TValue::AsInt64() const
{
    if (Kind() == vkInteger)
        return Integer();
    double v = RoundHalfEven(AsDouble());
    // Written negated so that NaN fails too; the bound is 2^63, itself outside int64_t, hence the
    // strict less-than.
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
        throw TTableError(FormatGeneral(v, 15) + " is not a valid integer");
    return static_cast<int64_t>(v);
}

std::string TValue::AsString() const
{
    switch (Kind()) {
    case vkNull: return {};
    case vkInteger: return IntToStr(Integer());
    case vkFloat: return FormatGeneral(Float(), 15);
    case vkText: break;
    }
    return Text();
}
