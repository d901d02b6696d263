// The two smart-battery tables: which battery fills which table, and the cell fields a battery has.
#pragma once

#include "core/session.h"
#include "tables/sensortables.h"

#include <cstdint>
#include <vector>

// The cell fields of a smart-battery table (Cell1 .. Cell18), from the seventh field on.
inline constexpr int SmartBattCellFields = 18;
inline constexpr int SmartBattFirstCellField = 6;

// SmartBattTableOf, the table of a battery number, is in core/session.h: the export's deleted rows follow
// the same rule.
const char* SmartBattTableName(int which);  // "vtSmartBatt1" or "vtSmartBatt2"

// A battery's cell count as the tables can show it: at most SmartBattCellFields.
int SmartBattCellCount(const TSmartBatteryId& id);

// Marks the cell fields of the smart-battery tables from the session's battery identities: for each
// battery with a table and an identity, its first (clamped) cell count fields are shown with an empty edit
// mask, the others hidden and marked absent with the edit mask "-". A battery without an identity, or
// without a table, leaves the fields as they are. Answers the tables changed (0, 1), each once.
std::vector<int> MarkSmartBattCellFields(TSensorTables& tables, const TSmartBatteryInfos& batteries);
