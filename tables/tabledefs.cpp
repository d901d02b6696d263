/*
 * Defines, as constant data, every sensor table's column list and a master list that ties each
 * table name to a sensor identifier, a title and its columns. Each column row gives a field name,
 * a field class, a caption that is empty on many rows, a number, a format pattern and a tag such
 * as thNullable or thMarker. A few rows carry trailing values: the gyro rows move "#0.00" after
 * the tag and leave the earlier pattern empty, the text row passes TextGenTextSize, and some
 * Crossfire and Smart Battery rows end with another "vt" name. SensorTableDefs hands the master
 * list to callers, FindSensorTableDef looks one table up by name, and TimestampFieldDef is a
 * column shared outside the lists.
 */
#include "tables/tabledefs.h"

#include "core/sensorids.h"

#include <algorithm>

namespace {

// Airspeed
constexpr TTableFieldDef kAirSpeed[] = {
    {"Airspeed", fcLongWord, "Airspeed (km/h)", 100, "#0", thNullable},
    {"MaxAirspeed", fcLongWord, "Max Airspeed (km/h)", 150, "#0", thNullable},
};
// Accelerometer
constexpr TTableFieldDef kAccel[] = {
    {"X", fcSingle, "", 60, "#0.00", thNullable},
    {"XMax", fcSingle, "X Max", 60, "#0.00", thNullable},
    {"Y", fcSingle, "", 60, "#0.00", thNullable},
    {"YMax", fcSingle, "Y Max", 60, "#0.00", thNullable},
    {"Z", fcSingle, "", 60, "#0.00", thNullable},
    {"ZMin", fcSingle, "Z Min", 60, "#0.00", thNullable},
    {"ZMax", fcSingle, "Z Max", 60, "#0.00", thNullable},
};
// Altimeter
constexpr TTableFieldDef kAlt[] = {
    {"Alt", fcSingle, "Alttitude (m)", 100, "#0.00", thNullable},
    {"MaxAltitude", fcSingle, "Max Altitude (m)", 100, "#0.00", thNullable},
};
// Current
constexpr TTableFieldDef kCurrent[] = {
    {"Current", fcSingle, "Current (A)", 100, "#0.00", thNullable},
};
// PowerBox
constexpr TTableFieldDef kPowerBox[] = {
    {"Volt1", fcSingle, "Voltage 1 (V)", 90, "#0.00", thNullable},
    {"Cap1", fcLongWord, "Capacity 1 (mAh)", 100, "#0", thNullable},
    {"Volt2", fcSingle, "Voltage 2 (V)", 90, "#0.00", thNullable},
    {"Cap2", fcLongWord, "Capacity 2 (mAh)", 100, "#0", thNullable},
    {"Alarms", fcByte, "", 170, "", thPowerBoxAlarms},
};
// Standard Telemetry
constexpr TTableFieldDef kStandard[] = {
    {"RPM", fcSingle, "", 80, "#0.00", thNullable},
    {"Temperature", fcSingle, "Temperature (C)", 100, "#0.00", thNullable},
    {"Voltage", fcSingle, "Voltage (V)", 100, "#0.00", thNullable},
    {"A", fcShortint, "A level (dBm)", 80, "#0", thNullable},
    {"B", fcShortint, "B level (dBm)", 80, "#0", thNullable},
    {"Fastbooted", fcSmallint, "", 10, "", thStandardFastbooted},
    {"Uptime", fcWord, "Uptime (s)", 80, "#0", thNullable},
};
// RX Telemetry
constexpr TTableFieldDef kRX[] = {
    {"A", fcLongWord, "", 70, "#0", thNullable},
    {"B", fcLongWord, "", 70, "#0", thNullable},
    {"L", fcLongWord, "", 70, "#0", thNullable},
    {"R", fcLongWord, "", 70, "#0", thNullable},
    {"FrameLoss", fcLongWord, "Frame Loss", 80, "#0", thNullable},
    {"Holds", fcLongWord, "", 80, "#0", thNullable},
    {"Volt", fcSingle, "Voltage (V)", 80, "#0.00", thNullable},
};
// Flight Pack
constexpr TTableFieldDef kFlightPack[] = {
    {"CurrentA", fcSingle, "Current A (A)", 120, "#0.00", thNullable},
    {"CapacityA", fcSingle, "Capacity A (mAh)", 120, "#0.00", thNullable},
    {"TemperatureA", fcSingle, "Temperature A (C)", 105, "#0.00", thNullable},
    {"CurrentB", fcSingle, "Current B (A)", 120, "#0.00", thNullable},
    {"CapacityB", fcSingle, "Capacity B (mAh)", 120, "#0.00", thNullable},
    {"TemperatureB", fcSingle, "Temperature B (C)", 105, "#0.00", thNullable},
};
// RX Pack
constexpr TTableFieldDef kRXPack[] = {
    {"CapacityA", fcSingle, "Capacity A (mAh)", 120, "#0.00", thNullable},
    {"CurrentA", fcSingle, "Current A (A)", 120, "#0.00", thNullable},
    {"VoltA", fcSingle, "Voltage A (V)", 100, "#0.00", thNullable},
    {"PowerA", fcSingle, "Power A (W)", 100, "#0.00", thNullable},
    {"CapacityB", fcSingle, "Capacity B (mAh)", 120, "#0.00", thNullable},
    {"CurrentB", fcSingle, "Current B (A)", 120, "#0.00", thNullable},
    {"VoltB", fcSingle, "Voltage B (V)", 100, "#0.00", thNullable},
    {"PowerB", fcSingle, "Power B (W)", 100, "#0.00", thNullable},
};
// ESC
constexpr TTableFieldDef kESC[] = {
    {"BECCurrent", fcSingle, "BEC Current (A)", 90, "#0.00", thNullable},
    {"BECVolt", fcSingle, "BEC Voltage (V)", 90, "#0.00", thNullable},
    {"BECPower", fcSingle, "BEC Power (W)", 100, "#0.00", thNullable},
    {"BECTemp", fcSingle, "BEC Temp (C)", 80, "#0.00", thNullable},
    {"Current", fcSingle, "Current (A)", 70, "#0.00", thNullable},
    {"Volt", fcSingle, "Voltage (V)", 70, "#0.00", thNullable},
    {"Power", fcSingle, "Power (W)", 100, "#0.00", thNullable},
    {"FETTemp", fcSingle, "FET Temp (C)", 80, "#0.00", thNullable},
    {"Throttle", fcSingle, "Throttle (%)", 80, "#0.00", thNullable},
    {"Output", fcSingle, "Output (%)", 80, "#0.00", thNullable},
    {"RPM", fcSingle, "", 80, "#0.00", thNullable},
};
// Variometer
constexpr TTableFieldDef kVario[] = {
    {"Alt", fcSingle, "Altitude (m)", 100, "#0.00", thNullable},
    {"Climb", fcSingle, "Climb Rate (m/s)", 100, "#0.00", thNullable},
};
// GPS
constexpr TTableFieldDef kGPS[] = {
    {"UTCTime", fcLongWord, "UTC Time", 120, "", thGPSUTCTime},
    {"Speed", fcSingle, "Speed (km/h)", 100, "#0.00", thMarker},
    {"Alt", fcSingle, "Altitude (m)", 80, "#0.00", thMarker},
    {"Heading", fcSingle, "", 70, "#0.0", thNone},
    {"Latitude", fcSingle, "", 80, "+#0.0000000;-#0.0000000;#0.0000000", thNone},
    {"Longitude", fcSingle, "", 80, "+#0.0000000;-#0.0000000;#0.0000000", thNone},
    {"Distance", fcSingle, "Distance (m)", 80, "#0.00", thNone},
    {"Sats", fcByte, "Visible sats", 70, "#0", thNone},
    {"Fix", fcByte, "", 10, "", thGPSFix},
};
// Lap Timer
constexpr TTableFieldDef kLapTimer[] = {
    {"LapNumber", fcByte, "Lap Number", 100, "#0", thNullable},
    {"GateNumber", fcByte, "Gate Number", 100, "#0", thNullable},
    {"LastLapTime", fcLongWord, "Last Lap Time (ms)", 120, "#0", thNullable},
    {"GateTime", fcLongWord, "Gate Time (ms)", 120, "#0", thNullable},
};
// 6S LiPo Monitor
constexpr TTableFieldDef kLipomon[] = {
    {"Cell1", fcSingle, "Cell[1] (V)", 75, "#0.00", thNullable},
    {"Cell2", fcSingle, "Cell[2] (V)", 75, "#0.00", thNullable},
    {"Cell3", fcSingle, "Cell[3] (V)", 75, "#0.00", thNullable},
    {"Cell4", fcSingle, "Cell[4] (V)", 75, "#0.00", thNullable},
    {"Cell5", fcSingle, "Cell[5] (V)", 75, "#0.00", thNullable},
    {"Cell6", fcSingle, "Cell[6] (V)", 75, "#0.00", thNullable},
    {"Temp", fcSingle, "Temperature (C)", 100, "#0.00", thNullable},
};
// 14S LiPo Monitor
constexpr TTableFieldDef kLipomon14[] = {
    {"Cell1", fcSingle, "Cell[1] (V)", 10, "#0.00", thNullable},
    {"Cell2", fcSingle, "Cell[2] (V)", 10, "#0.00", thNullable},
    {"Cell3", fcSingle, "Cell[3] (V)", 10, "#0.00", thNullable},
    {"Cell4", fcSingle, "Cell[4] (V)", 10, "#0.00", thNullable},
    {"Cell5", fcSingle, "Cell[5] (V)", 10, "#0.00", thNullable},
    {"Cell6", fcSingle, "Cell[6] (V)", 10, "#0.00", thNullable},
    {"Cell7", fcSingle, "Cell[7] (V)", 10, "#0.00", thNullable},
    {"Cell8", fcSingle, "Cell[8] (V)", 10, "#0.00", thNullable},
    {"Cell9", fcSingle, "Cell[9] (V)", 10, "#0.00", thNullable},
    {"Cell10", fcSingle, "Cell[10] (V)", 10, "#0.00", thNullable},
    {"Cell11", fcSingle, "Cell[11] (V)", 10, "#0.00", thNullable},
    {"Cell12", fcSingle, "Cell[12] (V)", 10, "#0.00", thNullable},
    {"Cell13", fcSingle, "Cell[13] (V)", 10, "#0.00", thNullable},
    {"Cell14", fcSingle, "Cell[14] (V)", 10, "#0.00", thNullable},
};
// 3-Axis Gyro
constexpr TTableFieldDef kGyro[] = {
    {"X", fcSingle, "X (deg/sec)", 75, "", thNullable, "#0.00", 0},
    {"Y", fcSingle, "Y (deg/sec)", 75, "", thNullable, "#0.00", 0},
    {"Z", fcSingle, "Z (deg/sec)", 75, "", thNullable, "#0.00", 0},
    {"MaxX", fcSingle, "Max X (deg/sec)", 90, "", thNullable, "#0.00", 0},
    {"MaxY", fcSingle, "Max Y (deg/sec)", 90, "", thNullable, "#0.00", 0},
    {"MaxZ", fcSingle, "Max Z (deg/sec)", 90, "", thNullable, "#0.00", 0},
};
// Turbine
constexpr TTableFieldDef kTurbine[] = {
    {"Status", fcByte, "", 150, "", thTurbineStatus},
    {"Throttle", fcByte, "Throttle (%)", 75, "0#", thNullable},
    {"PackVoltage", fcSingle, "Pack Voltage (V)", 90, "#0.00", thNullable},
    {"PumpVoltage", fcSingle, "Pump Voltage (V)", 100, "#0.00", thNullable},
    {"RPM", fcLongWord, "", 80, "", thNullable},
    {"Temperature", fcSingle, "Temperature (C)", 110, "#0.00", thNullable},
    {"OffCondition", fcByte, "Off Condition", 200, "", thTurbineOffCondition},
    {"FuelFlow", fcWord, "Fuel Flow (mL/M)", 120, "#0", thNullable},
    {"RestFuel", fcLongWord, "Rest Fuel (mL)", 100, "#0", thNullable},
};
// Compass
constexpr TTableFieldDef kCompass[] = {
    {"Roll", fcSingle, "", 80, "#0.00", thNullable},
    {"Pitch", fcSingle, "", 80, "#0.00", thNullable},
    {"Yaw", fcSingle, "", 80, "#0.00", thNullable},
    {"MagX", fcSmallint, "Mag X", 80, "#0", thNullable},
    {"MagY", fcSmallint, "Mag Y", 80, "#0", thNullable},
    {"MagZ", fcSmallint, "Mag Z", 80, "#0", thNullable},
    {"Heading", fcSingle, "", 80, "#0.00", thNone},
};
// User Defined 1
constexpr TTableFieldDef k16s16u[] = {
    {"SignedField1", fcSmallint, "Signed Field 1", 100, "#0", thNullable},
    {"SignedField2", fcSmallint, "Signed Field 2", 100, "#0", thNullable},
    {"SignedField3", fcSmallint, "", 100, "#0", thNullable},
    {"UnsignedField1", fcWord, "Unsigned Field 1", 100, "#0", thNullable},
    {"UnsignedField2", fcWord, "Unsigned Field 2", 100, "#0", thNullable},
    {"UnsignedField3", fcWord, "Unsigned Field 3", 100, "#0", thNullable},
    {"UnsignedField4", fcWord, "Unsigned Field 4", 100, "#0", thNullable},
};
// User Defined 2
constexpr TTableFieldDef k16s16u32u[] = {
    {"SignedField1", fcSmallint, "Signed Field 1", 100, "#0", thNullable},
    {"SignedField2", fcSmallint, "Signed Field 2", 100, "#0", thNullable},
    {"UnsignedField1", fcWord, "Unsigned Field 1", 100, "#0", thNullable},
    {"UnsignedField2", fcWord, "Unsigned Field 2", 100, "#0", thNullable},
    {"UnsignedField3", fcWord, "Unsigned Field 3", 100, "#0", thNullable},
    {"UnsignedField4", fcLongWord, "Unsigned Field 4", 100, "#0", thNullable},
};
// User Defined 3
constexpr TTableFieldDef k16s16u32s[] = {
    {"SignedField1", fcSmallint, "Signed Field 1", 100, "#0", thNullable},
    {"SignedField2", fcSmallint, "Signed Field 2", 100, "#0", thNullable},
    {"UnsignedField1", fcWord, "Unsigned Field 1", 100, "#0", thNullable},
    {"UnsignedField2", fcWord, "Unsigned Field 2", 100, "#0", thNullable},
    {"UnsignedField3", fcWord, "Unsigned Field 3", 100, "#0", thNullable},
    {"SignedField3", fcInteger, "Signed Field 3", 100, "#0", thNullable},
};
// User Defined 4
constexpr TTableFieldDef k16u32s32u[] = {
    {"UnsignedField1", fcWord, "Unsigned Field 1", 100, "#0", thNullable},
    {"SignedField1", fcInteger, "Signed Field 1", 100, "#0", thNullable},
    {"UnsignedField2", fcLongWord, "", 100, "#0", thNullable},
    {"UnsignedField3", fcLongWord, "Unsigned Field 3", 100, "#0", thNullable},
};
// Text Generator
constexpr TTableFieldDef kTextGen[] = {
    {"LineNumer", fcSmallint, "Line Numer", 80, "#0", thNullable},
    {"Text", fcString, "", 550, "", thNullable, "", TextGenTextSize},
};
// Crossfire QOS
constexpr TTableFieldDef kCrossfires[] = {
    {"Antenna1", fcSmallint, "Antenna 1 (dBm)", 100, "#0", thNullable},
    {"Antenna2", fcSmallint, "Antenna 2 (dBm)", 100, "#0", thNullable},
    {"Quality", fcByte, "Quality (%)", 80, "#0", thNullable},
    {"SNR", fcShortint, "SNR (dB)", 60, "#0", thNullable},
    {"ActiveAnhenna", fcByte, "Active Antenna", 90, "#0", thNullable, "", 0, "vtCrossfiresActiveAntenna"},
    {"RF Mode", fcByte, "", 60, "#0", thNullable, "", 0, "vtCrossfiresRFMode"},
    {"Up Power", fcWord, "Up Power (mW)", 90, "#0", thNullable, "", 0, "vtCrossfiresUpPower"},
    {"DownLink", fcSmallint, "Down Link (dBm)", 100, "", thNullable},
    {"QualityDown", fcByte, "Quality Down (%)", 120, "#0", thNullable},
    {"SNRDown", fcShortint, "SNR Down (dB)", 100, "#0", thNullable},
};
// Fuel Flow
constexpr TTableFieldDef kFuel[] = {
    {"ConsumedA", fcSingle, "Consumed A (mL)", 110, "#0.00", thNullable},
    {"FlowRateA", fcSingle, "Flow rate A (mL/min)", 120, "#0.00", thNullable},
    {"TempA", fcSingle, "Temperature A (C)", 120, "#0.00", thNullable},
    {"ConsumedB", fcSingle, "Consumed B (mL)", 110, "#0.00", thNullable},
    {"FlowRateB", fcSingle, "Flow rate B (mL/min)", 120, "#0.00", thNullable},
    {"TempB", fcSingle, "Temperature B (C)", 120, "#0.00", thNullable},
};
// Smart Battery 1
constexpr TTableFieldDef kSmartBatt1[] = {
    {"Temperature", fcShortint, "Temperature (C)", 100, "#0", thNullable},
    {"Discharge", fcLongWord, "Discharge (mA)", 90, "#0", thNullable},
    {"Usage", fcWord, "Usage (mAh)", 80, "#0", thNullable},
    {"Min", fcWord, "Min (mV)", 60, "#0", thNullable},
    {"Max", fcWord, "Max (mV)", 60, "#0", thNullable},
    {"Cell1", fcWord, "Cell 1 (mV)", 80, "#0", thNullable},
    {"Cell2", fcWord, "Cell 2 (mV)", 80, "#0", thNullable},
    {"Cell3", fcWord, "Cell 3 (mV)", 80, "#0", thNullable},
    {"Cell4", fcWord, "Cell 4 (mV)", 80, "#0", thNullable},
    {"Cell5", fcWord, "Cell 5 (mV)", 80, "#0", thNullable},
    {"Cell6", fcWord, "Cell 6 (mV)", 80, "#0", thNullable},
    {"Cell7", fcWord, "Cell 7 (mV)", 80, "#0", thNullable},
    {"Cell8", fcWord, "Cell 8 (mV)", 80, "#0", thNullable},
    {"Cell9", fcWord, "Cell 9 (mV)", 80, "#0", thNullable},
    {"Cell10", fcWord, "Cell 10 (mV)", 80, "#0", thNullable},
    {"Cell11", fcWord, "Cell 11 (mV)", 80, "#0", thNullable},
    {"Cell12", fcWord, "Cell 12 (mV)", 80, "#0", thNullable},
    {"Cell13", fcWord, "Cell 13 (mV)", 80, "#0", thNullable},
    {"Cell14", fcWord, "Cell 14 (mV)", 80, "#0", thNullable},
    {"Cell15", fcWord, "Cell 15 (mV)", 80, "#0", thNullable},
    {"Cell16", fcWord, "Cell 16 (mV)", 80, "#0", thNullable},
    {"Cell17", fcWord, "Cell 17 (mV)", 80, "#0", thNullable},
    {"Cell18", fcWord, "Cell 18 (mV)", 80, "#0", thNullable},
};
// Smart Battery 2
constexpr TTableFieldDef kSmartBatt2[] = {
    {"Temperature", fcShortint, "Temperature (C)", 100, "#0", thNullable},
    {"Discharge", fcLongWord, "Discharge (mA)", 90, "#0", thNullable, "", 0, "vtSmartBatt2Sicharge"},
    {"Usage", fcWord, "Usage (mAh)", 80, "#0", thNullable},
    {"Min", fcWord, "Min (mV)", 60, "#0", thNullable},
    {"Max", fcWord, "Max (mV)", 60, "#0", thNullable},
    {"Cell1", fcWord, "Cell 1 (mV)", 80, "#0", thNullable},
    {"Cell2", fcWord, "Cell 2 (mV)", 80, "#0", thNullable},
    {"Cell3", fcWord, "Cell 3 (mV)", 80, "#0", thNullable},
    {"Cell4", fcWord, "Cell 4 (mV)", 80, "#0", thNullable},
    {"Cell5", fcWord, "Cell 5 (mV)", 80, "#0", thNullable},
    {"Cell6", fcWord, "Cell 6 (mV)", 80, "#0", thNullable},
    {"Cell7", fcWord, "Cell 7 (mV)", 80, "#0", thNullable},
    {"Cell8", fcWord, "Cell 8 (mV)", 80, "#0", thNullable},
    {"Cell9", fcWord, "Cell 9 (mV)", 80, "#0", thNullable},
    {"Cell10", fcWord, "Cell 10 (mV)", 80, "#0", thNullable},
    {"Cell11", fcWord, "Cell 11 (mV)", 80, "#0", thNullable},
    {"Cell12", fcWord, "Cell 12 (mV)", 80, "#0", thNullable},
    {"Cell13", fcWord, "Cell 13 (mV)", 80, "#0", thNullable},
    {"Cell14", fcWord, "Cell 14 (mV)", 80, "#0", thNullable},
    {"Cell15", fcWord, "Cell 15 (mV)", 80, "#0", thNullable},
    {"Cell16", fcWord, "Cell 16 (mV)", 80, "#0", thNullable},
    {"Cell17", fcWord, "Cell 17 (mV)", 80, "#0", thNullable},
    {"Cell18", fcWord, "Cell 18 (mV)", 80, "#0", thNullable},
};
// Tank Pressure
constexpr TTableFieldDef kTankPressure[] = {
    {"Pressure1", fcSingle, "Pressure 1 (PSI)", 100, "#0.0", thNullable},
    {"Pressure2", fcSingle, "Pressure 2 (PSI)", 100, "#0.0", thNullable},
    {"Pressure3", fcSingle, "Pressure 3 (PSI)", 100, "#0.0", thNullable},
    {"Pressure4", fcSingle, "Pressure 4 (PSI)", 100, "#0.0", thNullable},
};
// Multi-Cylinder
constexpr TTableFieldDef kMultiCylinder[] = {
    {"Cylinder1", fcWord, "Cylinder 1 (C)", 80, "#0", thNullable},
    {"Cylinder2", fcWord, "Cylinder 2 (C)", 80, "#0", thNullable},
    {"Cylinder3", fcWord, "Cylinder 3 (C)", 80, "#0", thNullable},
    {"Cylinder4", fcWord, "Cylinder 4 (C)", 80, "#0", thNullable},
    {"Cylinder5", fcWord, "Cylinder 5 (C)", 80, "#0", thNullable},
    {"Cylinder6", fcWord, "Cylinder 6 (C)", 80, "#0", thNullable},
    {"Cylinder7", fcWord, "Cylinder 7 (C)", 80, "#0", thNullable},
    {"Cylinder8", fcWord, "Cylinder 8 (C)", 80, "#0", thNullable},
    {"Cylinder9", fcWord, "Cylinder 9 (C)", 80, "#0", thNullable},
    {"Throttle", fcByte, "Throttle (%)", 80, "#0", thNullable},
    {"Rpm", fcWord, "", 80, "#0", thNullable},
    {"Batt", fcSingle, "Voltage (V)", 80, "#0.00", thNullable},
};
// Radio Input
constexpr TTableFieldDef kTxInput[] = {
    {"A", fcByte, "", 50, "", thNullable},
    {"B", fcByte, "", 50, "", thNullable},
    {"C", fcByte, "", 50, "", thNullable},
    {"D", fcByte, "", 50, "", thNullable},
    {"E", fcByte, "", 50, "", thNullable},
    {"F", fcByte, "", 50, "", thNullable},
    {"G", fcByte, "", 50, "", thNullable},
    {"H", fcByte, "", 50, "", thNullable},
    {"I", fcByte, "", 50, "", thNullable},
    {"J", fcByte, "", 50, "", thNullable},
    {"K", fcByte, "", 50, "", thNullable},
    {"L", fcByte, "", 50, "", thNullable},
    {"M", fcByte, "", 50, "", thNullable},
    {"N", fcByte, "", 50, "", thNullable},
    {"O", fcByte, "", 50, "", thNullable},
    {"P", fcByte, "", 50, "", thNullable},
    {"S", fcByte, "", 50, "", thNullable},
    {"T", fcByte, "", 50, "", thNullable},
    {"LTP", fcByte, "", 50, "", thNullable},
    {"RTP", fcByte, "", 50, "", thNullable},
    {"LST", fcByte, "", 50, "", thNullable},
    {"RST", fcByte, "", 50, "", thNullable},
    {"TRN", fcByte, "", 50, "", thNullable},
    {"CLR", fcByte, "", 50, "", thNullable},
    {"BCK", fcByte, "", 50, "", thNullable},
    {"ROL", fcByte, "", 50, "", thNullable},
    {"FNC", fcByte, "", 50, "", thNullable},
    {"LLEVER", fcByte, "", 50, "", thNullable},
    {"RLEVER", fcByte, "", 50, "", thNullable},
    {"RFU1", fcByte, "", 50, "", thNullable},
    {"RFU2", fcByte, "", 50, "", thNullable},
    {"RFU3", fcByte, "", 50, "", thNullable},
    {"RKNOB", fcSmallint, "", 50, "#0", thNullable},
    {"LKNOB", fcSmallint, "", 50, "#0", thNullable},
    {"THR", fcSmallint, "", 50, "#0", thNullable},
    {"ELE", fcSmallint, "", 50, "#0", thNullable},
    {"AIL", fcSmallint, "", 50, "#0", thNullable},
    {"RUD", fcSmallint, "", 50, "#0", thNullable},
    {"LSLIDER", fcSmallint, "", 50, "#0", thNullable},
    {"RSLIDER", fcSmallint, "", 50, "#0", thNullable},
    {"POT3", fcSmallint, "POT 3", 50, "#0", thNullable},
    {"POT4", fcSmallint, "POT 4", 50, "#0", thNullable},
    {"POT5", fcSmallint, "POT 5", 50, "#0", thNullable},
    {"POT6", fcSmallint, "POT 6", 50, "#0", thNullable},
    {"TBD1", fcSmallint, "TBD 1", 50, "#0", thNullable},
    {"TBD2", fcSmallint, "TBD 2", 50, "#0", thNullable},
};
// Voltage
constexpr TTableFieldDef kVoltage[] = {
    {"Voltage", fcSingle, "Voltage (V)", 100, "#0.00", thNone},
};

// One entry per table: name, sensor identifier, title, column array. The identifier is not a
// unique key: vtSmartBatt1 and vtSmartBatt2 both carry siSmartBattery, so a search by identifier
// finds only the first of them. Use the name instead. vtStandard and vtRX carry the base
// identifiers siRPM and siRX, never their aliases, which matches how FillSessionTables maps the
// alias identifiers onto their record kind. vtTurbine carries siJetCat, although the turbine
// builder is registered with no identifiers. No column count is written beside any array, so
// adding a row to one of them needs no other edit in this file. Trailing names such as
// "vtCrossfiresRFMode" or "vtSmartBatt2Sicharge" are not entries of this list, so
// FindSensorTableDef returns nullptr for them. This list has its own order, separate from the
// builders' reset order. For example, vtVoltage is last here but its builder is first there.
constexpr TSensorTableDef kSensorTables[] = {
    {"vtAirSpeed", siAirSpeed, "Airspeed", kAirSpeed},
    {"vtAccel", siAccel, "Accelerometer", kAccel},
    {"vtAlt", siAlt, "Altimeter", kAlt},
    {"vtCurrent", siCurrent, "Current", kCurrent},
    {"vtPowerBox", siPowerBox, "PowerBox", kPowerBox},
    {"vtStandard", siRPM, "Standard Telemetry", kStandard},
    {"vtRX", siRX, "RX Telemetry", kRX},
    {"vtFlightPack", siFlightPack, "Flight Pack", kFlightPack},
    {"vtRXPack", siRXPack, "RX Pack", kRXPack},
    {"vtESC", siEsc, "ESC", kESC},
    {"vtVario", siVario, "Variometer", kVario},
    {"vtGPS", siGpsStats, "GPS", kGPS},
    {"vtLapTimer", siLapTimer, "Lap Timer", kLapTimer},
    {"vtLipomon", siLipomon, "6S LiPo Monitor", kLipomon},
    {"vtLipomon14", siLipomon14, "14S LiPo Monitor", kLipomon14},
    {"vtGyro", siGyro, "3-Axis Gyro", kGyro},
    {"vtTurbine", siJetCat, "Turbine", kTurbine},
    {"vtCompass", siCompass, "Compass", kCompass},
    {"vt16s16u", siUser16SU, "User Defined 1", k16s16u},
    {"vt16s16u32u", siUser16SU32U, "User Defined 2", k16s16u32u},
    {"vt16s16u32s", siUser16SU32S, "User Defined 3", k16s16u32s},
    {"vt16u32s32u", siUser16U32SU, "User Defined 4", k16u32s32u},
    {"vtTextGen", siTextGen, "Text Generator", kTextGen},
    {"vtCrossfires", siCrossfireQos, "Crossfire QOS", kCrossfires},
    {"vtFuel", siFuel, "Fuel Flow", kFuel},
    {"vtSmartBatt1", siSmartBattery, "Smart Battery 1", kSmartBatt1},
    {"vtSmartBatt2", siSmartBattery, "Smart Battery 2", kSmartBatt2},
    {"vtTankPressure", siTankPressure, "Tank Pressure", kTankPressure},
    {"vtMultiCylinder", siMultiTemp, "Multi-Cylinder", kMultiCylinder},
    {"vtTxInput", siInput, "Radio Input", kTxInput},
    {"vtVoltage", siVoltage, "Voltage", kVoltage},
};

}  // namespace

