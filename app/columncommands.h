// The column commands of the sensor lists' pop-up menu: showing and hiding a field's column (a check
// item per field, or the columns editor), renaming the columns of a page, and going back to every column
// at its default width. They change the fields' visibility and captions, which live in the table fields
// and reach the model's stored field settings when the session is left; the page's columns are rebuilt
// at once.
#pragma once

#include "tables/table.h"

#include <string>
#include <vector>

class IMessageService;
class QWidget;
class TSensorPages;
class TSettingsStore;

// A field the user may show or hide: a check item of the pop-up menu in menu mode, or an entry of the
// columns editor.
struct TColumnChoice {
    int Field = 0;        // the field's index in its table
    std::string Caption;  // its display label
    bool Visible = false;
    friend bool operator==(const TColumnChoice&, const TColumnChoice&) = default;
};

// Every field after the time field, in field order; on the two smart-battery tables a cell field marked
// absent (a non-empty edit mask: the battery has no such cell) is left out.
std::vector<TColumnChoice> ColumnChoices(const TTable& table);

class TColumnCommands {
public:
    // Dialogs stand over dialogParent (the main window) and are centred on it; `messages` shows the
    // error of a rename without stored default captions.
    TColumnCommands(TSensorPages& pages, TSettingsStore& store, IMessageService& messages, QWidget* dialogParent);

    // A field's check item: flips the field's visibility and rebuilds the page's columns. `field` is the
    // item's TColumnChoice::Field.
    void ListViewMenuItemClick(int page, int field);
    // "Change visible columns...": the columns editor for the page; "&Save" takes its check marks.
    void ListViewChangeVisibleColumnsClick(int page);
    // "Rename...": the rename dialog for the page; "&OK" takes its new names. The default names come
    // from the stored default captions; without them an error box and nothing changes.
    void ListViewMenuRenameItemClick(int page);
    // "Restore colum defaults": every field after the time field visible (also smart-battery cells marked
    // absent), the columns rebuilt at the default width set. Captions stay.
    void ListViewMenuRestoreColumnDefaultsClick(int page);

private:
    // The table of a page; nullptr when the index is no page.
    TTable* PageTable(int page) const;

    TSensorPages& FPages;
    TSettingsStore& FStore;
    IMessageService& FMessages;
    QWidget* FDialogParent;
};
