/*
 * Turns a field's cell value into display text: FieldText picks a helper from the field's
 * OnGetText handler, and the helpers read the field's class, display format and, in one case, its
 * table's name. Turbine codes are found by binary search in two code lists kept in ascending
 * order. Most handlers read the value through IntOf, so a text that is no number shows as 0 there
 * instead of throwing.
 */
#include "tables/valuetext.h"

#include "tables/field.h"
#include "tables/numberformat.h"
#include "tables/table.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

// One code with its name; each list below must stay sorted by Code, because Lookup searches it by
// halving.
struct TCodeText {
    int Code;
    const char* Text;
};

// Engine-controller states, one range of codes per maker.
constexpr TCodeText kTurbineStates[] = {
    {0, "JETCAT_ECU_STATE_OFF"}, {1, "JETCAT_ECU_STATE_WAIT_for_RPM"}, {2, "JETCAT_ECU_STATE_Ignite"},
    {3, "JETCAT_ECU_STATE_Accelerate"}, {4, "JETCAT_ECU_STATE_Stabilise"}, {5, "JETCAT_ECU_STATE_Learn_HI"},
    {6, "JETCAT_ECU_STATE_Learn_LO"}, {8, "JETCAT_ECU_STATE_Slow_Down"}, {9, "JETCAT_ECU_STATE_Manual"},
    {10, "JETCAT_ECU_STATE_AutoOff"}, {11, "JETCAT_ECU_STATE_Run"},
    {12, "JETCAT_ECU_STATE_Accleleration_delay"}, {13, "JETCAT_ECU_STATE_SpeedReg"},
    {14, "JETCAT_ECU_STATE_Two_Shaft_Regulate"}, {15, "JETCAT_ECU_STATE_PreHeat1"},
    {16, "JETCAT_ECU_STATE_PreHeat2"}, {17, "JETCAT_ECU_STATE_MainFStart"}, {19, "JETCAT_ECU_STATE_KeroFullOn"},

    {32, "EVOJET_ECU_STATE_off"}, {33, "EVOJET_ECU_STATE_ignt"}, {34, "EVOJET_ECU_STATE_acce"},
    {35, "EVOJET_ECU_STATE_run"}, {36, "EVOJET_ECU_STATE_cal"}, {37, "EVOJET_ECU_STATE_cool"},
    {38, "EVOJET_ECU_STATE_fire"}, {39, "EVOJET_ECU_STATE_glow"}, {40, "EVOJET_ECU_STATE_heat"},
    {41, "EVOJET_ECU_STATE_idle"}, {42, "EVOJET_ECU_STATE_lock"}, {43, "EVOJET_ECU_STATE_rel"},
    {44, "EVOJET_ECU_STATE_spin"}, {45, "EVOJET_ECU_STATE_stop"},

    {48, "HORNET_ECU_STATE_OFF"}, {49, "HORNET_ECU_STATE_SLOWDOWN"}, {50, "HORNET_ECU_STATE_COOL_DOWN"},
    {51, "HORNET_ECU_STATE_AUTO"}, {52, "HORNET_ECU_STATE_AUTO_HC"}, {53, "HORNET_ECU_STATE_BURNER_ON"},
    {54, "HORNET_ECU_STATE_CAL_IDLE"}, {55, "HORNET_ECU_STATE_CALIBRATE"}, {56, "HORNET_ECU_STATE_DEV_DELAY"},
    {57, "HORNET_ECU_STATE_EMERGENCY"}, {58, "HORNET_ECU_STATE_FUEL_HEAT"},
    {59, "HORNET_ECU_STATE_FUEL_IGNITE"}, {60, "HORNET_ECU_STATE_GO_IDLE"},
    {61, "HORNET_ECU_STATE_PROP_IGNITE"}, {62, "HORNET_ECU_STATE_RAMP_DELAY"},
    {63, "HORNET_ECU_STATE_RAMP_UP"}, {64, "HORNET_ECU_STATE_STANDBY"}, {65, "HORNET_ECU_STATE_STEADY"},
    {66, "HORNET_ECU_STATE_WAIT_ACC"}, {67, "HORNET_ECU_STATE_ERROR"},

    {80, "XICOY_ECU_STATE_Temp_High"}, {81, "XICOY_ECU_STATE_Trim_Low"}, {82, "XICOY_ECU_STATE_Set_Idle"},
    {83, "XICOY_ECU_STATE_Ready"}, {84, "XICOY_ECU_STATE_Ignition"}, {85, "XICOY_ECU_STATE_Fuel_Ramp"},
    {86, "XICOY_ECU_STATE_Glow_Test"}, {87, "XICOY_ECU_STATE_Running"}, {88, "XICOY_ECU_STATE_Stop"},
    {89, "XICOY_ECU_STATE_Flameout"}, {90, "XICOY_ECU_STATE_Speed_Low"}, {91, "XICOY_ECU_STATE_Cooling"},
    {92, "XICOY_ECU_STATE_Igniter_Bad"}, {93, "XICOY_ECU_STATE_Starter_F"},
    {94, "XICOY_ECU_STATE_Weak_Fuel"}, {95, "XICOY_ECU_STATE_Start_On"}, {96, "XICOY_ECU_STATE_Pre_Heat"},
    {97, "XICOY_ECU_STATE_Battery"}, {98, "XICOY_ECU_STATE_Time_Out"}, {99, "XICOY_ECU_STATE_Overload"},
    {100, "XICOY_ECU_STATE_Igniter_Fail"}, {101, "XICOY_ECU_STATE_Burner_On"},
    {102, "XICOY_ECU_STATE_Starting"}, {103, "XICOY_ECU_STATE_SwitchOver"},
    {104, "XICOY_ECU_STATE_Cal_Pump"}, {105, "XICOY_ECU_STATE_Pump_Limit"},
    {106, "XICOY_ECU_STATE_No_Engine"}, {107, "XICOY_ECU_STATE_Pwr_Boost"},
    {108, "XICOY_ECU_STATE_Run_Idle"}, {109, "XICOY_ECU_STATE_Run_Max"},

    {116, "JETCENT_ECU_STATE_STOP"}, {117, "JETCENT_ECU_STATE_GLOW_TEST"},
    {118, "JETCENT_ECU_STATE_STARTER_TEST"}, {119, "JETCENT_ECU_STATE_PRIME_FUEL"},
    {120, "JETCENT_ECU_STATE_PRIME_BURNER"}, {121, "JETCENT_ECU_STATE_MAN_COOL"},
    {122, "JETCENT_ECU_STATE_AUTO_COOL"}, {123, "JETCENT_ECU_STATE_IGN_HEAT"},
    {124, "JETCENT_ECU_STATE_IGNITION"}, {125, "JETCENT_ECU_STATE_PREHEAT"},
    {126, "JETCENT_ECU_STATE_SWITCHOVER"}, {127, "JETCENT_ECU_STATE_TO_IDLE"},
    {128, "JETCENT_ECU_STATE_RUNNING"}, {129, "JETCENT_ECU_STATE_STOP_ERROR"},
};

