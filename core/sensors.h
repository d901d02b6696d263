// All sensor record classes, and the identifiers that have one.
#pragma once

#include "core/decoders_flight.h"
#include "core/decoders_power.h"
#include "core/sensorids.h"

#include <cstdint>

// Whether TSensorData::CreateSensor makes a record object for the identifier.
constexpr bool IsKnownSensorId(uint8_t id)
{
    switch (id) {
    case siVoltage: case siCurrent: case siPowerBox: case siLapTimer: case siTextGen: case siAirSpeed: case siAlt:
    case siAccel: case siJetCat: case siGpsStats: case siRXPack: case siJetCat2: case siGyro: case siCompass:
    case siEsc: case siFuel: case siFlightPack: case siTankPressure: case siLipomon: case siLipomon14: case siVario:
    case siSmartBattery: case siUser16SU: case siUser16SU32U: case siUser16SU32S: case siUser16U32SU:
    case siMultiTemp: case siCrossfireQos: case siInput: case siAltZero: case siRtc: case siRPM: case siRPMAlias:
    case siRX: case siRXAlias:
        return true;
    default:
        return false;
    }
}
