// The record-layout table against the record definitions and against every layout's fields written out
// here: every layout fits the 14-byte payload, the lists hold the layouts in their order with distinct
// keys and the fields with their types, names and counts, every record class of the log core but the
// three without bytes to explain has a layout, and the lookups by identifier, by smart-battery sub-record
// and by transmitter-input capture find what they must.
#include "core/sensors.h"
#include "inspector/recordlayouts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// One expected layout: Key is what FindStruct looks it up by, Name the layout's name, and Bytes
// the size StructBytes must report, never more than the 14-byte payload.
struct TLayoutCase {
    uint8_t Key;
    const char* Name;
    int Bytes;
};

// Every layout of each list in its order: key, name and the payload bytes it covers.
const std::vector<TLayoutCase> SensorCases = {
    {0x01, "STRU_TELE_VOLTAGE", 2},      {0x03, "STRU_TELE_IHIGH", 4},        {0x0A, "STRU_TELE_POWERBOX", 14},
    {0x0B, "STRU_TELE_LAPTIMER", 14},    {0x0C, "STRU_TELE_TEXTGEN", 14},     {0x11, "STRU_TELE_SPEED", 4},
    {0x12, "STRU_TELE_ALT", 4},          {0x14, "STRU_TELE_G_METER", 14},     {0x15, "STRU_TELE_JETCAT", 14},
    {0x16, "STRU_TELE_GPS_LOC", 14},     {0x17, "STRU_TELE_GPS_STAT", 8},     {0x18, "STRU_TELE_RX_MAH", 14},
    {0x19, "STRU_TELE_JETCAT2", 7},      {0x1A, "STRU_TELE_GYRO", 12},        {0x1B, "STRU_TELE_ATTMAG", 14},
    {0x20, "STRU_TELE_ESC", 14},         {0x22, "STRU_TELE_FUEL", 14},        {0x34, "STRU_TELE_FP_MAH", 14},
    {0x36, "STRU_TELE_DIGITAL_AIR", 14}, {0x3A, "STRU_TELE_LIPOMON", 14},     {0x3F, "STRU_TELE_LIPOMON_14", 14},
    {0x40, "STRU_TELE_VARIO_S", 14},     {0x42, "STRU_SMARTBATT_HEADER", 14}, {0x50, "STRU_TELE_USER_16SU", 14},
    {0x52, "STRU_TELE_USER_16SU32U", 14}, {0x54, "STRU_TELE_USER_16SU32S", 14}, {0x56, "STRU_TELE_USER_16U32SU", 14},
    {0x59, "STRU_TELE_MULTI_TEMP", 14},  {0x71, "STRU_TELE_XF_QOS", 10},      {0x7E, "STRU_TELE_RPM", 14},
    {0xFE, "STRU_TELE_RPM", 14},         {0x7F, "STRU_TELE_QOS", 14},         {0xFF, "STRU_TELE_QOS", 14},
};
// Keyed by sub-record key, not by raw identifier; 0x10, 0x20 and 0x30 are three separate entries
// that share the cells layout and its 14 bytes.
const std::vector<TLayoutCase> SmartBattCases = {
    {0x00, "STRU_SMARTBATT_REALTIME", 14},
    {0x10, "STRU_SMARTBATT_CELLS", 14},
    {0x20, "STRU_SMARTBATT_CELLS", 14},
    {0x30, "STRU_SMARTBATT_CELLS", 14},
};
// Keyed by capture number 0x00 to 0x02; the digital capture is one UINT64 (8 bytes), and each
// analog capture is seven INT16 (14 bytes).
const std::vector<TLayoutCase> TxCases = {
    {0x00, "STRU_TX_DIGITAL", 8},
    {0x01, "STRU_TX_ANALOG_B", 14},
    {0x02, "STRU_TX_ANALOG_X", 14},
};

