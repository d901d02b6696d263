/*
 * Stores the cells of one field as a typed value array kept row for row in step with the base's
 * null bitmap, with Null rows holding an empty value. TColumn::Create picks the array's element
 * type from the field class. Numeric columns take numbers directly when they fit. Texts and
 * out-of-range numbers go through the same parsing, rounding and range checks that ConvertCell
 * uses, so both give the same cells and the same TTableError messages. Ordering reads come as
 * unsigned keys whose order matches the values, and as doubles with NaN for Null.
 */
#include "tables/column.h"

#include "tables/numberformat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

[[noreturn]] void ThrowNotValid(const std::string& text, TFieldClass cls)
{
    throw TTableError("'" + text + "' is not a valid value for a " + std::string(FieldClassName(cls)));
}

int64_t ParseInteger(const std::string& text, TFieldClass cls)
{
    int64_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars does not accept a leading '+', so it is skipped: "+7" gives 7. The whole text
    // must parse, so " 7" or "7x" throws.
    if (b != e && *b == '+')
        ++b;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e)
        ThrowNotValid(text, cls);
    return v;
}

double ParseFloat(const std::string& text, TFieldClass cls)
{
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    // from_chars sets an error for an exponent beyond double range, which throws here like any
    // other text that fails to parse.
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e)
        ThrowNotValid(text, cls);
    return v;
}

// The integer itself when the class can hold it.
int64_t CheckRange(TFieldClass cls, int64_t x)
{
    if (x < ClassMin(cls) || x > ClassMax(cls))
        throw TTableError(IntToStr(x) + " is out of range for a " + std::string(FieldClassName(cls)));
    return x;
}

// A float rounded to an integer, halves to even.
int64_t FloatToInteger(TFieldClass cls, double d)
{
    // 9.2e18 stays below 2^63 (about 9.223e18), so the rounded value always fits int64_t before
    // the class check. NaN and infinities fail isfinite first.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw TTableError(FormatGeneral(d, 15) + " is out of range for a " + std::string(FieldClassName(cls)));
    return CheckRange(cls, static_cast<int64_t>(RoundHalfEven(d)));
}

int64_t ToInteger(TFieldClass cls, const TValue& v)
{
    switch (v.Kind()) {
    case TValue::vkInteger: return CheckRange(cls, v.Integer());
    case TValue::vkFloat: return FloatToInteger(cls, v.Float());
    case TValue::vkText: return CheckRange(cls, ParseInteger(v.Text(), cls));
    // Null yields 0 here, but Append and ConvertCell deal with Null and empty text before calling.
    case TValue::vkNull: break;
    }
    return 0;
}

float ToSingle(const TValue& v)
{
    switch (v.Kind()) {
    case TValue::vkInteger: return static_cast<float>(v.Integer());
    case TValue::vkFloat: return static_cast<float>(v.Float());
    case TValue::vkText: return static_cast<float>(ParseFloat(v.Text(), fcSingle));
    case TValue::vkNull: break;
    }
    return 0;
}

// Order-preserving unsigned keys.
inline uint32_t KeyOf(float f)
{
    // -0 equals 0, and assigning 0.0f clears its sign bit, so both zeros get one key.
    if (f == 0)
        f = 0.0f;  // -0 and +0 compare equal
    auto b = std::bit_cast<uint32_t>(f);
    // Negative floats have all bits flipped, so a larger magnitude gives a smaller key;
    // non-negative ones get the sign bit set and sit above every negative. -1.0f (0xBF800000)
    // gives 0x407FFFFF, +1.0f (0x3F800000) gives 0xBF800000.
    return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}
template <class T>
inline uint32_t KeyOf(T v)
{
    // Signed values are widened to int32_t and their sign bit flipped: -1 gives 0x7FFFFFFF and 0
    // gives 0x80000000, which keeps the order when compared unsigned.
    if constexpr (std::is_signed_v<T>)
        return static_cast<uint32_t>(static_cast<int32_t>(v)) ^ 0x80000000u;
    else
        return static_cast<uint32_t>(v);
}

template <class V>
void GrowForOneMore(V& v)
{
    // Growth is about an eighth plus 16 rather than push_back's own: capacity 64 becomes 88.
    if (v.size() == v.capacity())
        v.reserve(v.capacity() + v.capacity() / 8 + 16);
}

template <class T>
class TNumericColumn final : public TColumn {
public:
    explicit TNumericColumn(TFieldClass cls) : TColumn(cls) {}

