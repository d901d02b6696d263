// Every sensor table checked field by field against the field lists written out below as data:
// "# | field name | class | caption | width | display format | text handler" per field, under the
// table's name. A format "edit=..." is a field without display format whose edit format is given.
#include "tables/sensortables.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// table | sensor identifier | page caption | fields after Timestamp
const char* const kExpectedTables = R"(
vtAirSpeed|17|Airspeed|2
vtAccel|20|Accelerometer|7
vtAlt|18|Altimeter|2
vtCurrent|3|Current|1
vtPowerBox|10|PowerBox|5
vtStandard|126|Standard Telemetry|7
vtRX|127|RX Telemetry|7
vtFlightPack|52|Flight Pack|6
vtRXPack|24|RX Pack|8
vtESC|32|ESC|11
vtVario|64|Variometer|2
vtGPS|23|GPS|9
vtLapTimer|11|Lap Timer|4
vtLipomon|58|6S LiPo Monitor|7
vtLipomon14|63|14S LiPo Monitor|14
vtGyro|26|3-Axis Gyro|6
vtTurbine|21|Turbine|9
vtCompass|27|Compass|7
vt16s16u|80|User Defined 1|7
vt16s16u32u|82|User Defined 2|6
vt16s16u32s|84|User Defined 3|6
vt16u32s32u|86|User Defined 4|4
vtTextGen|12|Text Generator|2
vtCrossfires|113|Crossfire QOS|10
vtFuel|34|Fuel Flow|6
vtSmartBatt1|66|Smart Battery 1|23
vtSmartBatt2|66|Smart Battery 2|23
vtTankPressure|54|Tank Pressure|4
vtMultiCylinder|89|Multi-Cylinder|12
vtTxInput|122|Radio Input|46
vtVoltage|1|Voltage|1
)";

