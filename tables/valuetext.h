// Display texts of table cells: the field's text handler, or its display format when it has none.
// The same text serves the list views, copied records and CSV files.
#pragma once

#include "tables/fieldclass.h"
#include "tables/value.h"

#include <cstdint>
#include <string>

class TField;

// The text of a cell value of the field (a value as the field holds it, Null included).
std::string FieldText(const TField& field, const TValue& value);

// The handlers' texts of a value that is not Null.
std::string GPSFixText(int64_t value);             // 1 "Fix", 2 "3D fix", else "None"
std::string PowerBoxAlarmText(int64_t value);      // one alarm bit's name, else ""
std::string FastbootedText(int64_t value);         // "True" above 0, else "False"
std::string TurbineStatusText(int64_t value);      // the state's name, "" for a code without one
std::string TurbineOffConditionText(int64_t value);  // the off condition's name, "" for 0 and unknown codes
