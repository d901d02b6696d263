// The record-layout table against the record definitions: every layout fits the 14-byte payload, the
// lists hold the layouts in their order with distinct keys, every record class of the log core but the
// three without bytes to explain has a layout, and the lookups by identifier, by smart-battery sub-record
// and by transmitter-input capture find what they must.
#include "core/sensors.h"
#include "inspector/recordlayouts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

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
const std::vector<TLayoutCase> SmartBattCases = {
    {0x00, "STRU_SMARTBATT_REALTIME", 14},
    {0x10, "STRU_SMARTBATT_CELLS", 14},
    {0x20, "STRU_SMARTBATT_CELLS", 14},
    {0x30, "STRU_SMARTBATT_CELLS", 14},
};
const std::vector<TLayoutCase> TxCases = {
    {0x00, "STRU_TX_DIGITAL", 8},
    {0x01, "STRU_TX_ANALOG_B", 14},
    {0x02, "STRU_TX_ANALOG_X", 14},
};

void ExpectList(const TStructs& list, const std::vector<TLayoutCase>& cases)
{
    ASSERT_EQ(list.size(), cases.size());
    std::set<uint8_t> keys;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(list[i].Id, cases[i].Key);
        EXPECT_EQ(list[i].Name, cases[i].Name);
        EXPECT_EQ(StructBytes(list[i]), cases[i].Bytes);
        EXPECT_LE(StructBytes(list[i]), 14);
        for (const TFieldDef& f : list[i].Fields) {
            EXPECT_GT(ElementSize(f.DataType), 0) << f.Name;
            EXPECT_GE(f.Len, 1) << f.Name;
        }
        EXPECT_TRUE(keys.insert(list[i].Id).second) << "a key twice";
        EXPECT_EQ(FindStruct(list, cases[i].Key), &list[i]);
    }
}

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
    EXPECT_EQ(FieldCount(SensorStructs()) + FieldCount(SmartBattStructs()) + FieldCount(TxStructs()), 207u);
    // Built once: every call answers the same lists.
    EXPECT_EQ(&RecordLayouts(), &RecordLayouts());
}

// Every identifier the log core makes a record of has a layout, except the transmitter inputs (laid out
// by capture), the altitude-zero mark and the clock; the GPS position record, which travels with its
// statistics record, has one too.
TEST(RecordLayouts, EveryRecordClassHasALayout)
{
    for (int id = 0; id < 256; ++id) {
        const auto key = static_cast<uint8_t>(id);
        const bool laidOut = IsKnownSensorId(key) && key != siInput && key != siAltZero && key != siRtc;
        EXPECT_EQ(FindStruct(SensorStructs(), key) != nullptr, laidOut || key == siGpsPosition) << id;
    }
}

TEST(RecordLayouts, AliasesShareTheirLayout)
{
    for (auto [a, b] : {std::pair<uint8_t, uint8_t>{siRPM, siRPMAlias}, {siRX, siRXAlias}}) {
        const TStruct* first = FindStruct(SensorStructs(), a);
        const TStruct* second = FindStruct(SensorStructs(), b);
        ASSERT_TRUE(first && second);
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
    struct TCase {
        const TStructs& List;
        uint8_t Key;
        const char* Name;  // nullptr: no layout
    };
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
            ASSERT_NE(s, nullptr) << c.Name;
            EXPECT_EQ(s->Name, c.Name);
        } else {
            EXPECT_EQ(s, nullptr) << int(c.Key);
        }
    }
}

// The GPS statistics layout lies over the bytes its decoder reads: speed 0-1, time 2-5, satellites 6,
// the altitude's highest digits 7.
TEST(RecordLayouts, GpsStatisticsFieldsInByteOrder)
{
    const TStruct* s = FindStruct(SensorStructs(), siGpsStats);
    ASSERT_NE(s, nullptr);
    std::vector<std::pair<std::string, int>> starts;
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
    const std::pair<const char*, int> cases[] = {{"UINT8", 1}, {"INT8", 1},   {"char", 1},   {"UINT16", 2},
                                                 {"INT16", 2}, {"UINT32", 4}, {"INT32", 4},  {"UINT64", 8},
                                                 {"INT64", 8}, {"uint8", 0},  {"FLOAT", 0}, {"", 0}};
    for (auto [type, size] : cases)
        EXPECT_EQ(ElementSize(type), size) << type;
}
