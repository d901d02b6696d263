/*
 * Works out what the sensor lists' columns show and how wide they are, and keeps field captions
 * and visibility in step with the settings store. The key helpers build paths below SettingsKey by
 * joining parts with backslashes. LoadModelFields drives a build: for each table LoadStoredFields
 * gathers default and then model captions and sets visibility, ApplyCaptions resolves every
 * caption against the unit and receiver rules, and the smart-battery cell marking runs last.
 * WidestValueTexts renders sample values through FieldText so a column can be sized to the longest
 * text a cell may show.
 */
#include "app/columns.h"

#include "app/appsettings.h"
#include "core/ansi.h"
#include "core/sensordata.h"
#include "tables/smartbatt.h"
#include "tables/valuetext.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Sets the captions of the fields that follow one of `rules`, as `choice` raises them.
void SetRuleCaptions(TSensorTables& tables, const TCaptionChoice& choice, std::initializer_list<TCaptionRule> rules)
{
    // Walks the rule table once; entries whose rule is not in `rules`, or whose table or field is
    // not present, are skipped.
    for (const TRuleCaptions& c : RuleCaptions()) {
        if (std::find(rules.begin(), rules.end(), c.Rule) == rules.end())
            continue;
        if (TTable* t = tables.Find(c.Table))
            if (TField* f = t->FindField(c.Field))
                f->Caption = choice.Raised(c.Rule) ? c.On : c.Off;
    }
}

// Whether a character (UTF-8) is a control character, which draws nothing of its own.
bool IsControl(std::string_view c)
{
    // front() needs a non-empty string.
    const auto first = static_cast<uint8_t>(c.front());
    if (c.size() == 1)
        return first < 0x20 || first == 0x7F;
    // U+0080 to U+009F: the bytes the code page leaves undefined.
    return c.size() == 2 && first == 0xC2 && static_cast<uint8_t>(c[1]) < 0xA0;
}

// The longest texts a text field can hold: as many of one character as the field holds, for every
// character the logs' code page prints. Which character is the widest is the font's matter, so each
// is offered; the cells' own texts are never read.
void AppendFullTexts(const TField& field, std::vector<std::string>& texts)
{
    // Starts at 0x20, so the ASCII controls are never converted; each remaining byte yields one
    // candidate text unless its conversion is a control character.
    for (int b = 0x20; b < 0x100; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        const std::string c = AnsiToUtf8(&byte, 1);
        if (IsControl(c))
            continue;
        std::string text;
        // For example, a 4-character field and a two-byte UTF-8 character give an 8-byte text.
        text.reserve(c.size() * field.Size());
        for (uint16_t i = 0; i < field.Size(); ++i)
            text += c;
        texts.push_back(std::move(text));
    }
}

std::string KeyBelowSettings(std::string_view a, std::string_view b = {}, std::string_view c = {})
{
    // Empty parts are dropped, so ColumnWidthsKey with defaultSet false ends at the list name with
    // no trailing backslash.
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
    // The model's part of the path is left to ModelKeyPath; the tail is the word fields and the
    // table name joined by one backslash.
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
    // The time field gets only the longest time, without the empty-value text the other fields
    // start with.
    if (field.Index() == 0)
        return {TimestampToStr(LongestTime)};
    // The default-constructed value stands for a missing reading, and its text is always the first
    // candidate.
    std::vector<TValue> values = {TValue()};
    // The time handlers are matched before the class switch, so such a field takes only the
    // longest time whatever its storage class.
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
        // Unsigned classes try only their limits; the signed ones also try -1 and 1, and their
        // smallest value carries the minus sign.
        case fcWord: values.insert(values.end(), {TValue(0), TValue(65535)}); break;
        case fcSmallint: values.insert(values.end(), {TValue(-32768), TValue(-1), TValue(0), TValue(1), TValue(32767)}); break;
        case fcLongWord: values.insert(values.end(), {TValue(0), TValue(4294967295u)}); break;
        // -2147483647 - 1 spells the smallest int32_t without overflowing an int literal.
        case fcInteger: values.insert(values.end(), {TValue(int32_t{-2147483647 - 1}), TValue(2147483647)}); break;
        // -179.9999999 gives a long negative value with many fraction digits; -1.0 covers a short
        // negative one.
        case fcSingle: values.insert(values.end(), {TValue(-179.9999999), TValue(-1.0)}); break;
        // Strings get only the empty-value text here; their full-length texts are added by
        // AppendFullTexts below.
        case fcString: break;
        }
    }
    std::vector<std::string> texts;
    for (const TValue& v : values) {
        std::string text = FieldText(field, v);
        // Duplicates are dropped in first-seen order; for example, 256 byte values through a
        // handler that maps most of them to one text leave only a few entries.
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(std::move(text));
    }
    // A zero-size text field adds no full texts.
    if (field.Class() == fcString && field.Size() > 0)
        AppendFullTexts(field, texts);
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
    // Without a stored key, the widths passed in stay.
    if (!key.Open())
        return;
    for (TListColumn& c : columns)
        c.Width = ReadIntegerDef(store, c.Field->FieldName(), c.Width);
}

