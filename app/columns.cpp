#include "app/columns.h"

#include "app/appsettings.h"
#include "core/sensordata.h"
#include "tables/valuetext.h"

#include <algorithm>

namespace {

struct TUnitCaption {
    const char* Table;
    const char* Field;
    const char* First;   // Celsius, metric
    const char* Second;  // Fahrenheit, imperial
};

constexpr TUnitCaption TempCaptions[] = {
    {"vtESC", "BECTemp", "BEC Temp (C)", "BEC Temp (F)"},
    {"vtESC", "FETTemp", "FET Temp (C)", "FET Temp (F)"},
    {"vtFlightPack", "TemperatureA", "Temperature A (C)", "Temperature A (F)"},
    {"vtFlightPack", "TemperatureB", "Temperature B (C)", "Temperature B (F)"},
    {"vtStandard", "Temperature", "Temperature (C)", "Temperature (F)"},
    {"vtLipomon", "Temp", "Temperature (C)", "Temperature (F)"},
    {"vtTurbine", "Temperature", "Temperature (C)", "Temperature (F)"},
    {"vtFuel", "TempA", "Temperature A (C)", "Temperature A (F)"},
    {"vtFuel", "TempB", "Temperature B (C)", "Temperature B (F)"},
};

constexpr TUnitCaption LengthCaptions[] = {
    {"vtAirSpeed", "Airspeed", "Airspeed (km/h)", "Airspeed (MPH)"},
    {"vtAirSpeed", "MaxAirspeed", "Max Airspeed (km/h)", "Max Airspeed (MPH)"},
    {"vtAlt", "Alt", "Altitude (m)", "Altitude (ft)"},
    {"vtAlt", "MaxAltitude", "Max Altitude (m)", "Max Altitude (ft)"},
    {"vtVario", "Alt", "Altitude (m)", "Altitude (ft)"},
    {"vtVario", "Climb", "Climb Rate (m/s)", "Climb Rate (ft/s)"},
    {"vtGPS", "Speed", "Speed (km/h)", "Speed (MPH)"},
    {"vtGPS", "Alt", "Altitude (m)", "Altitude (ft)"},
    {"vtGPS", "Distance", "Distance (m)", "Distance (ft)"},
};

void SetCaption(TSensorTables& tables, std::string_view table, std::string_view field, std::string caption)
{
    if (TTable* t = tables.Find(table))
        if (TField* f = t->FindField(field))
            f->Caption = std::move(caption);
}

template <size_t N>
void SetUnitCaptions(TSensorTables& tables, const TUnitCaption (&list)[N], bool second)
{
    for (const TUnitCaption& c : list)
        SetCaption(tables, c.Table, c.Field, second ? c.Second : c.First);
}

std::string KeyBelowSettings(std::string_view a, std::string_view b = {}, std::string_view c = {})
{
    std::string path(SettingsKey);
    for (std::string_view part : {a, b, c}) {
        if (part.empty())
            continue;
        path += '\\';
        path += part;
    }
    return path;
}

}  // namespace

std::string DefaultFieldsKey(std::string_view tableName)
{
    return KeyBelowSettings(DefaultKeyName, "fields", tableName);
}

std::string ModelFieldsKey(std::string_view modelName, std::string_view tableName)
{
    return ModelKeyPath(modelName, "fields\\" + std::string(tableName));
}

std::string ColumnWidthsKey(std::string_view listName, bool defaultSet)
{
    return KeyBelowSettings(listName, defaultSet ? "Default" : "");
}

std::vector<TField*> VisibleFields(const TTable& table)
{
    std::vector<TField*> fields;
    for (int i = 0; i < table.FieldCount(); ++i)
        if (i == 0 || table.Fields(i).Visible)
            fields.push_back(&table.Fields(i));
    return fields;
}

int DefaultColumnWidth(const TField& field)
{
    return field.IsNumeric() ? field.DisplayWidth : 100;
}

std::vector<std::string> WidestValueTexts(const TField& field)
{
    // Hundredths: 99:59:59.99, longer than any time of day or any session.
    constexpr uint32_t LongestTime = 35999999;
    if (field.Index() == 0)
        return {TimestampToStr(LongestTime)};
    std::vector<TValue> values = {TValue()};
    if (field.OnGetText == thGPSUTCTime || field.OnGetText == thTimestamp) {
        values.emplace_back(LongestTime);
    } else {
        switch (field.Class()) {
        // Few enough to try every code: the handlers' texts (fix, alarms, states) are among them.
        case fcByte:
            for (int v = 0; v < 256; ++v)
                values.emplace_back(v);
            break;
        case fcShortint:
            for (int v = -128; v < 128; ++v)
                values.emplace_back(v);
            break;
        case fcWord: values.insert(values.end(), {TValue(0), TValue(65535)}); break;
        case fcSmallint: values.insert(values.end(), {TValue(-32768), TValue(-1), TValue(0), TValue(1), TValue(32767)}); break;
        case fcLongWord: values.insert(values.end(), {TValue(0), TValue(4294967295u)}); break;
        case fcInteger: values.insert(values.end(), {TValue(int32_t{-2147483647 - 1}), TValue(2147483647)}); break;
        case fcSingle: values.insert(values.end(), {TValue(-179.9999999), TValue(-1.0)}); break;
        case fcString: break;
        }
    }
    std::vector<std::string> texts;
    for (const TValue& v : values) {
        std::string text = FieldText(field, v);
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(std::move(text));
    }
    return texts;
}

std::vector<TListColumn> DefaultColumns(const TTable& table)
{
    std::vector<TListColumn> columns;
    for (TField* f : VisibleFields(table))
        columns.push_back({f, f->DisplayLabel(), DefaultColumnWidth(*f)});
    return columns;
}