// Every layout's fields in byte order as "type name" or "type name[count]", parted by ", ": the table
// of layouts written out on its own, so that a changed type, name or count of any field shows.
struct TLayoutFields {
    // Must equal the Id of the layout at the same position in the list, since ExpectFields pairs
    // table rows with layouts by index, not by key.
    uint8_t Key;
    const char* Name;
    // Compared as one whole string with FieldsText, so the ", " separators, the single spaces and
    // the bracketed counts must match exactly.
    const char* Fields;
};
// Same keys in the same order as SensorCases, because both tables are walked by index against
// SensorStructs().
const std::vector<TLayoutFields> SensorFields = {
    {0x01, "STRU_TELE_VOLTAGE",
     "UINT16 voltage"},
    {0x03, "STRU_TELE_IHIGH",
     "INT16 current, INT16 dummy"},
    {0x0A, "STRU_TELE_POWERBOX",
     "UINT16 volt1, UINT16 volt2, UINT16 capacity1, UINT16 capacity2, UINT16 spare16_1, UINT16 spare16_2, "
     "UINT8 spare, UINT8 alarms"},
    {0x0B, "STRU_TELE_LAPTIMER",
     "UINT8 lapNumber, UINT8 gateNumber, UINT32 lastLapTime, UINT32 gateTime, UINT8 unused[4]"},
    {0x0C, "STRU_TELE_TEXTGEN",
     "UINT8 lineNumber, char text[13]"},
    {0x11, "STRU_TELE_SPEED",
     "UINT16 airspeed, UINT16 maxAirspeed"},
    {0x12, "STRU_TELE_ALT",
     "INT16 altitude, INT16 maxAltitude"},
    {0x14, "STRU_TELE_G_METER",
     "INT16 GForceX, INT16 GForceY, INT16 GForceZ, INT16 maxGForceX, INT16 maxGForceY, INT16 maxGForceZ, "
     "INT16 minGForceZ"},
    {0x15, "STRU_TELE_JETCAT",
     "UINT8 status, UINT8 throttle, UINT16 packVoltage, UINT16 pumpVoltage, UINT32 RPM, UINT16 EGT, "
     "UINT8 offCondition, UINT8 spare"},
    {0x16, "STRU_TELE_GPS_LOC",
     "UINT16 altitudeLow, UINT32 latitude, UINT32 longitude, UINT16 course, UINT8 HDOP, UINT8 GPSflags"},
    {0x17, "STRU_TELE_GPS_STAT",
     "UINT16 speed, UINT32 UTC, UINT8 numSats, UINT8 altitudeHigh"},
    {0x18, "STRU_TELE_RX_MAH",
     "INT16 current_A, UINT16 chargeUsed_A, UINT16 volts_A, INT16 current_B, UINT16 chargeUsed_B, "
     "UINT16 volts_B, UINT8 alerts, UINT8 highCharge"},
    {0x19, "STRU_TELE_JETCAT2",
     "UINT16 FuelFlowRateMLMin, UINT32 RestFuelVolumeInTankML, UINT8 ECUbatteryPercent"},
    {0x1A, "STRU_TELE_GYRO",
     "INT16 gyroX, INT16 gyroY, INT16 gyroZ, INT16 maxGyroX, INT16 maxGyroY, INT16 maxGyroZ"},
    {0x1B, "STRU_TELE_ATTMAG",
     "INT16 attRoll, INT16 attPitch, INT16 attYaw, INT16 magX, INT16 magY, INT16 magZ, UINT16 heading"},
    {0x20, "STRU_TELE_ESC",
     "UINT16 RPM, UINT16 voltsInput, UINT16 tempFET, UINT16 currentMotor, UINT16 tempBEC, UINT8 currentBEC, "
     "UINT8 voltsBEC, UINT8 throttle, UINT8 powerOut"},
    {0x22, "STRU_TELE_FUEL",
     "UINT16 fuelConsumed_A, UINT16 flowRate_A, UINT16 temp_A, UINT16 fuelConsumed_B, UINT16 flowRate_B, "
     "UINT16 temp_B, UINT16 spare"},
    {0x34, "STRU_TELE_FP_MAH",
     "INT16 current_A, INT16 chargeUsed_A, UINT16 temp_A, INT16 current_B, INT16 chargeUsed_B, "
     "UINT16 temp_B, UINT16 spare"},
    {0x36, "STRU_TELE_DIGITAL_AIR",
     "UINT16 digital, UINT16 spare1, UINT16 pressure[4], UINT16 spare2"},
    {0x3A, "STRU_TELE_LIPOMON",
     "UINT16 cell[6], UINT16 temp"},
    {0x3F, "STRU_TELE_LIPOMON_14",
     "UINT8 cell[14]"},
    {0x40, "STRU_TELE_VARIO_S",
     "INT16 altitude, INT16 delta_0250ms, INT16 delta_0500ms, INT16 delta_1000ms, INT16 delta_1500ms, "
     "INT16 delta_2000ms, INT16 delta_3000ms"},
    {0x42, "STRU_SMARTBATT_HEADER",
     "UINT8 typeChannel, UINT8 msgData[13]"},
    {0x50, "STRU_TELE_USER_16SU",
     "INT16 sField1, INT16 sField2, INT16 sField3, UINT16 uField1, UINT16 uField2, UINT16 uField3, "
     "UINT16 uField4"},
    {0x52, "STRU_TELE_USER_16SU32U",
     "INT16 sField1, INT16 sField2, UINT16 uField1, UINT16 uField2, UINT16 uField3, UINT32 u32Field"},
    {0x54, "STRU_TELE_USER_16SU32S",
     "INT16 sField1, INT16 sField2, UINT16 uField1, UINT16 uField2, UINT16 uField3, INT32 s32Field"},
    {0x56, "STRU_TELE_USER_16U32SU",
     "UINT16 uField1, INT32 s32Field, UINT32 u32Field1, UINT32 u32Field2"},
    {0x59, "STRU_TELE_MULTI_TEMP",
     "UINT8 temperature[9], UINT8 throttlePct, UINT16 RPM, UINT8 batteryV, UINT8 spare"},
    {0x71, "STRU_TELE_XF_QOS",
     "UINT8 ant1, UINT8 ant2, UINT8 quality, INT8 SNR, UINT8 activeAnt, UINT8 RFmode, UINT8 upPower, "
     "UINT8 downlink, UINT8 qualityDown, INT8 SNRdown"},
    {0x7E, "STRU_TELE_RPM",
     "UINT16 microseconds, UINT16 volts, INT16 temperature, INT8 dBm_A, INT8 dBm_B, UINT16 spare[2], "
     "UINT16 fastbootUptime"},
    {0xFE, "STRU_TELE_RPM",
     "UINT16 microseconds, UINT16 volts, INT16 temperature, INT8 dBm_A, INT8 dBm_B, UINT16 spare[2], "
     "UINT16 fastbootUptime"},
    {0x7F, "STRU_TELE_QOS",
     "UINT16 A, UINT16 B, UINT16 L, UINT16 R, UINT16 F, UINT16 H, UINT16 rxVoltage"},
    {0xFF, "STRU_TELE_QOS",
     "UINT16 A, UINT16 B, UINT16 L, UINT16 R, UINT16 F, UINT16 H, UINT16 rxVoltage"},
};
// Three cells rows with identical fields, one per sub-record key 0x10, 0x20 and 0x30, kept in list
// order.
const std::vector<TLayoutFields> SmartBattFields = {
    {0x00, "STRU_SMARTBATT_REALTIME",
     "UINT8 typeChannel, INT8 temperature_C, UINT32 dischargeCurrent_mA, UINT16 batteryCapacityUsage_mAh, "
     "UINT16 minCellVoltage_mV, UINT16 maxCellVoltage_mV, UINT8 rfu[2]"},
    {0x10, "STRU_SMARTBATT_CELLS",
     "UINT8 typeChannel, INT8 temperature_C, UINT16 cellVoltage_mV[6]"},
    {0x20, "STRU_SMARTBATT_CELLS",
     "UINT8 typeChannel, INT8 temperature_C, UINT16 cellVoltage_mV[6]"},
    {0x30, "STRU_SMARTBATT_CELLS",
     "UINT8 typeChannel, INT8 temperature_C, UINT16 cellVoltage_mV[6]"},
};
// The digital row is a single 8-byte field, so "UINT64 swDigital" is the whole text.
const std::vector<TLayoutFields> TxFields = {
    {0x00, "STRU_TX_DIGITAL",
     "UINT64 swDigital"},
    {0x01, "STRU_TX_ANALOG_B",
     "INT16 knob_R, INT16 stick_Thr, INT16 stick_Ele, INT16 stick_Ail, INT16 stick_Rud, INT16 slider_L, "
     "INT16 slider_R"},
    {0x02, "STRU_TX_ANALOG_X",
     "INT16 pot_3, INT16 pot_4, INT16 pot_5, INT16 pot_6, INT16 knob_L, INT16 tbd_1, INT16 tbd_2"},
};

