/*
 * Turns the main window's sensor pages into groups of checkable fields, keeps those check marks
 * per model in the settings store, and finally marks the checked fields through each field's Tag
 * and gathers their tables. OfferedPages feeds FillFieldSelection; LoadMixSelection then lays
 * stored marks over the defaults, and SaveMixSelection writes them back after they were changed.
 * CollectSelectedFields comes last: the Tag values it leaves on the tables are what later readers
 * of those tables see.
 */
#include "app/fieldselection.h"

#include "app/appsettings.h"
#include "app/pagedefs.h"
#include "app/sensorpages.h"

#include <algorithm>

std::vector<TOfferedPage> OfferedPages(const TSensorPages& pages)
{
    std::vector<TOfferedPage> offered;
    const int active = pages.ActivePage();
    for (int i = 0; i < pages.Count(); ++i) {
        const TSensorPage& page = pages.Page(i);
        TOfferedPage p;
        p.Caption = pages.TabCaption(i).toStdString();
        // A page without a list gets no table, so FillFieldSelection skips it even when its tab is
        // shown.
        p.Table = page.List ? page.Table : nullptr;
        p.Shown = pages.TabVisible(i);
        p.Active = i == active;
        // The text generator's page is never offered, and only the two smart-battery pages hide
        // fields with an edit mask.
        p.Offered = i != TextGenPage;
        p.HidesMaskedFields = i == SmartBatt1Page || i == SmartBatt2Page;
        offered.push_back(std::move(p));
    }
    return offered;
}

TFieldSelection FillFieldSelection(std::span<const TOfferedPage> pages)
{
    TFieldSelection selection;
    for (const TOfferedPage& page : pages) {
        if (!page.Shown || !page.Offered || !page.Table)
            continue;
        TSelectionGroup group;
        group.Caption = page.Caption;
        // Starts at 1, so field 0 is never offered; an item starts checked only on the active
        // page, and there only for a visible field.
        for (int f = 1; f < page.Table->FieldCount(); ++f) {
            const TField& field = page.Table->Fields(f);
            if (page.HidesMaskedFields && !field.EditMask.empty())
                continue;
            group.Items.push_back({page.Table, f, field.DisplayLabel(), page.Caption, page.Active && field.Visible});
        }
        selection.Groups.push_back(std::move(group));
    }
    return selection;
}

std::string MixSelectionKeyPath(std::string_view modelName, bool forCsv)
{
    // With forCsv true the path is SettingsKey, then MixCsvKeyName, then the model name as it
    // comes out of EncodeKeyName, joined by backslashes.
    std::string path(SettingsKey);
    path += '\\';
    path += forCsv ? MixCsvKeyName : MixKeyName;
    path += '\\';
    path += EncodeKeyName(modelName);
    return path;
}

void LoadMixSelection(TSettingsStore& store, TFieldSelection& selection, std::string_view modelName, bool forCsv,
                      bool noStore)
{
    if (noStore)
        return;
    // Opened without creating it (false), so with no stored key every item keeps the default from
    // FillFieldSelection; SaveMixSelection passes true.
    TKeyScope key(store, MixSelectionKeyPath(modelName, forCsv), false);
    if (!key.Open())
        return;
    for (TSelectionGroup& group : selection.Groups)
        for (TSelectionItem& item : group.Items)
            if (std::optional<bool> checked = store.ReadBool(item.ValueName()))
                item.Checked = *checked;
}

void SaveMixSelection(TSettingsStore& store, const TFieldSelection& selection, std::string_view modelName,
                      bool forCsv, bool noStore)
{
    if (noStore)
        return;
    TKeyScope key(store, MixSelectionKeyPath(modelName, forCsv), true);
    if (!key.Open())
        return;
    for (const TSelectionGroup& group : selection.Groups)
        for (const TSelectionItem& item : group.Items)
            store.WriteBool(item.ValueName(), item.Checked);
}

TSelectedTables CollectSelectedFields(const TFieldSelection& selection)
{
    // The reset covers every field of each table, field 0 and masked fields included, so a Tag of
    // 1 left by an earlier collect cannot survive for a field that is now unchecked.
    for (const TSelectionGroup& group : selection.Groups)
        for (const TSelectionItem& item : group.Items)
            for (int f = 0; f < item.Table->FieldCount(); ++f)
                item.Table->Fields(f).Tag = 0;
    TSelectedTables chosen;
    for (const TSelectionGroup& group : selection.Groups)
        for (const TSelectionItem& item : group.Items) {
            if (!item.Checked)
                continue;
            item.Table->Fields(item.Field).Tag = 1;
            // A linear search keeps the tables in first-seen order and counts each table's rows
            // once; two checked fields of a 100-row table and one of a 50-row table give two
            // tables and 150 rows.
            if (std::find(chosen.Tables.begin(), chosen.Tables.end(), item.Table) == chosen.Tables.end()) {
                chosen.Tables.push_back(item.Table);
                chosen.TotalRows += item.Table->RecordCount();
            }
        }
    return chosen;
}

std::string GetTableHintSuffix(const TTable& table, const TSensorPages& pages)
{
    for (int i = 0; i < pages.Count(); ++i) {
        const TSensorPage& page = pages.Page(i);
        if (page.Table == &table && page.List)
            return std::string(" (") + PageDefs[i].Hint + ")";
    }
    return {};
}
