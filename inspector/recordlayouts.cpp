/*
 * Builds the three layout lists that the raw-data window uses to split payloads, and answers the
 * size questions that FieldRows asks. BuildStructs appends each layout through one of three Add
 * helpers, so each list's order is the order of the calls. The short helpers U8 to I32 make the
 * field definitions with their type names. RecordLayouts keeps one built copy in a function-local
 * static, and FindStruct, ElementSize and StructBytes only read from it.
 */
#include "inspector/recordlayouts.h"

#include <initializer_list>

namespace {

// Len defaults to 1; only U8, U16 and the direct calls below pass a count.
TFieldDef MakeFieldDef(std::string_view dataType, std::string_view name, uint8_t len = 1)
{
    return {std::string(dataType), std::string(name), len};
}

using TFieldList = std::initializer_list<TFieldDef>;

// Appends without checking for an earlier layout with the same key. Since FindStruct returns the
// first match, each key is used once per list; 0x00 appears in both the smart-battery and the
// transmitter lists, which are searched separately.
void AddStruct(TStructs& list, uint8_t id, std::string_view name, TFieldList fields)
{
    // The brace list is copied into the layout's own vector, so it need not outlive the call.
    list.push_back({id, std::string(name), TFieldDefs(fields)});
}

void AddSensorStruct(TRecordLayouts& l, uint8_t id, std::string_view name, TFieldList fields)
{
    AddStruct(l.SensorStructs, id, name, fields);
}

void AddSmartBattStruct(TRecordLayouts& l, uint8_t id, std::string_view name, TFieldList fields)
{
    AddStruct(l.SmartBattStructs, id, name, fields);
}

void AddTxStruct(TRecordLayouts& l, uint8_t id, std::string_view name, TFieldList fields)
{
    AddStruct(l.TxStructs, id, name, fields);
}

// Only the 8-bit and 16-bit unsigned helpers take an element count; the signed and 32-bit helpers
// always make a single element.
TFieldDef U8(std::string_view name, uint8_t len = 1) { return MakeFieldDef("UINT8", name, len); }
TFieldDef I8(std::string_view name) { return MakeFieldDef("INT8", name); }
TFieldDef U16(std::string_view name, uint8_t len = 1) { return MakeFieldDef("UINT16", name, len); }
TFieldDef I16(std::string_view name) { return MakeFieldDef("INT16", name); }
TFieldDef U32(std::string_view name) { return MakeFieldDef("UINT32", name); }
TFieldDef I32(std::string_view name) { return MakeFieldDef("INT32", name); }

}  // namespace

