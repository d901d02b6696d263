/*
 * Holds the component names and hints of the sensor pages, indexed by page, and maps a sensor
 * identifier to a page by searching the sensor tables' definitions. The index found in
 * SensorTableDefs() is used directly as a page index into PageDefs and the named page constants.
 */
#include "app/pagedefs.h"

#include "tables/tabledefs.h"

// The rows must stay in the order of SensorTableDefs(), because FindPageBySensorId returns a
// definition's index as the page. The constants in pagedefs.h rely on this too: GPSPage = 11 is
// the twelfth row, tsGPS.
const TPageDef PageDefs[PageCount] = {
    {"tsAirSpeed", "lvAirSpeed", "Spd"},
    {"tsAccel", "lvAccel", "Accel"},
    {"tsAlt", "lvAlt", "Alt"},
    {"tsCurrent", "lvCurrent", "Cur"},
    {"tsPowerBox", "lvPowerBox", "PB"},
    {"tsStandard", "lvStandard", "Std"},
    {"tsRX", "lvRX", "RX"},
    {"tsFlightPack", "lvFlightPack", "FP"},
    {"tsRXPack", "lvRXPack", "RXP"},
    {"tsESC", "lvESC", "ESC"},
    {"tsVario", "lvVario", "Vario"},
    {"tsGPS", "lvGPS", "GPS"},
    {"tsLapTimer", "lvLapTimer", "LapTimer"},
    {"tsLipomon", "lvLipomon", "6S"},
    {"tsLipomon14", "lvLipomon14", "14S"},
    {"tsGyro", "lvGyro", "Gyro"},
    {"tsTurbine", "lvTurbine", "Turbo"},
    {"tsCompass", "lvCompass", "Compass"},
    {"ts16s16u", "lv16s16u", "UDef1"},
    {"ts16s16u32u", "lv16s16u32u", "UDef2"},
    {"ts16s16u32s", "lv16s16u32s", "UDef3"},
    {"ts16u32s32u", "lv16u32s32u", "UDef4"},
    {"tsTextGen", "lvTextGen", "TextGen"},
    {"tsCrossfire", "lvCrossfire", "Crossfire"},
    {"tsFuel", "lvFuel", "Fuel"},
    {"tsSmartBatt1", "lvSmartBatt1", "SmartBatt1"},
    {"tsSmartBatt2", "lvSmartBatt2", "SmartBatt2"},
    {"tsTankPressure", "lvTankPressure", "Pressure"},
    {"tsMultiCylinder", "lvMultiCylinder", "Multi-Cylinder"},
    {"tsTxInput", "lvTxInput", "Input"},
    {"tsVoltage", "lvVoltage", "Volt"},
};

int FindPageBySensorId(uint8_t sensorId)
{
    const auto defs = SensorTableDefs();
    // This is a linear search from index 0, so if two definitions take the same identifier, the
    // lower index wins.
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].SensorId == sensorId)
            return static_cast<int>(i);
    return -1;
}
