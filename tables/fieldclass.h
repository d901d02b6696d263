// Field classes and text handlers of the sensor tables.
#pragma once

#include <cstdint>
#include <string_view>

// The value type of a field. The integer classes below fcInteger (Word, Smallint, Byte, Shortint) count
// as integer fields too, as the dataset's class tree has them derive from the integer field.
enum TFieldClass : uint8_t {
    fcLongWord,  // unsigned 32-bit
    fcInteger,   // signed 32-bit
    fcWord,      // unsigned 16-bit
    fcSmallint,  // signed 16-bit
    fcByte,      // unsigned 8-bit
    fcShortint,  // signed 8-bit
    fcSingle,    // 32-bit floating point
    fcString,    // text of at most Size characters
};

// The method that makes a field's display text; thNone formats the value with the display format.
enum TTextHandler : uint8_t {
    thNone,
    thNullable,             // NullableFieldGetText
    thMarker,               // FieldGetText: no-data markers of the field's width give "n/a"
    thGPSFix,               // vtGPSFixGetText
    thGPSUTCTime,           // vtGPSUTCTimeGetText
    thPowerBoxAlarms,       // vtPowerBoxAlarmsGetText
    thStandardFastbooted,   // vtStandardFastbootedGetText
    thTurbineOffCondition,  // vtTurbineOffConditionGetText
    thTurbineStatus,        // vtTurbineStatusGetText
    thTimestamp,            // TimestampFieldGetText
};

constexpr bool IsNumericClass(TFieldClass c) { return c != fcString; }
// True for the signed 32-bit class and the four narrower classes derived from it.
constexpr bool IsIntegerClass(TFieldClass c)
{
    return c == fcInteger || c == fcWord || c == fcSmallint || c == fcByte || c == fcShortint;
}

// Range of the integer classes (LongWord included).
constexpr int64_t ClassMin(TFieldClass c)
{
    switch (c) {
    case fcInteger: return INT32_MIN;
    case fcSmallint: return INT16_MIN;
    case fcShortint: return INT8_MIN;
    default: return 0;
    }
}
constexpr int64_t ClassMax(TFieldClass c)
{
    switch (c) {
    case fcLongWord: return UINT32_MAX;
    case fcInteger: return INT32_MAX;
    case fcWord: return UINT16_MAX;
    case fcSmallint: return INT16_MAX;
    case fcByte: return UINT8_MAX;
    case fcShortint: return INT8_MAX;
    default: return 0;
    }
}

// The dataset's class name ("TLongWordField" ...).
std::string_view FieldClassName(TFieldClass c);
// "nullable", "marker", the named handler's method name ("vtGPSFixGetText" ...), or "" for thNone.
std::string_view TextHandlerName(TTextHandler h);