void SaveColumnWidths(TSettingsStore& store, std::string_view listName, bool defaultSet,
                      const std::vector<TListColumn>& columns)
{
    // true creates the key, so saving also works on a fresh store.
    TKeyScope key(store, ColumnWidthsKey(listName, defaultSet), true);
    if (!key.Open())
        return;
    for (const TListColumn& c : columns)
        store.WriteInteger(c.Field->FieldName(), c.Width);
}

TCaptionChoice CaptionChoice(TTempUnits temp, TLengthUnits length, const TFillResult& flags)
{
    // Of the fill result, only the two standard percent flags and LemonRx reach the caption
    // choice.
    return {temp, length, flags.StandardAPercent, flags.StandardBPercent, flags.LemonRx};
}

void ApplyCaptions(TTable& table, const TCaptionChoice& choice, std::span<const std::optional<std::string>> stored)
{
    for (int i = 1; i < table.FieldCount(); ++i) {
        TField& f = table.Fields(i);
        // `stored` may be shorter than the table or empty (the default argument); then the field's
        // current caption is the fallback.
        const auto at = static_cast<size_t>(i);
        const std::string_view own = at < stored.size() && stored[at] ? std::string_view(*stored[at]) : f.Caption;
        // The result is copied into a new string before Caption is assigned, because it may view
        // `own`, which can be f.Caption itself.
        f.Caption = std::string(ResolveCaption(table.Name(), f.FieldName(), choice, own));
    }
}

void UpdateTempCaptions(TSensorTables& tables, TTempUnits units)
{
    // Only Temp is set, and the rule list limits the update to the Fahrenheit captions.
    SetRuleCaptions(tables, {.Temp = units}, {crFahrenheit});
}

void UpdateLengthCaptions(TSensorTables& tables, TLengthUnits units)
{
    SetRuleCaptions(tables, {.Length = units}, {crImperial});
}

std::vector<int> UpdateSmartBattColumns(TSensorTables& tables, const TSmartBatteryInfos& batteries)
{
    return MarkSmartBattCellFields(tables, batteries);
}

void TFieldSettings::WriteDefaultCaptions()
{
    // Writes every field of the table's definition, not just the fields the table has now; a table
    // without a definition is skipped.
    for (const auto& t : FTables.All()) {
        const TSensorTableDef* def = FindSensorTableDef(t->Name());
        TKeyScope key(FStore, DefaultFieldsKey(t->Name()), true);
        if (!def || !key.Open())
            continue;
        for (const TTableFieldDef& f : def->Fields)
            FStore.WriteString(f.Name, DesignCaption(f));
    }
}

std::vector<std::optional<std::string>> TFieldSettings::LoadStoredFields(TTable& table, std::string_view modelName)
{
    // One slot per field, index 0 included, so slot index equals field index; slot 0 always stays
    // empty.
    std::vector<std::optional<std::string>> captions(static_cast<size_t>(table.FieldCount()));
    {
        TKeyScope key(FStore, DefaultFieldsKey(table.Name()), false);
        if (key.Open()) {
            for (int i = 1; i < table.FieldCount(); ++i) {
                TField& f = table.Fields(i);
                captions[static_cast<size_t>(i)] = FStore.ReadString(f.FieldName());
                // With default captions stored, every field starts visible; the model's settings
                // below can then hide it.
                f.Visible = true;
            }
        }
    }
    TKeyScope key(FStore, ModelFieldsKey(modelName, table.Name()), false);
    if (key.Open()) {
        for (int i = 1; i < table.FieldCount(); ++i) {
            TField& f = table.Fields(i);
            // A field with no stored visibility becomes visible, so a field new to a model shows.
            f.Visible = FStore.ReadBool(f.FieldName()).value_or(true);
            // The model's caption replaces the default one only when it is stored under the field
            // name plus _DisplayName.
            if (std::optional<std::string> caption = FStore.ReadString(f.FieldName() + "_DisplayName"))
                captions[static_cast<size_t>(i)] = std::move(caption);
        }
    }
    return captions;
}

std::vector<int> TFieldSettings::LoadModelFields(const TTelemetrySession& session, const TFillResult& flags,
                                                 bool noStore, TTempUnits temp, TLengthUnits length)
{
    const TCaptionChoice choice = CaptionChoice(temp, length, flags);
    for (const auto& t : FTables.All()) {
        // With storage off no captions are read and visibility is left as it is; only the rule
        // captions change.
        if (noStore)
            ApplyCaptions(*t, choice);
        else
            ApplyCaptions(*t, choice, LoadStoredFields(*t, session.ModelName()));
    }
    // Runs after every table's captions and visibility, so the cell fields follow the session's
    // batteries rather than the stored values.
    return UpdateSmartBattColumns(FTables, session.SmartBatts());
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
            // The display label is written, not Caption.
            FStore.WriteString(f.FieldName() + "_DisplayName", f.DisplayLabel());
        }
    }
}