// A layout's fields in the form of the table above.
std::string FieldsText(const TStruct& layout)
{
    std::string text;
    for (const TFieldDef& f : layout.Fields) {
        // The separator goes only between fields: the first field finds the string empty, and each
        // later field is preceded by ", ".
        if (!text.empty())
            text += ", ";
        text += f.DataType + " " + f.Name;
        // A count is written only when Len is not 1. A char field named text with Len 13 reads
        // "char text[13]", while any Len-1 field gets no brackets.
        if (f.Len != 1)
            text += "[" + std::to_string(f.Len) + "]";
    }
    return text;
}

// Checks each layout's Id, Name and full field text against the table row at the same index.
void ExpectFields(const TStructs& list, const std::vector<TLayoutFields>& table)
{
    // ASSERT stops this helper on a size mismatch before list[i] could run past the end. After
    // that, the remaining checks of the calling test still run.
    ASSERT_EQ(list.size(), table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        // Puts the layout's name on every failure message raised inside this iteration.
        SCOPED_TRACE(table[i].Name);
        EXPECT_EQ(list[i].Id, table[i].Key);
        EXPECT_EQ(list[i].Name, table[i].Name);
        EXPECT_EQ(FieldsText(list[i]), table[i].Fields);
    }
}

// Checks each layout against its case: key, name, exact byte count, the 14-byte bound, valid field
// types and counts, distinct keys, and lookup by key.
void ExpectList(const TStructs& list, const std::vector<TLayoutCase>& cases)
{
    ASSERT_EQ(list.size(), cases.size());
    // Collects each Id already seen. A second layout with the same Id makes insert report false,
    // and the check fails.
    std::set<uint8_t> keys;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(list[i].Id, cases[i].Key);
        EXPECT_EQ(list[i].Name, cases[i].Name);
        EXPECT_EQ(StructBytes(list[i]), cases[i].Bytes);
        EXPECT_LE(StructBytes(list[i]), 14);
        for (const TFieldDef& f : list[i].Fields) {
            // A type that ElementSize does not know gives 0, and a Len of 0 would add no bytes.
            // Either would make StructBytes silently undercount, so both are rejected here.
            EXPECT_GT(ElementSize(f.DataType), 0) << f.Name;
            EXPECT_GE(f.Len, 1) << f.Name;
        }
        EXPECT_TRUE(keys.insert(list[i].Id).second) << "a key twice";
        // FindStruct must return the address of this very element. Because the keys are distinct,
        // this proves the lookup finds the entry by its key and points into the list itself.
        EXPECT_EQ(FindStruct(list, cases[i].Key), &list[i]);
    }
}