    void Append(const TValue& value) override
    {
        // Numbers take the short way; a number out of range and a text go through ToInteger and
        // ToSingle, which parse and give the error messages.
        switch (value.Kind()) {
        case TValue::vkNull:
            // Null still pushes T{}, so the value array and the null bitmap keep one entry per
            // row.
            Push(T{}, true);
            return;
        case TValue::vkInteger:
            Push(FromInteger(value.Integer()), false);
            return;
        case TValue::vkFloat:
            Push(FromFloat(value.Float()), false);
            return;
        case TValue::vkText:
            break;
        }
        // An empty text is Null, as in ConvertCell. A float column parses with ToSingle, and an
        // integer column parses and range-checks with ToInteger before the narrowing cast.
        if (value.Text().empty())
            Push(T{}, true);
        else if constexpr (std::is_same_v<T, float>)
            Push(ToSingle(value), false);
        else
            Push(static_cast<T>(ToInteger(FClass, value)), false);
    }

    void AppendNumber(const TNumber& number) override
    {
        // Every number goes through FromFloat, so an integer column rounds it and checks its range
        // there.
        if (number)
            Push(FromFloat(*number), false);
        else
            Push(T{}, true);
    }

    TValue Get(uint32_t row) const override
    {
        if (IsNull(row))
            return {};
        return TValue(FValues[row]);
    }

    void PopBack() override
    {
        // The value and its null bit go together, so Count stays equal to the array size.
        FValues.pop_back();
        PopNullBit();
    }

    void Clear() override
    {
        FValues.clear();  // a table is refilled at every selection: keep the memory
        ClearNulls();
    }

    void Reserve(uint32_t rows) override
    {
        FValues.reserve(rows);
        ReserveNulls(rows);
    }

    size_t MemoryBytes() const override
    {
        return FValues.capacity() * sizeof(T) + FNulls.capacity() * sizeof(uint64_t);
    }

    void FillKeys(const uint32_t* rows, size_t n, uint32_t* keys) const override
    {
        const T* v = FValues.data();
        // Null rows read the T{} stored for them.
        for (size_t i = 0; i < n; ++i)
            keys[i] = KeyOf(v[rows[i]]);
    }

    int Compare(uint32_t a, uint32_t b) const override
    {
        return FValues[a] < FValues[b] ? -1 : (FValues[b] < FValues[a] ? 1 : 0);
    }

    void ReadNumbers(const uint32_t* rows, size_t n, double* out) const override
    {
        const T* v = FValues.data();
        for (size_t i = 0; i < n; ++i) {
            const uint32_t r = rows[i];
            // Every element type used here, at most 32-bit integers and float, converts to double
            // exactly.
            out[i] = IsNull(r) ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(v[r]);
        }
    }

private:
    void Push(T v, bool null)
    {
        FValues.push_back(v);
        PushNullBit(null);
    }

    // The cell of an integer or a float value, as ToInteger and ToSingle give it; the common cases
    // inline, the others through the functions that round and throw.
    T FromInteger(int64_t x) const
    {
        if constexpr (std::is_same_v<T, float>)
            return static_cast<float>(x);
        else if (x >= std::numeric_limits<T>::min() && x <= std::numeric_limits<T>::max())
            return static_cast<T>(x);
        else
            return static_cast<T>(CheckRange(FClass, x));  // throws
    }
    T FromFloat(double d) const
    {
        if constexpr (std::is_same_v<T, float>) {
            return static_cast<float>(d);
        } else {
            // A whole number in range is the cell itself; NaN fails every test.
            constexpr double lo = std::numeric_limits<T>::min();
            constexpr double hi = std::numeric_limits<T>::max();
            // 2.5 in an int16_t column is not whole and goes to FloatToInteger, which rounds it;
            // 300 in a uint8_t column goes there for its range check.
            if (d >= lo && d <= hi && static_cast<T>(d) == d)
                return static_cast<T>(d);
            return static_cast<T>(FloatToInteger(FClass, d));
        }
    }

    TPodArray<T> FValues;
};

class TStringColumn final : public TColumn {
public:
    explicit TStringColumn(uint16_t size) : TColumn(fcString), FSize(size) {}

    void Append(const TValue& value) override
    {
        // Capacity is raised before either branch adds the row, so Null and text rows grow the
        // vector the same way.
        GrowForOneMore(FValues);
        if (value.IsNull()) {
            FValues.emplace_back();
            PushNullBit(true);
            return;
        }
        // ConvertCell writes integers in decimal and floats with FormatGeneral to 15 digits, then
        // cuts the text to FSize characters.
        FValues.push_back(ConvertCell(fcString, FSize, value).Text());
        PushNullBit(false);
    }

