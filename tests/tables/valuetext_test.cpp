/*
 * Checks the display text that sensor-table fields give for single values, placed one at a time
 * through TextOf into a shared TSensorTables. The cases cover the "n/a" rule for Null, the marker
 * rule that compares against each integer class's marker value, the named handlers for GPS fix,
 * UTC time, PowerBox alarms, fastboot and turbine codes, and fields that only have a display
 * format. Handler behaviour on tables built by hand is checked separately. Each check compares
 * DisplayText with DisplayTextAt on the row just appended.
 */
#include "tables/sensortables.h"
#include "tables/valuetext.h"

#include <gtest/gtest.h>

namespace {

// One case: table and field names, the value to store and the text expected back.
struct TTextCase {
    const char* table;
    const char* field;
    TValue value;
    const char* text;
};

// The display text of a value placed in a sensor table's field.
std::string TextOf(TSensorTables& tables, const TTextCase& c)
{
    // operator[] throws TTableError for an unknown table. A table is opened on its first use only,
    // so later cases append further rows to it.
    TTable& t = tables[c.table];
    if (!t.Active())
        t.Open();
    TField& f = t.FieldByName(c.field);
    // A full row with only the tested field set; every other cell is a default-constructed TValue.
    std::vector<TValue> row(static_cast<size_t>(t.FieldCount()));
    row[static_cast<size_t>(f.Index())] = c.value;
    t.AppendRecord(row);
    // Text for the current record must match text for the row at CurrentRow(). This holds only if
    // AppendRecord leaves the appended row current.
    EXPECT_EQ(f.DisplayText(), f.DisplayTextAt(t.CurrentRow()));
    return f.DisplayText();
}

// Uses one TSensorTables per call, so rows appended in one test are gone in the next.
void CheckCases(std::initializer_list<TTextCase> cases)
{
    TSensorTables tables;
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(tables, c), c.text) << c.table << "." << c.field << " = " << c.value.AsString();
}

}  // namespace

// Nullable fields show "n/a" for Null and the number otherwise. Floats always show two decimals,
// so 3.14159 gives "3.14" even under "#0.0", and -0.004 gives "0.00" without a sign. TxInput byte
// fields gain a "Pos " prefix, which its smallint fields do not.
TEST(ValueText, NullableHandler)
{
    CheckCases({
        {"vtAlt", "Alt", Null, "n/a"},
        {"vtRX", "A", Null, "n/a"},
        {"vtStandard", "A", Null, "n/a"},
        {"vtTextGen", "Text", Null, "n/a"},
        {"vtRX", "A", 4294967295u, "4294967295"},  // unsigned
        {"vtStandard", "A", -90, "-90"},
        {"vtStandard", "Uptime", 65535, "65535"},
        {"vtTankPressure", "Pressure1", 3.14159, "3.14"},  // two decimals though the format has one
        {"vtESC", "Current", 2.675, "2.67"},                // the float below 2.675
        {"vtESC", "Current", 0.125, "0.13"},
        {"vtESC", "Current", -0.004, "0.00"},
        {"vtGyro", "X", 1.5, "1.50"},
        {"vtTxInput", "A", 2, "Pos 2"},
        {"vtTxInput", "RFU3", 255, "Pos 255"},
        {"vtTxInput", "THR", -512, "-512"},  // a smallint: no prefix
        {"vtTurbine", "Throttle", 5, "5"},   // the format "0#" is not used
        {"vtTurbine", "RPM", 120000u, "120000"},
        {"vtCrossfires", "DownLink", -100, "-100"},
        {"vtCrossfires", "RF Mode", 3, "3"},
        {"vt16s16u32s", "SignedField3", INT32_MIN, "-2147483648"},
        {"vt16s16u", "SignedField1", 32767, "32767"},  // user-defined tables keep markers as numbers
        {"vtTextGen", "Text", "Hello, pilot", "Hello, pilot"},
        {"vtTextGen", "LineNumer", 3, "3"},
    });
}

// A float can never equal the integer marker, so 4294967295.0 prints as a number. Null has no
// special text here and shows as "0.00".
TEST(ValueText, MarkerHandlerOnTheGpsFields)
{
    CheckCases({
        {"vtGPS", "Speed", 12.345, "12.35"},
        {"vtGPS", "Alt", -3.5, "-3.50"},
        {"vtGPS", "Alt", Null, "0.00"},  // no Null rule
        {"vtGPS", "Speed", 4294967295.0, "4294967296.00"},  // a float is never a marker
    });
}