// Off conditions: 1 to 23 from one maker's list, 24 to 49 from another's.
constexpr TCodeText kTurbineOffConditions[] = {
    {1, "JETCAT_ECU_OFF_Shut_down_via_RC"}, {2, "JETCAT_ECU_OFF_Overtemperature"},
    {3, "JETCAT_ECU_OFF_Ignition_timeout"}, {4, "JETCAT_ECU_OFF_Acceleration_time_out"},
    {5, "JETCAT_ECU_OFF_Acceleration_too_slow"}, {6, "JETCAT_ECU_OFF_Over_RPM"},
    {7, "JETCAT_ECU_OFF_Low_Rpm_Off"}, {8, "JETCAT_ECU_OFF_Low_Battery"}, {9, "JETCAT_ECU_OFF_Auto_Off"},
    {10, "JETCAT_ECU_OFF_Low_temperature_Off"}, {11, "JETCAT_ECU_OFF_Hi_Temp_Off"},
    {12, "JETCAT_ECU_OFF_Glow_Plug_defective"}, {13, "JETCAT_ECU_OFF_Watch_Dog_Timer"},
    {14, "JETCAT_ECU_OFF_Fail_Safe_Off"}, {15, "JETCAT_ECU_OFF_Manual_Off"},
    {16, "JETCAT_ECU_OFF_Power_fail"}, {17, "JETCAT_ECU_OFF_Temp_Sensor_fail"},
    {18, "JETCAT_ECU_OFF_Fuel_fail"}, {19, "JETCAT_ECU_OFF_Prop_fail"},
    {20, "JETCAT_ECU_OFF_2nd_Engine_fail"}, {21, "JETCAT_ECU_OFF_2nd_Engine_Diff_Too_High"},
    {22, "JETCAT_ECU_OFF_2nd_Engine_No_Comm"}, {23, "JETCAT_ECU_MAX_OFF_COND"},

    {24, "JETCENT_ECU_OFF_No_Off_Condition_defined"}, {25, "JETCENT_ECU_OFF_IGNITION_ERROR"},
    {26, "JETCENT_ECU_OFF_PREHEAT_ERROR"}, {27, "JETCENT_ECU_OFF_SWITCHOVER_ERROR"},
    {28, "JETCENT_ECU_OFF_STARTER_MOTOR_ERROR"}, {29, "JETCENT_ECU_OFF_TO_IDLE_ERROR"},
    {30, "JETCENT_ECU_OFF_ACCELERATION_ERROR"}, {31, "JETCENT_ECU_OFF_IGNITER_BAD"},
    {32, "JETCENT_ECU_OFF_MIN_PUMP_OK"}, {33, "JETCENT_ECU_OFF_MAX_PUMP_OK"},
    {34, "JETCENT_ECU_OFF_LOW_RX_BATTERY"}, {35, "JETCENT_ECU_OFF_LOW_ECU_BATTERY"},
    {36, "JETCENT_ECU_OFF_NO_RX"}, {37, "JETCENT_ECU_OFF_TRIM_DOWN"}, {38, "JETCENT_ECU_OFF_TRIM_UP"},
    {39, "JETCENT_ECU_OFF_FAILSAFE"}, {40, "JETCENT_ECU_OFF_FULL"}, {41, "JETCENT_ECU_OFF_RX_SETUP_ERROR"},
    {42, "JETCENT_ECU_OFF_TEMP_SENSOR_ERROR"}, {43, "JETCENT_ECU_OFF_COM_TURBINE_ERROR"},
    {44, "JETCENT_ECU_OFF_MAX_TEMP"}, {45, "JETCENT_ECU_OFF_MAX_AMPS"}, {46, "JETCENT_ECU_OFF_LOW_RPM"},
    {47, "JETCENT_ECU_OFF_ERROR_RPM_SENSOR"}, {48, "JETCENT_ECU_OFF_MAX_PUMP"},
    {49, "JETCENT_ECU_MAX_OFF_COND"},
};