    // A number reaches the text column as a float value, through Append's conversion.
    void AppendNumber(const TNumber& number) override { Append(number ? TValue(*number) : Null); }

    TValue Get(uint32_t row) const override
    {
        if (IsNull(row))
            return {};
        return TValue(FValues[row]);
    }

    void PopBack() override
    {
        FValues.pop_back();
        PopNullBit();
    }

    void Clear() override
    {
        // Swapping with an empty vector releases the strings' memory, unlike the numeric column,
        // which keeps its memory.
        std::vector<std::string>().swap(FValues);
        ClearNulls();
    }

    void Reserve(uint32_t rows) override
    {
        FValues.reserve(rows);
        ReserveNulls(rows);
    }

    size_t MemoryBytes() const override
    {
        size_t bytes = FValues.capacity() * sizeof(std::string) + FNulls.capacity() * sizeof(uint64_t);
        // Capacities up to 15 are counted as stored inside the string object; a larger one adds
        // its buffer plus the terminating byte.
        for (const auto& s : FValues)
            if (s.capacity() > 15)
                bytes += s.capacity() + 1;
        return bytes;
    }

    void FillKeys(const uint32_t*, size_t n, uint32_t* keys) const override
    {
        // Every row of a text column gets key 0, so all rows tie on the key.
        std::fill(keys, keys + n, 0u);
    }

    // std::string::compare orders by bytes, not by locale.
    int Compare(uint32_t a, uint32_t b) const override { return FValues[a].compare(FValues[b]); }

    void ReadNumbers(const uint32_t*, size_t n, double* out) const override
    {
        std::fill(out, out + n, std::numeric_limits<double>::quiet_NaN());
    }

private:
    uint16_t FSize;
    std::vector<std::string> FValues;
};

}  // namespace

std::string CutToChars(std::string_view text, size_t maxChars)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte 10xxxxxx continues the character before it; any other byte starts one.
        if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars)
            return std::string(text.substr(0, i));
    }
    // A text of maxChars characters or fewer comes back whole.
    return std::string(text);
}

TValue ConvertCell(TFieldClass cls, uint16_t size, const TValue& value)
{
    if (value.IsNull())
        return value;
    if (cls == fcString) {
        switch (value.Kind()) {
        case TValue::vkText: return CutToChars(value.Text(), size);
        case TValue::vkInteger: return CutToChars(IntToStr(value.Integer()), size);
        // Only the float kind reaches the default, since Null has already returned.
        default: return CutToChars(FormatGeneral(value.Float(), 15), size);
        }
    }
    // An empty text is Null for a numeric class; any other text is parsed.
    if (value.IsText() && value.Text().empty())
        return {};
    if (cls == fcSingle)
        return TValue(ToSingle(value));
    return TValue(ToInteger(cls, value));
}

// fcString is the only class that uses size; for the numeric classes the class picks the array's
// element type.
std::unique_ptr<TColumn> TColumn::Create(TFieldClass cls, uint16_t size)
{
    switch (cls) {
    case fcLongWord: return std::make_unique<TNumericColumn<uint32_t>>(cls);
    case fcInteger: return std::make_unique<TNumericColumn<int32_t>>(cls);
    case fcWord: return std::make_unique<TNumericColumn<uint16_t>>(cls);
    case fcSmallint: return std::make_unique<TNumericColumn<int16_t>>(cls);
    case fcByte: return std::make_unique<TNumericColumn<uint8_t>>(cls);
    case fcShortint: return std::make_unique<TNumericColumn<int8_t>>(cls);
    case fcSingle: return std::make_unique<TNumericColumn<float>>(cls);
    case fcString: return std::make_unique<TStringColumn>(size);
    }
    // A class value outside the enumerators reaches this throw.
    throw TTableError("unknown field class");
}

void TColumn::PopNullBit()
{
    // The row count must be above 0. When the removed row was the first of its 64-bit word, the
    // word is dropped, so PushNullBit's test on FCount & 63 pushes a fresh zero word next time:
    // Count 65 becomes 64 and word 1 goes.
    --FCount;
    // The bit is cleared for the case where the word stays, since PushNullBit only ORs bits in.
    FNulls[FCount >> 6] &= ~(uint64_t{1} << (FCount & 63));
    if ((FCount & 63) == 0)
        FNulls.pop_back();
}

void TColumn::ClearNulls()
{
    FNulls.clear();
    FCount = 0;
}
