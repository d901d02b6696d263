// The main window's tables: the 31 sensor tables made from their definitions, and the scratch table.
#pragma once

#include "tables/table.h"
#include "tables/tabledefs.h"

#include <memory>
#include <string_view>
#include <vector>

// A closed sensor table with Timestamp and the definition's fields, its Tag the sensor identifier.
std::unique_ptr<TTable> CreateSensorTable(const TSensorTableDef& def);

class TSensorTables {
public:
    TSensorTables();

    // In the order of SensorTableDefs().
    const std::vector<std::unique_ptr<TTable>>& All() const { return FTables; }
    TTable* Find(std::string_view name) const;
    TTable& operator[](std::string_view name) const;  // TTableError for an unknown name
    // vtTemp: no fields, no rows and no index until a user gives it a structure.
    TTable& Temp() { return FTemp; }

private:
    std::vector<std::unique_ptr<TTable>> FTables;
    TTable FTemp{"vtTemp"};
};
