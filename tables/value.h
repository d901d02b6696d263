// A cell value as passed to and read from the tables: Null, an integer, a floating-point number or a text.
#pragma once

#include "core/sensordata.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

// An operation a table or field cannot perform (bad value, closed table, unknown field ...).
class TTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TValue {
public:
    enum TKind : uint8_t { vkNull, vkInteger, vkFloat, vkText };

    TValue() noexcept = default;
    TValue(std::nullptr_t) noexcept {}
    template <std::integral T>
    TValue(T v) noexcept : FData(static_cast<int64_t>(v)) {}
    TValue(float v) noexcept : FData(static_cast<double>(v)) {}
    TValue(double v) noexcept : FData(v) {}
    TValue(std::string v) : FData(std::move(v)) {}
    TValue(std::string_view v) : FData(std::string(v)) {}
    TValue(const char* v) : FData(std::string(v)) {}

    // A decoded sensor value: its number when valid, else Null.
    TValue(const TSingleSensorValue& v) noexcept : TValue(v.Valid ? TValue(v.Value) : TValue()) {}
    TValue(const TByteSensorValue& v) noexcept : TValue(v.Valid ? TValue(v.Value) : TValue()) {}
    TValue(const TWordSensorValue& v) noexcept : TValue(v.Valid ? TValue(v.Value) : TValue()) {}
    TValue(const TCardinalSensorValue& v) noexcept : TValue(v.Valid ? TValue(v.Value) : TValue()) {}
    TValue(const TShortIntSensorValue& v) noexcept : TValue(v.Valid ? TValue(v.Value) : TValue()) {}
    TValue(const TSmallIntSensorValue& v) noexcept : TValue(v.Valid ? TValue(v.Value) : TValue()) {}
    TValue(const TIntegerSensorValue& v) noexcept : TValue(v.Valid ? TValue(v.Value) : TValue()) {}
    TValue(const TBooleanSensorValue& v) noexcept : TValue(v.Valid ? TValue(v.Value) : TValue()) {}

    TKind Kind() const noexcept { return static_cast<TKind>(FData.index()); }
    bool IsNull() const noexcept { return Kind() == vkNull; }
    bool IsInteger() const noexcept { return Kind() == vkInteger; }
    bool IsFloat() const noexcept { return Kind() == vkFloat; }
    bool IsText() const noexcept { return Kind() == vkText; }

    // Raw access; valid only for the matching kind.
    int64_t Integer() const { return std::get<int64_t>(FData); }
    double Float() const { return std::get<double>(FData); }
    const std::string& Text() const { return std::get<std::string>(FData); }

    // A number as double (Null gives 0; a text is parsed, TTableError when it is no number).
    double AsDouble() const;
    // Null and texts as for AsDouble; a float is rounded to the nearest integer, halves to even.
    int64_t AsInt64() const;
    // Null gives ""; numbers in decimal with "." as the decimal separator.
    std::string AsString() const;

    friend bool operator==(const TValue&, const TValue&) = default;

private:
    std::variant<std::monostate, int64_t, double, std::string> FData;
};

inline const TValue Null{};

// A cell of a row given as numbers (TTable::AppendNumbers): a number, or none (Null). Every 32-bit
// integer and every float is exact in it, so it stores what TValue would for the builders' values.
using TNumber = std::optional<double>;
