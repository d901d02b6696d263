// The sensor identifiers of log records (see TSensorData::GetId), one name each. The setup blocks of a
// log are typed by them too: siRPM (or siRPMAlias) for the RPM sensor, siEsc for the speed controller,
// siGpsPosition for the GPS settings, and siGpsStats for the block that ends the setup list.
#pragma once

#include <cstdint>

enum TSensorId : uint8_t {
    siVoltage = 0x01,
    siCurrent = 0x03,
    siPowerBox = 0x0A,
    siLapTimer = 0x0B,
    siTextGen = 0x0C,
    siAirSpeed = 0x11,
    siAlt = 0x12,
    siAccel = 0x14,
    siJetCat = 0x15,       // turbine engine
    siGpsPosition = 0x16,  // travels with the siGpsStats record before it; no class of its own
    siGpsStats = 0x17,
    siRXPack = 0x18,
    siJetCat2 = 0x19,  // turbine fuel, shown in the turbine's table
    siGyro = 0x1A,
    siCompass = 0x1B,
    siEsc = 0x20,
    siFuel = 0x22,
    siFlightPack = 0x34,
    siTankPressure = 0x36,
    siLipomon = 0x3A,
    siLipomon14 = 0x3F,
    siVario = 0x40,
    siSmartBattery = 0x42,
    siUser16SU = 0x50,
    siUser16SU32U = 0x52,
    siUser16SU32S = 0x54,
    siUser16U32SU = 0x56,
    siMultiTemp = 0x59,
    siCrossfireQos = 0x71,
    siInput = 0x7A,  // in byte 4 it wins over byte 5, which is then the capture id
    siAltZero = 0x7B,
    siRtc = 0x7C,
    siRPM = 0x7E,  // standard telemetry
    siRPMAlias = 0xFE,
    siRX = 0x7F,
    siRXAlias = 0xFF,
};