// Total number of fields over all layouts of a list, counted through each layout's Fields.
size_t FieldCount(const TStructs& list)
{
    size_t n = 0;
    for (const TStruct& s : list)
        n += s.Fields.size();
    return n;
}

}  // namespace

TEST(RecordLayouts, ListsInTheirOrderFitThePayload)
{
    ExpectList(SensorStructs(), SensorCases);
    ExpectList(SmartBattStructs(), SmartBattCases);
    ExpectList(TxStructs(), TxCases);
    // 207 is the sum of the field counts of all three lists. Adding, removing, merging or
    // splitting a field anywhere changes this total.
    EXPECT_EQ(FieldCount(SensorStructs()) + FieldCount(SmartBattStructs()) + FieldCount(TxStructs()), 207u);
    // Built once: every call answers the same lists.
    EXPECT_EQ(&RecordLayouts(), &RecordLayouts());
}

// Regression: a field's type changed (INT16 to UINT16) went unnoticed, since only the names and sizes
// of the layouts were compared.
TEST(RecordLayouts, EveryFieldAsTheTableGivesIt)
{
    // Each list is compared row by row with its written-out table, in list order.
    ExpectFields(SensorStructs(), SensorFields);
    ExpectFields(SmartBattStructs(), SmartBattFields);
    ExpectFields(TxStructs(), TxFields);
}

// Every identifier the log core makes a record of has a layout, except the transmitter inputs (laid out
// by capture), the altitude-zero mark and the clock; the GPS position record, which travels with its
// statistics record, has one too.
TEST(RecordLayouts, EveryRecordClassHasALayout)
{
    // Every possible byte value is tried, so a stray layout for an identifier outside the known
    // set fails as well.
    for (int id = 0; id < 256; ++id) {
        const auto key = static_cast<uint8_t>(id);
        // A known identifier other than the transmitter inputs, the altitude-zero mark and the
        // clock must have a layout.
        const bool laidOut = IsKnownSensorId(key) && key != siInput && key != siAltZero && key != siRtc;
        // The check runs both ways: a missing layout and an unexpected one both fail.
        // siGpsPosition is added to the identifiers that must have a layout.
        EXPECT_EQ(FindStruct(SensorStructs(), key) != nullptr, laidOut || key == siGpsPosition) << id;
    }
}