void LoadColumnWidths(TSettingsStore& store, std::string_view listName, bool defaultSet,
                      std::vector<TListColumn>& columns)
{
    TKeyScope key(store, ColumnWidthsKey(listName, defaultSet), false);
    if (!key.Open())
        return;
    for (TListColumn& c : columns)
        c.Width = ReadIntegerDef(store, c.Field->FieldName(), c.Width);
}

void SaveColumnWidths(TSettingsStore& store, std::string_view listName, bool defaultSet,
                      const std::vector<TListColumn>& columns)
{
    TKeyScope key(store, ColumnWidthsKey(listName, defaultSet), true);
    if (!key.Open())
        return;
    for (const TListColumn& c : columns)
        store.WriteInteger(c.Field->FieldName(), c.Width);
}

void UpdateTempCaptions(TSensorTables& tables, TTempUnits units)
{
    const bool f = units != tuCelcius;
    SetUnitCaptions(tables, TempCaptions, f);
    for (int n = 1; n <= 9; ++n)
        SetCaption(tables, "vtMultiCylinder", "Cylinder" + std::to_string(n),
                   "Cylinder " + std::to_string(n) + (f ? " (F)" : " (C)"));
}

void UpdateLengthCaptions(TSensorTables& tables, TLengthUnits units)
{
    SetUnitCaptions(tables, LengthCaptions, units != luMetric);
}

void UpdateStandardCaptions(TSensorTables& tables, bool aPercent, bool bPercent)
{
    SetCaption(tables, "vtStandard", "A", aPercent ? "RSSI (%)" : "A level (dBm)");
    SetCaption(tables, "vtStandard", "B", bPercent ? "RSSI (%)" : "B level (dBm)");
}

void UpdateRxCaptions(TSensorTables& tables, bool lemonRx)
{
    SetCaption(tables, "vtRX", "A", lemonRx ? "RSSI (%)" : "A");
}

std::vector<int> UpdateSmartBattColumns(TSensorTables& tables, const TSmartBatteryInfos& batteries)
{
    std::vector<int> changed;
    for (const TSmartBatteryInfo& b : batteries) {
        if (!b.IdSet)
            continue;
        const int which = b.Index == 0 ? 0 : 1;
        TTable& t = tables[which == 0 ? "vtSmartBatt1" : "vtSmartBatt2"];
        for (int i = FirstCellField; i < t.FieldCount(); ++i) {
            TField& f = t.Fields(i);
            const bool present = i - FirstCellField < b.Id.Cells;
            f.Visible = present;
            f.EditMask = present ? "" : "-";
        }
        if (std::find(changed.begin(), changed.end(), which) == changed.end())
            changed.push_back(which);
    }
    return changed;
}

void TFieldSettings::WriteDefaultCaptions()
{
    for (const auto& t : FTables.All()) {
        TKeyScope key(FStore, DefaultFieldsKey(t->Name()), true);
        if (!key.Open())
            continue;
        for (int i = 1; i < t->FieldCount(); ++i)
            FStore.WriteString(t->Fields(i).FieldName(), t->Fields(i).DisplayLabel());
    }
}

void TFieldSettings::LoadDefaultFieldNames(TTable& table, TTempUnits temp, TLengthUnits length)
{
    {
        TKeyScope key(FStore, DefaultFieldsKey(table.Name()), false);
        if (key.Open()) {
            for (int i = 1; i < table.FieldCount(); ++i) {
                TField& f = table.Fields(i);
                if (std::optional<std::string> caption = FStore.ReadString(f.FieldName()))
                    f.Caption = *caption;
                f.Visible = true;
            }
        }
    }
    UpdateTempCaptions(FTables, temp);
    UpdateLengthCaptions(FTables, length);
}

std::vector<int> TFieldSettings::LoadModelFields(const TTelemetrySession& session, const TFillResult& flags,
                                                 bool noStore, TTempUnits temp, TLengthUnits length)
{
    if (!noStore) {
        for (const auto& t : FTables.All()) {
            LoadDefaultFieldNames(*t, temp, length);
            TKeyScope key(FStore, ModelFieldsKey(session.ModelName(), t->Name()), false);
            if (!key.Open())
                continue;
            for (int i = 1; i < t->FieldCount(); ++i) {
                TField& f = t->Fields(i);
                f.Visible = FStore.ReadBool(f.FieldName()).value_or(true);
                if (std::optional<std::string> caption = FStore.ReadString(f.FieldName() + "_DisplayName"))
                    f.Caption = *caption;
            }
        }
    }
    UpdateStandardCaptions(FTables, flags.StandardAPercent, flags.StandardBPercent);
    UpdateRxCaptions(FTables, flags.LemonRx);
    std::vector<int> changed = UpdateSmartBattColumns(FTables, session.SmartBatts());
    if (!noStore) {
        UpdateTempCaptions(FTables, temp);
        UpdateLengthCaptions(FTables, length);
    }
    return changed;
}

void TFieldSettings::SaveModelFields(std::string_view modelName, bool noStore)
{
    if (noStore)
        return;
    for (const auto& t : FTables.All()) {
        TKeyScope key(FStore, ModelFieldsKey(modelName, t->Name()), true);
        if (!key.Open())
            continue;
        for (int i = 1; i < t->FieldCount(); ++i) {
            const TField& f = t->Fields(i);
            FStore.WriteBool(f.FieldName(), f.Visible);
            FStore.WriteString(f.FieldName() + "_DisplayName", f.DisplayLabel());
        }
    }
}