// Parsed by ExpectedFields: a line without '|' names the table for the lines after it, and each
// field line must split into seven parts. An empty column stands for an empty display format or
// handler name, and the raw string's first line is empty and skipped. vtSmartBatt2 is not listed
// here; it is copied from vtSmartBatt1 after parsing.
const char* const kExpectedFields = R"(
vtAirSpeed
1|Airspeed|TLongWordField|Airspeed (km/h)|100|#0|nullable
2|MaxAirspeed|TLongWordField|Max Airspeed (km/h)|150|#0|nullable
vtAccel
1|X|TSingleField|X|60|#0.00|nullable
2|XMax|TSingleField|X Max|60|#0.00|nullable
3|Y|TSingleField|Y|60|#0.00|nullable
4|YMax|TSingleField|Y Max|60|#0.00|nullable
5|Z|TSingleField|Z|60|#0.00|nullable
6|ZMin|TSingleField|Z Min|60|#0.00|nullable
7|ZMax|TSingleField|Z Max|60|#0.00|nullable
vtAlt
1|Alt|TSingleField|Alttitude (m)|100|#0.00|nullable
2|MaxAltitude|TSingleField|Max Altitude (m)|100|#0.00|nullable
vtCurrent
1|Current|TSingleField|Current (A)|100|#0.00|nullable
vtPowerBox
1|Volt1|TSingleField|Voltage 1 (V)|90|#0.00|nullable
2|Cap1|TLongWordField|Capacity 1 (mAh)|100|#0|nullable
3|Volt2|TSingleField|Voltage 2 (V)|90|#0.00|nullable
4|Cap2|TLongWordField|Capacity 2 (mAh)|100|#0|nullable
5|Alarms|TByteField|Alarms|170||vtPowerBoxAlarmsGetText
vtStandard
1|RPM|TSingleField|RPM|80|#0.00|nullable
2|Temperature|TSingleField|Temperature (C)|100|#0.00|nullable
3|Voltage|TSingleField|Voltage (V)|100|#0.00|nullable
4|A|TShortintField|A level (dBm)|80|#0|nullable
5|B|TShortintField|B level (dBm)|80|#0|nullable
6|Fastbooted|TSmallintField|Fastbooted|10||vtStandardFastbootedGetText
7|Uptime|TWordField|Uptime (s)|80|#0|nullable
vtRX
1|A|TLongWordField|A|70|#0|nullable
2|B|TLongWordField|B|70|#0|nullable
3|L|TLongWordField|L|70|#0|nullable
4|R|TLongWordField|R|70|#0|nullable
5|FrameLoss|TLongWordField|Frame Loss|80|#0|nullable
6|Holds|TLongWordField|Holds|80|#0|nullable
7|Volt|TSingleField|Voltage (V)|80|#0.00|nullable
vtFlightPack
1|CurrentA|TSingleField|Current A (A)|120|#0.00|nullable
2|CapacityA|TSingleField|Capacity A (mAh)|120|#0.00|nullable
3|TemperatureA|TSingleField|Temperature A (C)|105|#0.00|nullable
4|CurrentB|TSingleField|Current B (A)|120|#0.00|nullable
5|CapacityB|TSingleField|Capacity B (mAh)|120|#0.00|nullable
6|TemperatureB|TSingleField|Temperature B (C)|105|#0.00|nullable
vtRXPack
1|CapacityA|TSingleField|Capacity A (mAh)|120|#0.00|nullable
2|CurrentA|TSingleField|Current A (A)|120|#0.00|nullable
3|VoltA|TSingleField|Voltage A (V)|100|#0.00|nullable
4|PowerA|TSingleField|Power A (W)|100|#0.00|nullable
5|CapacityB|TSingleField|Capacity B (mAh)|120|#0.00|nullable
6|CurrentB|TSingleField|Current B (A)|120|#0.00|nullable
7|VoltB|TSingleField|Voltage B (V)|100|#0.00|nullable
8|PowerB|TSingleField|Power B (W)|100|#0.00|nullable
vtESC
1|BECCurrent|TSingleField|BEC Current (A)|90|#0.00|nullable
2|BECVolt|TSingleField|BEC Voltage (V)|90|#0.00|nullable
3|BECPower|TSingleField|BEC Power (W)|100|#0.00|nullable
4|BECTemp|TSingleField|BEC Temp (C)|80|#0.00|nullable
5|Current|TSingleField|Current (A)|70|#0.00|nullable
6|Volt|TSingleField|Voltage (V)|70|#0.00|nullable
7|Power|TSingleField|Power (W)|100|#0.00|nullable
8|FETTemp|TSingleField|FET Temp (C)|80|#0.00|nullable
9|Throttle|TSingleField|Throttle (%)|80|#0.00|nullable
10|Output|TSingleField|Output (%)|80|#0.00|nullable
11|RPM|TSingleField|RPM|80|#0.00|nullable
vtVario
1|Alt|TSingleField|Altitude (m)|100|#0.00|nullable
2|Climb|TSingleField|Climb Rate (m/s)|100|#0.00|nullable
vtGPS
1|UTCTime|TLongWordField|UTC Time|120||vtGPSUTCTimeGetText
2|Speed|TSingleField|Speed (km/h)|100|#0.00|marker
3|Alt|TSingleField|Altitude (m)|80|#0.00|marker
4|Heading|TSingleField|Heading|70|#0.0|
5|Latitude|TSingleField|Latitude|80|+#0.0000000;-#0.0000000;#0.0000000|
6|Longitude|TSingleField|Longitude|80|+#0.0000000;-#0.0000000;#0.0000000|
7|Distance|TSingleField|Distance (m)|80|#0.00|
8|Sats|TByteField|Visible sats|70|#0|
9|Fix|TByteField|Fix|10||vtGPSFixGetText
vtLapTimer
1|LapNumber|TByteField|Lap Number|100|#0|nullable
2|GateNumber|TByteField|Gate Number|100|#0|nullable
3|LastLapTime|TLongWordField|Last Lap Time (ms)|120|#0|nullable
4|GateTime|TLongWordField|Gate Time (ms)|120|#0|nullable
vtLipomon
1|Cell1|TSingleField|Cell[1] (V)|75|#0.00|nullable
2|Cell2|TSingleField|Cell[2] (V)|75|#0.00|nullable
3|Cell3|TSingleField|Cell[3] (V)|75|#0.00|nullable
4|Cell4|TSingleField|Cell[4] (V)|75|#0.00|nullable
5|Cell5|TSingleField|Cell[5] (V)|75|#0.00|nullable
6|Cell6|TSingleField|Cell[6] (V)|75|#0.00|nullable
7|Temp|TSingleField|Temperature (C)|100|#0.00|nullable
vtLipomon14
1|Cell1|TSingleField|Cell[1] (V)|10|#0.00|nullable
2|Cell2|TSingleField|Cell[2] (V)|10|#0.00|nullable
3|Cell3|TSingleField|Cell[3] (V)|10|#0.00|nullable
4|Cell4|TSingleField|Cell[4] (V)|10|#0.00|nullable
5|Cell5|TSingleField|Cell[5] (V)|10|#0.00|nullable
6|Cell6|TSingleField|Cell[6] (V)|10|#0.00|nullable
7|Cell7|TSingleField|Cell[7] (V)|10|#0.00|nullable
8|Cell8|TSingleField|Cell[8] (V)|10|#0.00|nullable
9|Cell9|TSingleField|Cell[9] (V)|10|#0.00|nullable
10|Cell10|TSingleField|Cell[10] (V)|10|#0.00|nullable
11|Cell11|TSingleField|Cell[11] (V)|10|#0.00|nullable
12|Cell12|TSingleField|Cell[12] (V)|10|#0.00|nullable
13|Cell13|TSingleField|Cell[13] (V)|10|#0.00|nullable
14|Cell14|TSingleField|Cell[14] (V)|10|#0.00|nullable
vtGyro
1|X|TSingleField|X (deg/sec)|75|edit=#0.00|nullable
2|Y|TSingleField|Y (deg/sec)|75|edit=#0.00|nullable
3|Z|TSingleField|Z (deg/sec)|75|edit=#0.00|nullable
4|MaxX|TSingleField|Max X (deg/sec)|90|edit=#0.00|nullable
5|MaxY|TSingleField|Max Y (deg/sec)|90|edit=#0.00|nullable
6|MaxZ|TSingleField|Max Z (deg/sec)|90|edit=#0.00|nullable
vtTurbine
1|Status|TByteField|Status|150||vtTurbineStatusGetText
2|Throttle|TByteField|Throttle (%)|75|0#|nullable
3|PackVoltage|TSingleField|Pack Voltage (V)|90|#0.00|nullable
4|PumpVoltage|TSingleField|Pump Voltage (V)|100|#0.00|nullable
5|RPM|TLongWordField|RPM|80||nullable
6|Temperature|TSingleField|Temperature (C)|110|#0.00|nullable
7|OffCondition|TByteField|Off Condition|200||vtTurbineOffConditionGetText
8|FuelFlow|TWordField|Fuel Flow (mL/M)|120|#0|nullable
9|RestFuel|TLongWordField|Rest Fuel (mL)|100|#0|nullable
vtCompass
1|Roll|TSingleField|Roll|80|#0.00|nullable
2|Pitch|TSingleField|Pitch|80|#0.00|nullable
3|Yaw|TSingleField|Yaw|80|#0.00|nullable
4|MagX|TSmallintField|Mag X|80|#0|nullable
5|MagY|TSmallintField|Mag Y|80|#0|nullable
6|MagZ|TSmallintField|Mag Z|80|#0|nullable
7|Heading|TSingleField|Heading|80|#0.00|
vt16s16u
1|SignedField1|TSmallintField|Signed Field 1|100|#0|nullable
2|SignedField2|TSmallintField|Signed Field 2|100|#0|nullable
3|SignedField3|TSmallintField|SignedField3|100|#0|nullable
4|UnsignedField1|TWordField|Unsigned Field 1|100|#0|nullable
5|UnsignedField2|TWordField|Unsigned Field 2|100|#0|nullable
6|UnsignedField3|TWordField|Unsigned Field 3|100|#0|nullable
7|UnsignedField4|TWordField|Unsigned Field 4|100|#0|nullable
vt16s16u32u
1|SignedField1|TSmallintField|Signed Field 1|100|#0|nullable
2|SignedField2|TSmallintField|Signed Field 2|100|#0|nullable
3|UnsignedField1|TWordField|Unsigned Field 1|100|#0|nullable
4|UnsignedField2|TWordField|Unsigned Field 2|100|#0|nullable
5|UnsignedField3|TWordField|Unsigned Field 3|100|#0|nullable
6|UnsignedField4|TLongWordField|Unsigned Field 4|100|#0|nullable
vt16s16u32s
1|SignedField1|TSmallintField|Signed Field 1|100|#0|nullable
2|SignedField2|TSmallintField|Signed Field 2|100|#0|nullable
3|UnsignedField1|TWordField|Unsigned Field 1|100|#0|nullable
4|UnsignedField2|TWordField|Unsigned Field 2|100|#0|nullable
5|UnsignedField3|TWordField|Unsigned Field 3|100|#0|nullable
6|SignedField3|TIntegerField|Signed Field 3|100|#0|nullable
vt16u32s32u
1|UnsignedField1|TWordField|Unsigned Field 1|100|#0|nullable
2|SignedField1|TIntegerField|Signed Field 1|100|#0|nullable
3|UnsignedField2|TLongWordField|UnsignedField2|100|#0|nullable
4|UnsignedField3|TLongWordField|Unsigned Field 3|100|#0|nullable
vtTextGen
1|LineNumer|TSmallintField|Line Numer|80|#0|nullable
2|Text|TStringField|Text|550||nullable
vtCrossfires
1|Antenna1|TSmallintField|Antenna 1 (dBm)|100|#0|nullable
2|Antenna2|TSmallintField|Antenna 2 (dBm)|100|#0|nullable
3|Quality|TByteField|Quality (%)|80|#0|nullable
4|SNR|TShortintField|SNR (dB)|60|#0|nullable
5|ActiveAnhenna|TByteField|Active Antenna|90|#0|nullable
6|RF Mode|TByteField|RF Mode|60|#0|nullable
7|Up Power|TWordField|Up Power (mW)|90|#0|nullable
8|DownLink|TSmallintField|Down Link (dBm)|100||nullable
9|QualityDown|TByteField|Quality Down (%)|120|#0|nullable
10|SNRDown|TShortintField|SNR Down (dB)|100|#0|nullable
vtFuel
1|ConsumedA|TSingleField|Consumed A (mL)|110|#0.00|nullable
2|FlowRateA|TSingleField|Flow rate A (mL/min)|120|#0.00|nullable
3|TempA|TSingleField|Temperature A (C)|120|#0.00|nullable
4|ConsumedB|TSingleField|Consumed B (mL)|110|#0.00|nullable
5|FlowRateB|TSingleField|Flow rate B (mL/min)|120|#0.00|nullable
6|TempB|TSingleField|Temperature B (C)|120|#0.00|nullable
vtSmartBatt1
1|Temperature|TShortintField|Temperature (C)|100|#0|nullable
2|Discharge|TLongWordField|Discharge (mA)|90|#0|nullable
3|Usage|TWordField|Usage (mAh)|80|#0|nullable
4|Min|TWordField|Min (mV)|60|#0|nullable
5|Max|TWordField|Max (mV)|60|#0|nullable
6|Cell1|TWordField|Cell 1 (mV)|80|#0|nullable
7|Cell2|TWordField|Cell 2 (mV)|80|#0|nullable
8|Cell3|TWordField|Cell 3 (mV)|80|#0|nullable
9|Cell4|TWordField|Cell 4 (mV)|80|#0|nullable
10|Cell5|TWordField|Cell 5 (mV)|80|#0|nullable
11|Cell6|TWordField|Cell 6 (mV)|80|#0|nullable
12|Cell7|TWordField|Cell 7 (mV)|80|#0|nullable
13|Cell8|TWordField|Cell 8 (mV)|80|#0|nullable
14|Cell9|TWordField|Cell 9 (mV)|80|#0|nullable
15|Cell10|TWordField|Cell 10 (mV)|80|#0|nullable
16|Cell11|TWordField|Cell 11 (mV)|80|#0|nullable
17|Cell12|TWordField|Cell 12 (mV)|80|#0|nullable
18|Cell13|TWordField|Cell 13 (mV)|80|#0|nullable
19|Cell14|TWordField|Cell 14 (mV)|80|#0|nullable
20|Cell15|TWordField|Cell 15 (mV)|80|#0|nullable
21|Cell16|TWordField|Cell 16 (mV)|80|#0|nullable
22|Cell17|TWordField|Cell 17 (mV)|80|#0|nullable
23|Cell18|TWordField|Cell 18 (mV)|80|#0|nullable
vtTankPressure
1|Pressure1|TSingleField|Pressure 1 (PSI)|100|#0.0|nullable
2|Pressure2|TSingleField|Pressure 2 (PSI)|100|#0.0|nullable
3|Pressure3|TSingleField|Pressure 3 (PSI)|100|#0.0|nullable
4|Pressure4|TSingleField|Pressure 4 (PSI)|100|#0.0|nullable
vtMultiCylinder
1|Cylinder1|TWordField|Cylinder 1 (C)|80|#0|nullable
2|Cylinder2|TWordField|Cylinder 2 (C)|80|#0|nullable
3|Cylinder3|TWordField|Cylinder 3 (C)|80|#0|nullable
4|Cylinder4|TWordField|Cylinder 4 (C)|80|#0|nullable
5|Cylinder5|TWordField|Cylinder 5 (C)|80|#0|nullable
6|Cylinder6|TWordField|Cylinder 6 (C)|80|#0|nullable
7|Cylinder7|TWordField|Cylinder 7 (C)|80|#0|nullable
8|Cylinder8|TWordField|Cylinder 8 (C)|80|#0|nullable
9|Cylinder9|TWordField|Cylinder 9 (C)|80|#0|nullable
10|Throttle|TByteField|Throttle (%)|80|#0|nullable
11|Rpm|TWordField|Rpm|80|#0|nullable
12|Batt|TSingleField|Voltage (V)|80|#0.00|nullable
vtTxInput
1|A|TByteField|A|50||nullable
2|B|TByteField|B|50||nullable
3|C|TByteField|C|50||nullable
4|D|TByteField|D|50||nullable
5|E|TByteField|E|50||nullable
6|F|TByteField|F|50||nullable
7|G|TByteField|G|50||nullable
8|H|TByteField|H|50||nullable
9|I|TByteField|I|50||nullable
10|J|TByteField|J|50||nullable
11|K|TByteField|K|50||nullable
12|L|TByteField|L|50||nullable
13|M|TByteField|M|50||nullable
14|N|TByteField|N|50||nullable
15|O|TByteField|O|50||nullable
16|P|TByteField|P|50||nullable
17|S|TByteField|S|50||nullable
18|T|TByteField|T|50||nullable
19|LTP|TByteField|LTP|50||nullable
20|RTP|TByteField|RTP|50||nullable
21|LST|TByteField|LST|50||nullable
22|RST|TByteField|RST|50||nullable
23|TRN|TByteField|TRN|50||nullable
24|CLR|TByteField|CLR|50||nullable
25|BCK|TByteField|BCK|50||nullable
26|ROL|TByteField|ROL|50||nullable
27|FNC|TByteField|FNC|50||nullable
28|LLEVER|TByteField|LLEVER|50||nullable
29|RLEVER|TByteField|RLEVER|50||nullable
30|RFU1|TByteField|RFU1|50||nullable
31|RFU2|TByteField|RFU2|50||nullable
32|RFU3|TByteField|RFU3|50||nullable
33|RKNOB|TSmallintField|RKNOB|50|#0|nullable
34|LKNOB|TSmallintField|LKNOB|50|#0|nullable
35|THR|TSmallintField|THR|50|#0|nullable
36|ELE|TSmallintField|ELE|50|#0|nullable
37|AIL|TSmallintField|AIL|50|#0|nullable
38|RUD|TSmallintField|RUD|50|#0|nullable
39|LSLIDER|TSmallintField|LSLIDER|50|#0|nullable
40|RSLIDER|TSmallintField|RSLIDER|50|#0|nullable
41|POT3|TSmallintField|POT 3|50|#0|nullable
42|POT4|TSmallintField|POT 4|50|#0|nullable
43|POT5|TSmallintField|POT 5|50|#0|nullable
44|POT6|TSmallintField|POT 6|50|#0|nullable
45|TBD1|TSmallintField|TBD 1|50|#0|nullable
46|TBD2|TSmallintField|TBD 2|50|#0|nullable
vtVoltage
1|Voltage|TSingleField|Voltage (V)|100|#0.00|
)";