// For each pair, the two identifiers must reach two separate entries that agree in name and in
// every field's name, type and count.
TEST(RecordLayouts, AliasesShareTheirLayout)
{
    for (auto [a, b] : {std::pair<uint8_t, uint8_t>{siRPM, siRPMAlias}, {siRX, siRXAlias}}) {
        const TStruct* first = FindStruct(SensorStructs(), a);
        const TStruct* second = FindStruct(SensorStructs(), b);
        // Both lookups must succeed before they are dereferenced below. A missing alias ends this
        // test.
        ASSERT_TRUE(first && second);
        // Distinct pointers show that each alias has its own entry in the list rather than a key
        // that maps onto the other's.
        EXPECT_NE(first, second);
        EXPECT_EQ(first->Name, second->Name);
        ASSERT_EQ(first->Fields.size(), second->Fields.size());
        for (size_t i = 0; i < first->Fields.size(); ++i) {
            EXPECT_EQ(first->Fields[i].Name, second->Fields[i].Name);
            EXPECT_EQ(first->Fields[i].DataType, second->Fields[i].DataType);
            EXPECT_EQ(first->Fields[i].Len, second->Fields[i].Len);
        }
    }
}

TEST(RecordLayouts, LookupsBySubRecordAndCapture)
{
    // One lookup: the list to search, the key to look up, and the expected layout name.
    struct TCase {
        const TStructs& List;
        uint8_t Key;
        const char* Name;  // nullptr: no layout
    };
    // The smart-battery list holds only the keys 0x00, 0x10, 0x20 and 0x30. These rows therefore
    // require SmartBattStructKey to map 0x25 onto a cells key, 0x01 onto 0x00, and 0x47 onto a key
    // the list lacks. The transmitter list ends at 0x02, so 0x03 finds nothing.
    const TCase cases[] = {
        {SmartBattStructs(), SmartBattStructKey(0x25), "STRU_SMARTBATT_CELLS"},
        {SmartBattStructs(), SmartBattStructKey(0x01), "STRU_SMARTBATT_REALTIME"},
        {SmartBattStructs(), SmartBattStructKey(0x47), nullptr},
        {TxStructs(), 0x00, "STRU_TX_DIGITAL"},
        {TxStructs(), 0x02, "STRU_TX_ANALOG_X"},
        {TxStructs(), 0x03, nullptr},
        {SensorStructs(), siAltZero, nullptr},
        {SensorStructs(), siRtc, nullptr},
        {SensorStructs(), siInput, nullptr},
    };
    for (const TCase& c : cases) {
        const TStruct* s = FindStruct(c.List, c.Key);
        if (c.Name) {
            // ASSERT rather than EXPECT, because s is dereferenced on the next line.
            ASSERT_NE(s, nullptr) << c.Name;
            EXPECT_EQ(s->Name, c.Name);
        } else {
            // The key is widened to int so that it prints as a number rather than as a character.
            EXPECT_EQ(s, nullptr) << int(c.Key);
        }
    }
}

// The GPS statistics layout lies over the bytes its decoder reads: speed 0-1, time 2-5, satellites 6,
// the altitude's highest digits 7.
TEST(RecordLayouts, GpsStatisticsFieldsInByteOrder)
{
    // The GPS statistics layout is looked up through its sensor identifier.
    const TStruct* s = FindStruct(SensorStructs(), siGpsStats);
    ASSERT_NE(s, nullptr);
    std::vector<std::pair<std::string, int>> starts;
    // Each field is assumed to start where the one before it ended, with no padding. Speed
    // (UINT16, 2 bytes) starts at 0, UTC (UINT32) at 2, numSats (UINT8) at 6 and altitudeHigh at
    // 7, for 8 bytes in all.
    int pos = 0;
    for (const TFieldDef& f : s->Fields) {
        starts.emplace_back(f.Name, pos);
        pos += ElementSize(f.DataType) * f.Len;
    }
    EXPECT_EQ(starts, (std::vector<std::pair<std::string, int>>{{"speed", 0}, {"UTC", 2}, {"numSats", 6},
                                                                 {"altitudeHigh", 7}}));
}

TEST(RecordLayouts, ElementSizes)
{
    // Type names are matched case-sensitively: "uint8" gives 0. Unknown names such as FLOAT, and
    // the empty string, give 0, which ExpectList rejects for any field.
    const std::pair<const char*, int> cases[] = {{"UINT8", 1}, {"INT8", 1},   {"char", 1},   {"UINT16", 2},
                                                 {"INT16", 2}, {"UINT32", 4}, {"INT32", 4},  {"UINT64", 8},
                                                 {"INT64", 8}, {"uint8", 0},  {"FLOAT", 0}, {"", 0}};
    for (auto [type, size] : cases)
        EXPECT_EQ(ElementSize(type), size) << type;
}
