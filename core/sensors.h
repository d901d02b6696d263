// All sensor record classes, and the identifiers that have one.
#pragma once

#include "core/decoders_flight.h"
#include "core/decoders_power.h"

#include <cstdint>

// Whether TSensorData::CreateSensor makes a record object for the identifier.
constexpr bool IsKnownSensorId(uint8_t id)
{
    switch (id) {
    case 0x01: case 0x03: case 0x0A: case 0x0B: case 0x0C: case 0x11: case 0x12: case 0x14:
    case 0x15: case 0x17: case 0x18: case 0x19: case 0x1A: case 0x1B: case 0x20: case 0x22:
    case 0x34: case 0x36: case 0x3A: case 0x3F: case 0x40: case 0x42: case 0x50: case 0x52:
    case 0x54: case 0x56: case 0x59: case 0x71: case 0x7A: case 0x7B: case 0x7C: case 0x7E:
    case 0xFE: case 0x7F: case 0xFF:
        return true;
    default:
        return false;
    }
}