// One parsed field line. Index is the field's position in the table, where Timestamp takes 0, so
// listed fields start at 1. Handler holds the text compared with TextHandlerName, and EditFormat
// is set only from an "edit=" format.
struct TExpectedField {
    int Index;
    std::string Name, Class, Caption;
    int Width;
    std::string Format, EditFormat, Handler;
};

// Cuts a line at each '|' and keeps empty parts. A line without '|' gives one part, which
// ExpectedFields reads as a table header.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream ss(line);
    std::string part;
    // std::getline keeps empty middle parts, so "50||nullable" gives "50", "" and "nullable". It
    // yields nothing for a final empty part.
    while (std::getline(ss, part, '|'))
        parts.push_back(part);
    // Restores the final empty part that getline drops. "4|Heading|TSingleField|Heading|70|#0.0|"
    // gives six parts from the loop and seven after this, as a field line needs.
    if (!line.empty() && line.back() == '|')
        parts.emplace_back();
    return parts;
}

// Builds a map from table name to its expected fields, in listed order. Because a std::map is
// keyed by name, callers iterate the tables alphabetically, not in the order All() returns them.
std::map<std::string, std::vector<TExpectedField>> ExpectedFields()
{
    std::map<std::string, std::vector<TExpectedField>> out;
    std::stringstream ss(kExpectedFields);
    std::string line, table;
    // Reads the table line by line. The current table name carries over from its header line to
    // each field line that follows it.
    while (std::getline(ss, line)) {
        if (line.empty())
            continue;
        auto p = Split(line);
        // Only a header line has a single part, because every field line contains '|'.
        if (p.size() == 1) {
            table = p[0];
            continue;
        }
        // EXPECT rather than ASSERT, because gtest's ASSERT_* can only be used in functions
        // returning void. A malformed line is therefore reported, but parsing continues.
        EXPECT_EQ(p.size(), 7u) << line;
        // The index and width columns go through std::stoi, which throws on text that is not a
        // number. EditFormat starts empty and is filled only by the prefix check below.
        TExpectedField f{std::stoi(p[0]), p[1], p[2], p[3], std::stoi(p[4]), p[5], "", p[6]};
        // rfind with position 0 is a prefix test. "edit=#0.00" becomes EditFormat "#0.00" with an
        // empty display format, as the vtGyro rows expect.
        if (f.Format.rfind("edit=", 0) == 0) {
            f.EditFormat = f.Format.substr(5);
            f.Format.clear();
        }
        // operator[] creates the table's vector on its first field line.
        out[table].push_back(f);
    }
    // The second smart-battery table has the first one's fields.
    out["vtSmartBatt2"] = out["vtSmartBatt1"];
    // Holds 31 entries: the 30 listed groups plus the vtSmartBatt2 copy.
    return out;
}