// No sensor layout here covers more than the 14 payload bytes, and most fill them exactly.
// STRU_TELE_JETCAT is 1+1+2+2+4+2+1+1 = 14, while STRU_TELE_GPS_STAT covers 2+4+1+1 = 8 and leaves
// the last six bytes unnamed.
TRecordLayouts BuildStructs()
{
    TRecordLayouts l;
    AddSensorStruct(l, 0x01, "STRU_TELE_VOLTAGE", {U16("voltage")});
    AddSensorStruct(l, 0x03, "STRU_TELE_IHIGH", {I16("current"), I16("dummy")});
    AddSensorStruct(l, 0x0A, "STRU_TELE_POWERBOX",
                    {U16("volt1"), U16("volt2"), U16("capacity1"), U16("capacity2"), U16("spare16_1"),
                     U16("spare16_2"), U8("spare"), U8("alarms")});
    // Here unused[4] holds single bytes, so the layout is 1+1+4+4+4 = 14.
    AddSensorStruct(l, 0x0B, "STRU_TELE_LAPTIMER",
                    {U8("lapNumber"), U8("gateNumber"), U32("lastLapTime"), U32("gateTime"), U8("unused", 4)});
    // A char element is one byte, so text[13] fills the rest of the payload after lineNumber.
    AddSensorStruct(l, 0x0C, "STRU_TELE_TEXTGEN", {U8("lineNumber"), MakeFieldDef("char", "text", 13)});
    AddSensorStruct(l, 0x11, "STRU_TELE_SPEED", {U16("airspeed"), U16("maxAirspeed")});
    AddSensorStruct(l, 0x12, "STRU_TELE_ALT", {I16("altitude"), I16("maxAltitude")});
    AddSensorStruct(l, 0x14, "STRU_TELE_G_METER",
                    {I16("GForceX"), I16("GForceY"), I16("GForceZ"), I16("maxGForceX"), I16("maxGForceY"),
                     I16("maxGForceZ"), I16("minGForceZ")});
    AddSensorStruct(l, 0x15, "STRU_TELE_JETCAT",
                    {U8("status"), U8("throttle"), U16("packVoltage"), U16("pumpVoltage"), U32("RPM"), U16("EGT"),
                     U8("offCondition"), U8("spare")});
    AddSensorStruct(l, 0x16, "STRU_TELE_GPS_LOC",
                    {U16("altitudeLow"), U32("latitude"), U32("longitude"), U16("course"), U8("HDOP"),
                     U8("GPSflags")});
    AddSensorStruct(l, 0x17, "STRU_TELE_GPS_STAT", {U16("speed"), U32("UTC"), U8("numSats"), U8("altitudeHigh")});
    AddSensorStruct(l, 0x18, "STRU_TELE_RX_MAH",
                    {I16("current_A"), U16("chargeUsed_A"), U16("volts_A"), I16("current_B"), U16("chargeUsed_B"),
                     U16("volts_B"), U8("alerts"), U8("highCharge")});
    // This layout covers only 2+4+1 = 7 bytes; FieldRows shows nothing for the remaining seven.
    AddSensorStruct(l, 0x19, "STRU_TELE_JETCAT2",
                    {U16("FuelFlowRateMLMin"), U32("RestFuelVolumeInTankML"), U8("ECUbatteryPercent")});
    AddSensorStruct(l, 0x1A, "STRU_TELE_GYRO",
                    {I16("gyroX"), I16("gyroY"), I16("gyroZ"), I16("maxGyroX"), I16("maxGyroY"), I16("maxGyroZ")});
    AddSensorStruct(l, 0x1B, "STRU_TELE_ATTMAG",
                    {I16("attRoll"), I16("attPitch"), I16("attYaw"), I16("magX"), I16("magY"), I16("magZ"),
                     U16("heading")});
    AddSensorStruct(l, 0x20, "STRU_TELE_ESC",
                    {U16("RPM"), U16("voltsInput"), U16("tempFET"), U16("currentMotor"), U16("tempBEC"),
                     U8("currentBEC"), U8("voltsBEC"), U8("throttle"), U8("powerOut")});
    AddSensorStruct(l, 0x22, "STRU_TELE_FUEL",
                    {U16("fuelConsumed_A"), U16("flowRate_A"), U16("temp_A"), U16("fuelConsumed_B"),
                     U16("flowRate_B"), U16("temp_B"), U16("spare")});
    AddSensorStruct(l, 0x34, "STRU_TELE_FP_MAH",
                    {I16("current_A"), I16("chargeUsed_A"), U16("temp_A"), I16("current_B"), I16("chargeUsed_B"),
                     U16("temp_B"), U16("spare")});
    // pressure[4] takes raw bytes 10 to 17: four bytes come before it and eight are in it, and
    // spare2 ends the payload at 14.
    AddSensorStruct(l, 0x36, "STRU_TELE_DIGITAL_AIR",
                    {U16("digital"), U16("spare1"), U16("pressure", 4), U16("spare2")});
    AddSensorStruct(l, 0x3A, "STRU_TELE_LIPOMON", {U16("cell", 6), U16("temp")});
    // Fourteen single-byte cells fill the payload exactly.
    AddSensorStruct(l, 0x3F, "STRU_TELE_LIPOMON_14", {U8("cell", 14)});
    AddSensorStruct(l, 0x40, "STRU_TELE_VARIO_S",
                    {I16("altitude"), I16("delta_0250ms"), I16("delta_0500ms"), I16("delta_1000ms"),
                     I16("delta_1500ms"), I16("delta_2000ms"), I16("delta_3000ms")});
    // This shows the smart-battery record as typeChannel plus 13 opaque bytes; the split by
    // sub-record comes from the smart-battery list below.
    AddSensorStruct(l, 0x42, "STRU_SMARTBATT_HEADER", {U8("typeChannel"), U8("msgData", 13)});
    AddSensorStruct(l, 0x50, "STRU_TELE_USER_16SU",
                    {I16("sField1"), I16("sField2"), I16("sField3"), U16("uField1"), U16("uField2"), U16("uField3"),
                     U16("uField4")});
    AddSensorStruct(l, 0x52, "STRU_TELE_USER_16SU32U",
                    {I16("sField1"), I16("sField2"), U16("uField1"), U16("uField2"), U16("uField3"), U32("u32Field")});
    AddSensorStruct(l, 0x54, "STRU_TELE_USER_16SU32S",
                    {I16("sField1"), I16("sField2"), U16("uField1"), U16("uField2"), U16("uField3"), I32("s32Field")});
    AddSensorStruct(l, 0x56, "STRU_TELE_USER_16U32SU",
                    {U16("uField1"), I32("s32Field"), U32("u32Field1"), U32("u32Field2")});
    // 9+1+2+1+1 = 14 bytes, with the nine temperatures as single bytes.
    AddSensorStruct(l, 0x59, "STRU_TELE_MULTI_TEMP",
                    {U8("temperature", 9), U8("throttlePct"), U16("RPM"), U8("batteryV"), U8("spare")});
    // Ten single bytes; the last four payload bytes are left unnamed.
    AddSensorStruct(l, 0x71, "STRU_TELE_XF_QOS",
                    {U8("ant1"), U8("ant2"), U8("quality"), I8("SNR"), U8("activeAnt"), U8("RFmode"), U8("upPower"),
                     U8("downlink"), U8("qualityDown"), I8("SNRdown")});
    // The standard and receiver layouts stand under both identifiers of their records.
    const TFieldList rpm = {U16("microseconds"), U16("volts"), I16("temperature"), I8("dBm_A"), I8("dBm_B"),
                            U16("spare", 2), U16("fastbootUptime")};
    // Both identifiers take the same brace list. Its array lives as long as the named variable,
    // that is until BuildStructs returns, and each AddStruct copies it before then.
    AddSensorStruct(l, 0x7E, "STRU_TELE_RPM", rpm);
    AddSensorStruct(l, 0xFE, "STRU_TELE_RPM", rpm);
    const TFieldList qos = {U16("A"), U16("B"), U16("L"), U16("R"), U16("F"), U16("H"), U16("rxVoltage")};
    // 7 × 2 = 14 bytes under each of the two identifiers.
    AddSensorStruct(l, 0x7F, "STRU_TELE_QOS", qos);
    AddSensorStruct(l, 0xFF, "STRU_TELE_QOS", qos);

    // 1+1+4+2+2+2+2 = 14 bytes; the list's key 0x00 is what SmartBattStructKey gives for payload
    // bytes 0x00 to 0x0F.
    AddSmartBattStruct(l, 0x00, "STRU_SMARTBATT_REALTIME",
                       {U8("typeChannel"), I8("temperature_C"), U32("dischargeCurrent_mA"),
                        U16("batteryCapacityUsage_mAh"), U16("minCellVoltage_mV"), U16("maxCellVoltage_mV"),
                        U8("rfu", 2)});
    // One cells layout for each of the three cell pages.
    const TFieldList cells = {U8("typeChannel"), I8("temperature_C"), U16("cellVoltage_mV", 6)};
    // SmartBattStructKey masks the low four bits, so payload bytes 0x10 to 0x3F each land on one
    // of these three keys; for example, 0x21 selects 0x20.
    for (uint8_t page : {0x10, 0x20, 0x30})
        AddSmartBattStruct(l, page, "STRU_SMARTBATT_CELLS", cells);

    // A single UINT64 covers 8 of the payload bytes, and the other six stay unnamed.
    AddTxStruct(l, 0x00, "STRU_TX_DIGITAL", {MakeFieldDef("UINT64", "swDigital")});
    AddTxStruct(l, 0x01, "STRU_TX_ANALOG_B",
                {I16("knob_R"), I16("stick_Thr"), I16("stick_Ele"), I16("stick_Ail"), I16("stick_Rud"),
                 I16("slider_L"), I16("slider_R")});
    AddTxStruct(l, 0x02, "STRU_TX_ANALOG_X",
                {I16("pot_3"), I16("pot_4"), I16("pot_5"), I16("pot_6"), I16("knob_L"), I16("tbd_1"), I16("tbd_2")});
    return l;
}

