/*
 * Maps each field class and each text handler to its name; thNone, and any value outside the
 * enums, give an empty string.
 */
#include "tables/fieldclass.h"

std::string_view FieldClassName(TFieldClass c)
{
    switch (c) {
    case fcLongWord: return "TLongWordField";
    case fcInteger: return "TIntegerField";
    case fcWord: return "TWordField";
    case fcSmallint: return "TSmallintField";
    case fcByte: return "TByteField";
    case fcShortint: return "TShortintField";
    case fcSingle: return "TSingleField";
    case fcString: return "TStringField";
    }
    // Reached only by a class value outside the enum.
    return "";
}

std::string_view TextHandlerName(TTextHandler h)
{
    switch (h) {
    // thNone shares the empty name with out-of-range values, so an empty result cannot tell them
    // apart.
    case thNone: return "";
    case thNullable: return "nullable";
    case thMarker: return "marker";
    case thGPSFix: return "vtGPSFixGetText";
    case thGPSUTCTime: return "vtGPSUTCTimeGetText";
    case thPowerBoxAlarms: return "vtPowerBoxAlarmsGetText";
    case thStandardFastbooted: return "vtStandardFastbootedGetText";
    case thTurbineOffCondition: return "vtTurbineOffConditionGetText";
    case thTurbineStatus: return "vtTurbineStatusGetText";
    case thTimestamp: return "TimestampFieldGetText";
    }
    return "";
}