// Field objects not named table name + field name.
const std::map<std::pair<std::string, std::string>, std::string> kComponentNames = {
    {{"vtCrossfires", "ActiveAnhenna"}, "vtCrossfiresActiveAntenna"},
    {{"vtCrossfires", "RF Mode"}, "vtCrossfiresRFMode"},
    {{"vtCrossfires", "Up Power"}, "vtCrossfiresUpPower"},
    {{"vtSmartBatt2", "Discharge"}, "vtSmartBatt2Sicharge"},
};

}  // namespace

// Walks kExpectedTables and compares line n with tables.All()[n], so the order of All() is checked
// as well as its content. Tags need not be unique, as vtSmartBatt1 and vtSmartBatt2 both carry 66.
TEST(TableDefinitions, TablesIdentifiersPagesAndFieldCounts)
{
    TSensorTables tables;
    std::stringstream ss(kExpectedTables);
    std::string line;
    size_t n = 0;
    while (std::getline(ss, line)) {
        if (line.empty())
            continue;
        auto p = Split(line);
        // ASSERT ends this test on a line that does not split into four parts, since p[1] to p[3]
        // are read below.
        ASSERT_EQ(p.size(), 4u) << line;
        SCOPED_TRACE(p[0]);
        // Keeps the index into All() in range when the container holds fewer tables than the list.
        ASSERT_LT(n, tables.All().size());
        const TTable& t = *tables.All()[n];
        EXPECT_EQ(t.Name(), p[0]);
        EXPECT_EQ(t.Tag, std::stoi(p[1]));
        // The page caption comes from the sensor table definition looked up by name, not from the
        // TTable. It is compared as a C string with EXPECT_STREQ.
        const TSensorTableDef* def = FindSensorTableDef(p[0]);
        ASSERT_NE(def, nullptr);
        EXPECT_STREQ(def->Page, p[2].c_str());
        // The listed count excludes Timestamp, so vtTxInput's 46 means 47 fields.
        EXPECT_EQ(t.FieldCount(), std::stoi(p[3]) + 1);
        ++n;
    }
    // n only counts listed lines. The next check on All().size() is what catches tables beyond the
    // list.
    EXPECT_EQ(n, 31u);
    EXPECT_EQ(tables.All().size(), 31u);
}