TEST(ValueText, MarkerHandlerComparesWithTheMarkerOfTheFieldClass)
{
    // The marker per class is its largest value, 127 for Shortint and 255 for Byte, while any
    // other value prints plainly.
    struct Case { TFieldClass cls; TValue value; const char* text; } cases[] = {
        {fcLongWord, 4294967295u, "n/a"}, {fcLongWord, 4294967294u, "4294967294"},
        {fcInteger, 2147483647, "n/a"},   {fcInteger, -1, "-1"},
        {fcWord, 65535, "n/a"},           {fcWord, 65534, "65534"},
        {fcSmallint, 32767, "n/a"},       {fcSmallint, -32768, "-32768"},
        {fcByte, 255, "n/a"},             {fcByte, 127, "127"},
        {fcShortint, 127, "n/a"},         {fcShortint, -128, "-128"},
        {fcSingle, 255.0, "255.00"},
    };
    for (const auto& c : cases) {
        TTable t("vtMarkers");
        TField& f = t.AddField({"F", c.cls});
        // The handler is set on the reference AddField returns, before Open and before any row
        // exists.
        f.OnGetText = thMarker;
        t.Open();
        t.AppendRecord({c.value});
        EXPECT_EQ(f.DisplayText(), c.text) << FieldClassName(c.cls) << " " << c.value.AsString();
    }
}

// Fix shows "None" for 0 and for codes without a name, such as 3. UTCTime counts hundredths:
// 4500000 is 45000 s, which gives "12:30:00.00". Alarms name a single set bit only, so 0 and 3
// give "". Fastbooted is "True" for any value above 0.
TEST(ValueText, NamedHandlers)
{
    CheckCases({
        {"vtGPS", "Fix", 0, "None"},
        {"vtGPS", "Fix", 1, "Fix"},
        {"vtGPS", "Fix", 2, "3D fix"},
        {"vtGPS", "Fix", 3, "None"},
        {"vtGPS", "UTCTime", 4500000u, "12:30:00.00"},
        {"vtGPS", "UTCTime", 12345u, "0:02:03.45"},
        {"vtPowerBox", "Alarms", Null, "n/a"},
        {"vtPowerBox", "Alarms", 0, ""},
        {"vtPowerBox", "Alarms", 3, ""},  // a combination names no alarm
        {"vtPowerBox", "Alarms", 1, "VOLTAGE 1"},
        {"vtPowerBox", "Alarms", 2, "VOLTAGE 2"},
        {"vtPowerBox", "Alarms", 4, "CAPACITY 1"},
        {"vtPowerBox", "Alarms", 8, "CAPACITY 2"},
        {"vtPowerBox", "Alarms", 16, "RPM"},
        {"vtPowerBox", "Alarms", 32, "TEMPERATURE"},
        {"vtPowerBox", "Alarms", 64, "RESERVED 1"},
        {"vtPowerBox", "Alarms", 128, "RESERVED 2"},
        {"vtStandard", "Fastbooted", Null, "n/a"},
        {"vtStandard", "Fastbooted", -1, "False"},
        {"vtStandard", "Fastbooted", 0, "False"},
        {"vtStandard", "Fastbooted", 1, "True"},
        {"vtStandard", "Fastbooted", 32767, "True"},
        {"vtTurbine", "Status", Null, "n/a"},
        {"vtTurbine", "Status", 0, "JETCAT_ECU_STATE_OFF"},
        {"vtTurbine", "Status", 7, ""},
        {"vtTurbine", "Status", 12, "JETCAT_ECU_STATE_Accleleration_delay"},
        {"vtTurbine", "Status", 19, "JETCAT_ECU_STATE_KeroFullOn"},
        {"vtTurbine", "Status", 32, "EVOJET_ECU_STATE_off"},
        {"vtTurbine", "Status", 47, ""},
        {"vtTurbine", "Status", 67, "HORNET_ECU_STATE_ERROR"},
        {"vtTurbine", "Status", 80, "XICOY_ECU_STATE_Temp_High"},
        {"vtTurbine", "Status", 112, ""},
        {"vtTurbine", "Status", 116, "JETCENT_ECU_STATE_STOP"},
        {"vtTurbine", "Status", 129, "JETCENT_ECU_STATE_STOP_ERROR"},
        {"vtTurbine", "Status", 130, ""},
        {"vtTurbine", "OffCondition", Null, "n/a"},
        {"vtTurbine", "OffCondition", 0, ""},
        {"vtTurbine", "OffCondition", 1, "JETCAT_ECU_OFF_Shut_down_via_RC"},
        {"vtTurbine", "OffCondition", 23, "JETCAT_ECU_MAX_OFF_COND"},
        {"vtTurbine", "OffCondition", 24, "JETCENT_ECU_OFF_No_Off_Condition_defined"},
        {"vtTurbine", "OffCondition", 49, "JETCENT_ECU_MAX_OFF_COND"},
        {"vtTurbine", "OffCondition", 50, ""},
    });
}

