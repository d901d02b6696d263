/*
 * Creates the sensor tables from their definitions. Each table gets the shared Timestamp field
 * first, then its own fields, all as persistent fields that outlive Close. TSensorTables builds
 * one table per SensorTableDefs entry and looks them up by name.
 */
#include "tables/sensortables.h"

namespace {

// Copies the definition's display settings onto the new field. When the definition gives no
// Component, the component name that AddField derived from the table and field names stays.
void AddDefinedField(TTable& table, const TTableFieldDef& def)
{
    TField& f = table.AddField({def.Name, def.Class, def.Size});
    f.Caption = def.Caption;
    f.DisplayWidth = def.Width;
    f.DisplayFormat = def.DisplayFormat;
    f.EditFormat = def.EditFormat;
    f.OnGetText = def.Handler;
    if (def.Component)
        f.ComponentName = def.Component;
}

}  // namespace

std::unique_ptr<TTable> CreateSensorTable(const TSensorTableDef& def)
{
    auto table = std::make_unique<TTable>(def.Name);
    table->Tag = def.SensorId;
    AddDefinedField(*table, TimestampFieldDef);
    for (const auto& f : def.Fields)
        AddDefinedField(*table, f);
    return table;
}

TSensorTables::TSensorTables()
{
    for (const auto& def : SensorTableDefs())
        FTables.push_back(CreateSensorTable(def));
}

TTable* TSensorTables::Find(std::string_view name) const
{
    // A linear scan with exact, case-sensitive name comparison; the first match wins.
    for (const auto& t : FTables)
        if (t->Name() == name)
            return t.get();
    return nullptr;
}

TTable& TSensorTables::operator[](std::string_view name) const
{
    if (TTable* t = Find(name))
        return *t;
    throw TTableError("no sensor table '" + std::string(name) + "'");
}