// Field 0 of each table in All() is expected to be the same LongWord Timestamp. Only its component
// name differs between tables.
TEST(TableDefinitions, TimestampIsFieldZeroOfEveryTable)
{
    TSensorTables tables;
    for (const auto& t : tables.All()) {
        SCOPED_TRACE(t->Name());
        const TField& f = t->Fields(0);
        EXPECT_EQ(f.FieldName(), "Timestamp");
        EXPECT_EQ(f.Class(), fcLongWord);
        EXPECT_EQ(f.DisplayLabel(), "Timestamp");
        EXPECT_EQ(f.DisplayWidth, 100);
        EXPECT_EQ(f.DisplayFormat, "");
        EXPECT_EQ(f.OnGetText, thNone);
        // The component name is the table name followed by "Timestamp", e.g. "vtGPSTimestamp".
        EXPECT_EQ(f.ComponentName, t->Name() + "Timestamp");
    }
}

// Compares every listed field's name, class, caption, width, formats, handler, visibility, mask,
// component name and size with the constructed tables. vtSmartBatt2 is checked against
// vtSmartBatt1's list.
TEST(TableDefinitions, EveryFieldAsListed)
{
    TSensorTables tables;
    auto expected = ExpectedFields();
    // 31 counts the copied vtSmartBatt2 entry, not a 31st listed group.
    EXPECT_EQ(expected.size(), 31u);
    for (const auto& [name, fields] : expected) {
        SCOPED_TRACE(name);
        // Find returns nullptr for an unknown name; the ASSERT stops this test before
        // dereferencing it.
        TTable* t = tables.Find(name);
        ASSERT_NE(t, nullptr);
        // Equal counts mean a table with fields beyond its listing fails here, before the
        // per-field checks.
        ASSERT_EQ(t->FieldCount(), static_cast<int>(fields.size()) + 1);
        for (const auto& e : fields) {
            SCOPED_TRACE(e.Name);
            // Fields looks up by position, so each listed index must match where that field really
            // sits.
            const TField& f = t->Fields(e.Index);
            EXPECT_EQ(f.FieldName(), e.Name);
            // FieldClassName turns the enum into the class text of the listing, such as
            // "TSingleField".
            EXPECT_EQ(FieldClassName(f.Class()), e.Class);
            EXPECT_EQ(f.DisplayLabel(), e.Caption);
            // DisplayLabel falls back to the field name, so Caption is expected empty exactly when
            // the listed caption equals the name. vtAccel's "X" and vt16s16u's "SignedField3" both
            // have an empty Caption.
            EXPECT_EQ(f.Caption.empty(), e.Caption == e.Name);  // the name serves as caption
            EXPECT_EQ(f.DisplayWidth, e.Width);
            EXPECT_EQ(f.DisplayFormat, e.Format);
            // Empty for every field except those listed with an "edit=" format, whose format was
            // moved here by ExpectedFields.
            EXPECT_EQ(f.EditFormat, e.EditFormat);
            EXPECT_EQ(TextHandlerName(f.OnGetText), e.Handler);
            EXPECT_TRUE(f.Visible);
            EXPECT_EQ(f.EditMask, "");
            // Takes an override from kComponentNames if there is one; otherwise the name is table
            // plus field, e.g. "vtGPS" and "Speed" give "vtGPSSpeed".
            auto c = kComponentNames.find({name, e.Name});
            EXPECT_EQ(f.ComponentName, c != kComponentNames.end() ? c->second : name + e.Name);
            // Only string fields carry a size, 20 each; vtTextGen.Text is the only one listed.
            EXPECT_EQ(f.Size(), f.Class() == fcString ? 20 : 0);
        }
    }
}