// Finds the first entry whose Code is not below code and accepts it only on an exact match: in the
// state list, 7 lands on entry 8 and gives "", and 200 runs past the end and gives "" as well.
template <size_t N>
std::string Lookup(const TCodeText (&list)[N], int64_t code)
{
    auto it = std::lower_bound(std::begin(list), std::end(list), code,
                               [](const TCodeText& e, int64_t c) { return e.Code < c; });
    return it != std::end(list) && it->Code == code ? it->Text : "";
}

// The value as an integer, the way the handlers read it (a text that is no number reads as 0).
int64_t IntOf(const TValue& v)
{
    // AsInt64 throws both for a text that is no number and for a number outside int64; each case
    // becomes 0.
    try {
        return v.AsInt64();
    } catch (const TTableError&) {
        return 0;
    }
}

// Null shows as "n/a"; any other value is shown by the field's class, and the order of the checks
// decides which case wins.
std::string NullableText(const TField& field, const TValue& v)
{
    if (v.IsNull())
        return "n/a";
    const TFieldClass c = field.Class();
    if (c == fcSingle)
        return FormatFixed(v.AsDouble(), 2);
    // Read through uint32_t, so a negative IntOf shows without sign: -1 shows as 4294967295.
    if (c == fcLongWord)
        return IntToStr(static_cast<uint32_t>(IntOf(v)));
    // Comes before the general integer case so that, for that table's byte fields only, the number
    // gets the "Pos " prefix.
    if (c == fcByte && field.Table().Name() == "vtTxInput")
        return "Pos " + IntToStr(IntOf(v));
    // Cast to int32_t, so a value beyond 32 bits wraps rather than showing in full.
    if (IsIntegerClass(c))
        return IntToStr(static_cast<int32_t>(IntOf(v)));
    return v.AsString();
}

