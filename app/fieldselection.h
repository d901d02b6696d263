// The choice of fields across pages for the mixed graph and the mixed CSV export: the offered fields
// grouped by page, their check marks stored per model ("MIX" for the graph, "MIX_CSV" for the export), and
// the marking of the chosen fields (Tag 1) with the tables that hold them. No widgets: the selection
// dialog (graphselect.h) shows and edits a TFieldSelection.
#pragma once

#include "platform/settingsstore.h"
#include "tables/table.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TSensorPages;

struct TSelectionItem {
    TTable* Table = nullptr;
    int Field = 0;            // index in Table
    std::string Label;        // the field's display label
    std::string PageCaption;  // the caption of its page
    bool Checked = false;
    // The name of the stored check mark: label + "_" + page caption.
    std::string ValueName() const { return Label + "_" + PageCaption; }
};

struct TSelectionGroup {
    std::string Caption;  // the page caption
    std::vector<TSelectionItem> Items;
};

struct TFieldSelection {
    std::vector<TSelectionGroup> Groups;
};

// A page as the selection sees it.
struct TOfferedPage {
    std::string Caption;
    TTable* Table = nullptr;  // none: not offered
    bool Shown = false;       // its tab is shown
    bool Active = false;      // the active page
    bool Offered = true;      // false for the text generator's page
    bool HidesMaskedFields = false;  // a smart-battery table: fields with an edit mask are not offered
};

// The pages of the main window in page order, as FillFieldSelection takes them.
std::vector<TOfferedPage> OfferedPages(const TSensorPages& pages);

// One group per shown, offered page with a table, in page order; one item per field after Timestamp, in
// field order; checked when its page is the active one and the field is visible.
TFieldSelection FillFieldSelection(std::span<const TOfferedPage> pages);

// The key of the stored check marks: settings key \ "MIX" (or "MIX_CSV") \ the model name as one key.
std::string MixSelectionKeyPath(std::string_view modelName, bool forCsv);
// Items whose stored mark exists take it; others keep theirs. Nothing with storage off.
void LoadMixSelection(TSettingsStore& store, TFieldSelection& selection, std::string_view modelName, bool forCsv,
                      bool noStore);
// Writes every item's mark, creating the key. Nothing with storage off.
void SaveMixSelection(TSettingsStore& store, const TFieldSelection& selection, std::string_view modelName,
                      bool forCsv, bool noStore);

struct TSelectedTables {
    std::vector<TTable*> Tables;  // in the order of their first chosen field
    uint64_t TotalRows = 0;       // the sum of their row counts
};
// Marks the chosen fields: first every field of every offered table gets Tag 0, then every checked item's
// field Tag 1. Answers the tables that hold a chosen field and their total row count.
TSelectedTables CollectSelectedFields(const TFieldSelection& selection);

// " (" + the hint of the first page's list that shows the table + ")"; empty when no page shows it.
std::string GetTableHintSuffix(const TTable& table, const TSensorPages& pages);
