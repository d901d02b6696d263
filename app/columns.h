// The columns of the sensor lists: which fields are visible, what captions they carry (stored defaults,
// per-model settings, unit and receiver captions, smart-battery cells) and how wide their columns are.
// Captions and visibility live in the table fields; this works on them and on the settings store. Which
// captions follow the units and the receiver is data in tables/fieldcaptions.
// No widgets.
#pragma once

#include "core/session.h"
#include "platform/settingsstore.h"
#include "tables/fieldcaptions.h"
#include "tables/sensortables.h"
#include "tables/tablebuilders.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Keys below the settings key.
std::string DefaultFieldsKey(std::string_view tableName);                           // "...\default\fields\vtGPS"
std::string ModelFieldsKey(std::string_view modelName, std::string_view tableName);  // "...\<model>\fields\vtGPS"
std::string ColumnWidthsKey(std::string_view listName, bool defaultSet);            // "...\lvGPS" or "...\lvGPS\Default"

// The fields a list shows, in field order: the time field and every visible field after it.
std::vector<TField*> VisibleFields(const TTable& table);
// A new column's width: the field's display width when it is numeric, else 100.
int DefaultColumnWidth(const TField& field);

// The widest texts a field's cells can show: "n/a", every text of its text handler, and its class's
// extremes in its format (a time for the time field, a geographic coordinate for a single-precision
// field); for a text field, as many of each printable character as it holds. A column is kept at least
// as wide as these texts at the list's font.
std::vector<std::string> WidestValueTexts(const TField& field);

// A column of a list: its field, its caption (the field's display label when the column was made) and
// its width.
struct TListColumn {
    TField* Field = nullptr;
    std::string Caption;
    int Width = 0;
};
// Columns of the visible fields at their default widths.
std::vector<TListColumn> DefaultColumns(const TTable& table);
// Widths from the list's key (or its "Default" key) where a value names a column's field; the key is
// not created.
void LoadColumnWidths(TSettingsStore& store, std::string_view listName, bool defaultSet,
                      std::vector<TListColumn>& columns);
// Writes every column's width under its field's name, creating the key.
void SaveColumnWidths(TSettingsStore& store, std::string_view listName, bool defaultSet,
                      const std::vector<TListColumn>& columns);

// The units and receiver flags that decide the rule captions of a build.
TCaptionChoice CaptionChoice(TTempUnits temp, TLengthUnits length, const TFillResult& flags);
// Sets every field's caption (after the time field) once, by ResolveCaption: a field that follows a
// unit or receiver rule takes the rule's caption; any other takes its stored caption (`stored`, by field
// index; none: it keeps what it shows).
void ApplyCaptions(TTable& table, const TCaptionChoice& choice,
                   std::span<const std::optional<std::string>> stored = {});

// Only the unit captions, on every table: at start-up and when the units change, before a session is
// shown again.
void UpdateTempCaptions(TSensorTables& tables, TTempUnits units);
void UpdateLengthCaptions(TSensorTables& tables, TLengthUnits units);

// The smart-battery cell fields (from Cell1, the seventh field): for every battery of the session with an
// identity, the first `Cells` cell fields are shown and the others hidden and marked absent ("-" mask).
// Answers the tables changed (indexes 0 and 1 for the first and second smart-battery table).
std::vector<int> UpdateSmartBattColumns(TSensorTables& tables, const TSmartBatteryInfos& batteries);
inline constexpr int FirstCellField = 6;

// Field settings of one window: the stored default captions and the per-model visibility and captions.
class TFieldSettings {
public:
    TFieldSettings(TSettingsStore& store, TSensorTables& tables) : FStore(store), FTables(tables) {}

    // Writes every field's definition caption (after the time field) as its default caption; done at
    // every start, storage off or not.
    void WriteDefaultCaptions();
    // After a build, each table once: with storage on its default captions and the model's stored
    // visibility and captions (all fields visible where nothing is stored); then every caption resolved
    // (unit and receiver rules win over stored captions; with storage off the others stay as they are),
    // and the smart-battery cells. Answers the smart-battery tables whose cells changed.
    std::vector<int> LoadModelFields(const TTelemetrySession& session, const TFillResult& flags, bool noStore,
                                     TTempUnits temp, TLengthUnits length);
    // Every field's visibility and caption under the model's key; nothing with storage off.
    void SaveModelFields(std::string_view modelName, bool noStore);

private:
    // One table's stored visibility (set on its fields) and captions, by field index: the model's
    // caption, else the default caption, else none.
    std::vector<std::optional<std::string>> LoadStoredFields(TTable& table, std::string_view modelName);

    TSettingsStore& FStore;
    TSensorTables& FTables;
};