const TRecordLayouts& RecordLayouts()
{
    // Built on the first call; the language runs a function-local static's initialisation once,
    // even when threads reach it at the same time.
    static const TRecordLayouts layouts = BuildStructs();
    return layouts;
}

const TStruct* FindStruct(const TStructs& list, uint8_t key)
{
    // A linear search in list order over at most 33 entries, the size of the sensor list.
    for (const TStruct& s : list)
        if (s.Id == key)
            return &s;
    return nullptr;
}

int ElementSize(std::string_view dataType)
{
    // The matches are exact and case-sensitive, so "uint16" or any misspelling gives 0.
    if (dataType == "UINT8" || dataType == "INT8" || dataType == "char")
        return 1;
    if (dataType == "UINT16" || dataType == "INT16")
        return 2;
    if (dataType == "UINT32" || dataType == "INT32")
        return 4;
    if (dataType == "UINT64" || dataType == "INT64")
        return 8;
    return 0;
}

int StructBytes(const TStruct& layout)
{
    int bytes = 0;
    // Unknown types add nothing. STRU_TELE_LIPOMON gives 2 × 6 + 2 = 14, and STRU_TX_DIGITAL gives
    // 8.
    for (const TFieldDef& f : layout.Fields)
        bytes += ElementSize(f.DataType) * f.Len;
    return bytes;
}