// No Null rule: a Null cell reads as 0.
std::string MarkerText(const TField& field, const TValue& v)
{
    // Text fields pass through unchanged; every other class is compared against its no-value
    // marker before it is formatted.
    const TFieldClass c = field.Class();
    if (c == fcString)
        return v.AsString();
    const int64_t x = IntOf(v);
    // The first test applies to every integer class and compares only the low 32 bits with
    // NoValueInteger; each later test needs both the exact class and that class's own marker.
    const bool marker = (IsIntegerClass(c) && static_cast<int32_t>(x) == NoValueInteger) ||
                        (c == fcSmallint && x == NoValueSmallInt) || (c == fcShortint && x == NoValueShortInt) ||
                        (c == fcLongWord && x == NoValueCardinal) || (c == fcWord && x == NoValueWord) ||
                        (c == fcByte && x == NoValueByte);
    if (marker)
        return "n/a";
    // A single field is formatted from the exact double, not from the rounded x.
    if (c == fcSingle)
        return FormatFixed(v.AsDouble(), 2);
    // Any other value, a Null read as 0 included, prints as the integer x.
    return IntToStr(x);
}

// The text of a field without a handler: the value in the display format, "" for Null.
std::string FormattedText(const TField& field, const TValue& v)
{
    // Null gives an empty text here, not "n/a" as in the handlers.
    if (v.IsNull())
        return {};
    if (!field.IsNumeric())
        return v.AsString();
    // A display format wins over the kind, so an integer cell also goes through FormatFloat as a
    // double.
    if (!field.DisplayFormat.empty())
        return FormatFloat(field.DisplayFormat, v.AsDouble());
    // Seven significant digits for single fields, so a float widened to double, such as 0.1f
    // becoming 0.10000000149..., does not show its extra digits; other floats get 15.
    if (v.IsFloat())
        return FormatGeneral(v.Float(), field.Class() == fcSingle ? 7 : 15);
    // Integers, and texts in numeric fields, print as whole numbers; a text that is no number
    // prints 0.
    return IntToStr(IntOf(v));
}

}  // namespace

std::string GPSFixText(int64_t value)
{
    // Any value other than 1 or 2, so 0 and negatives too, gives "None".
    return value == 1 ? "Fix" : value == 2 ? "3D fix" : "None";
}

std::string PowerBoxAlarmText(int64_t value)
{
    // Each case is a single bit, so combined bits such as 3 (VOLTAGE 1 with VOLTAGE 2) match no
    // case and give "".
    switch (value) {
    case 1: return "VOLTAGE 1";
    case 2: return "VOLTAGE 2";
    case 4: return "CAPACITY 1";
    case 8: return "CAPACITY 2";
    case 16: return "RPM";
    case 32: return "TEMPERATURE";
    case 64: return "RESERVED 1";
    case 128: return "RESERVED 2";
    default: return "";
    }
}

std::string FastbootedText(int64_t value)
{
    // Any positive value gives "True"; 0 and negatives give "False".
    return value > 0 ? "True" : "False";
}

std::string TurbineStatusText(int64_t value)
{
    return Lookup(kTurbineStates, value);
}

std::string TurbineOffConditionText(int64_t value)
{
    return Lookup(kTurbineOffConditions, value);
}

// Handlers for code names and for the GPS time check Null themselves and show "n/a"; thGPSFix and
// thTimestamp do not, so a Null reaches them through IntOf as 0.
std::string FieldText(const TField& field, const TValue& value)
{
    switch (field.OnGetText) {
    case thNone: return FormattedText(field, value);
    case thNullable: return NullableText(field, value);
    case thMarker: return MarkerText(field, value);
    case thGPSFix: return GPSFixText(IntOf(value));
    case thGPSUTCTime:
        // The integer is cut to 32 bits unsigned before formatting, so a negative value wraps.
        return value.IsNull() ? "n/a" : TimestampToStr(static_cast<uint32_t>(IntOf(value)));
    case thTimestamp: return TimestampToStr(static_cast<uint32_t>(IntOf(value)));
    case thPowerBoxAlarms: return value.IsNull() ? "n/a" : PowerBoxAlarmText(IntOf(value));
    case thStandardFastbooted: return value.IsNull() ? "n/a" : FastbootedText(IntOf(value));
    case thTurbineOffCondition: return value.IsNull() ? "n/a" : TurbineOffConditionText(IntOf(value));
    case thTurbineStatus: return value.IsNull() ? "n/a" : TurbineStatusText(IntOf(value));
    }
    // Reached only for an OnGetText value outside the listed handlers.
    return {};
}