// Walks codes 0 to 255 and counts those that have a name.
TEST(ValueText, TurbineNamesCoverExactlyTheNamedCodes)
{
    // Codes without a state name: 7, 18, 20-31, 46, 47, 68-79, 110-115, above 129.
    int states = 0, offConditions = 0;
    for (int code = 0; code < 256; ++code) {
        bool unnamed = code == 7 || code == 18 || (code >= 20 && code <= 31) || code == 46 || code == 47 ||
                       (code >= 68 && code <= 79) || (code >= 110 && code <= 115) || code > 129;
        EXPECT_EQ(TurbineStatusText(code).empty(), unnamed) << code;
        states += !TurbineStatusText(code).empty();
        EXPECT_EQ(TurbineOffConditionText(code).empty(), code == 0 || code > 49) << code;
        offConditions += !TurbineOffConditionText(code).empty();
    }
    // Named state codes: 0-6, 8-17 and 19 make 18; 32-45 make 14; 48-67 make 20; 80-109 make 30;
    // 116-129 make 14. That is 96 in all.
    EXPECT_EQ(states, 18 + 14 + 20 + 30 + 14);
    EXPECT_EQ(offConditions, 49);
    EXPECT_EQ(TurbineStatusText(-1), "");
}

// With no handler, Null gives "" and values follow the display format. The three-section Latitude
// format signs positive and negative values but leaves zero unsigned, and 359.999 rounds up to
// "360.00".
TEST(ValueText, FieldsWithoutHandlerUseTheDisplayFormat)
{
    CheckCases({
        {"vtGPS", "Heading", 123.45, "123.4"},  // the float below 123.45
        {"vtGPS", "Heading", 0.25, "0.3"},
        {"vtGPS", "Heading", Null, ""},
        {"vtGPS", "Latitude", 0.5, "+0.5000000"},
        {"vtGPS", "Longitude", -12.25, "-12.2500000"},
        {"vtGPS", "Latitude", 0, "0.0000000"},
        {"vtGPS", "Distance", 0.125, "0.13"},
        {"vtGPS", "Sats", 9, "9"},
        {"vtCompass", "Heading", 359.995, "359.99"},  // the float below 359.995
        {"vtCompass", "Heading", 359.999, "360.00"},
        {"vtVoltage", "Voltage", 11.1, "11.10"},
        {"vtVoltage", "Voltage", Null, ""},
        {"vtVoltage", "Timestamp", 12345u, "12345"},
    });
}

// Definitions added with AddFieldDef carry no format or handler, so each value shows in plain
// form.
TEST(ValueText, FieldsWithoutFormatOrHandler)
{
    TTable t("vtTemp");
    t.AddFieldDef({"ChannelID", fcInteger});
    t.AddFieldDef({"ChannelName", fcString, 266});
    t.AddFieldDef({"DataValue", fcSingle});
    t.Open();
    t.AppendRecord({-3, "Voltage (V) (Volt)", 0.1});
    EXPECT_EQ(t.Fields(0).DisplayText(), "-3");
    EXPECT_EQ(t.Fields(1).DisplayText(), "Voltage (V) (Volt)");
    EXPECT_EQ(t.Fields(2).DisplayText(), "0.1");  // seven significant digits of the float
    t.Fields(0).OnGetText = thTimestamp;
    // thTimestamp reads -3 as 4294967293 hundredths. That is 42949672.93 s: 11930 h, then 27 min
    // and 52.93 s.
    EXPECT_EQ(t.Fields(0).DisplayText(), "11930:27:52.93");  // read as unsigned 32-bit
}
