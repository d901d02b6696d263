// Small pieces shared by the record decoders: marker tests and scaling in extended precision.
#pragma once

#include "core/sensordata.h"

namespace decode {

inline constexpr long double FeetPerMetre = 3.28084L;
inline constexpr long double MphPerKmh = 0.621371L;

// raw * factor, computed in extended precision and stored as Single; 0 when not valid.
inline TSingleSensorValue Scaled(long double raw, long double factor, bool valid)
{
    TSingleSensorValue v;
    v.Valid = valid;
    if (valid)
        v.Value = static_cast<float>(raw * factor);
    return v;
}

inline long double CelsiusToFahrenheit(long double c)
{
    return c * 9 / 5 + 32;
}

// A temperature of raw * factor Celsius, in the chosen unit.
inline TSingleSensorValue Temperature(long double raw, long double factor, bool valid, TTempUnits units)
{
    long double c = raw * factor;
    return Scaled(units == tuFahrenheit ? CelsiusToFahrenheit(c) : c, 1.0L, valid);
}

// A length (or speed) of raw * factor metres, in the chosen unit.
inline TSingleSensorValue Length(long double raw, long double factor, bool valid, TLengthUnits units)
{
    long double m = raw * factor;
    return Scaled(units == luImperial ? m * FeetPerMetre : m, 1.0L, valid);
}

// Integer values keep their raw number even when it is the no-data marker.
inline TByteSensorValue Byte(uint8_t raw) { return {raw, raw != NoValueByte}; }
inline TShortIntSensorValue ShortInt(int8_t raw) { return {raw, raw != NoValueShortInt}; }
inline TWordSensorValue Word(uint16_t raw) { return {raw, raw != NoValueWord}; }
inline TSmallIntSensorValue SmallInt(int16_t raw) { return {raw, raw != NoValueSmallInt}; }
inline TCardinalSensorValue Cardinal(uint32_t raw) { return {raw, raw != NoValueCardinal}; }
inline TIntegerSensorValue Integer(int32_t raw) { return {raw, raw != NoValueInteger}; }

}  // namespace decode