// Declared outside the anonymous namespace so other files can link to it, and it appears in none
// of the column arrays above. FillSessionTables, when closing the walk, indexes each table on its
// field 0, and its header says the tables are left indexed by Timestamp. So wherever this column
// is added to a table, it has to come first.
const TTableFieldDef TimestampFieldDef = {"Timestamp", fcLongWord, "", 100, "", thNone};

// Gives every table definition in the order written above, 31 entries counting both Smart Battery
// tables. The span points into a static constexpr array, so it stays valid for the whole run and
// the caller must not expect to own or change it.
std::span<const TSensorTableDef> SensorTableDefs()
{
    // The array converts to the span with its length taken from the array type, so adding or
    // removing an entry needs no count kept in step.
    return kSensorTables;
}

// Returns the definition whose Name equals name, or nullptr when there is none. An empty name or a
// name that is not listed gives nullptr too.
const TSensorTableDef* FindSensorTableDef(std::string_view name)
{
    // A linear scan over the 31 entries, compared with exact, case-sensitive equality. The names
    // in the list are all different, so at most one entry can match and the first match is the
    // only one.
    auto it = std::find_if(std::begin(kSensorTables), std::end(kSensorTables),
                           [&](const TSensorTableDef& t) { return name == t.Name; });
    // The pointer refers to an element of the static array, so it remains usable for the whole
    // run. Callers must test for nullptr before reading it, since the function never throws for an
    // unknown name.
    return it == std::end(kSensorTables) ? nullptr : &*it;
}