// Looking up each field by its own name must return that very object, compared by address. If two
// fields in a table share a name, at least one of them resolves to the other object and fails.
TEST(TableDefinitions, FieldNamesAreUniqueAndFoundByName)
{
    TSensorTables tables;
    for (const auto& t : tables.All())
        for (int i = 0; i < t->FieldCount(); ++i)
            EXPECT_EQ(&t->FieldByName(t->Fields(i).FieldName()), &t->Fields(i)) << t->Name();
    // Field names may contain spaces: "RF Mode" is found by name at index 6, matching its listed
    // position.
    EXPECT_EQ(tables["vtCrossfires"].FieldByName("RF Mode").Index(), 6);
    // operator[] throws TTableError for an unknown table, whereas Find returns nullptr.
    EXPECT_THROW(tables["vtNothing"], TTableError);
}

// The scratch table from Temp() is named vtTemp but has no fields, field definitions or index.
// Find does not return it.
TEST(TableDefinitions, ScratchTableStartsWithoutStructure)
{
    TSensorTables tables;
    EXPECT_EQ(tables.Temp().Name(), "vtTemp");
    EXPECT_EQ(tables.Temp().FieldCount(), 0);
    EXPECT_TRUE(tables.Temp().FieldDefs().empty());
    EXPECT_EQ(tables.Temp().IndexFieldNames(), "");
    EXPECT_EQ(tables.Find("vtTemp"), nullptr);
}
