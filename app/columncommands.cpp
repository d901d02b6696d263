/*
 * Carries out the pop-up menu's column commands on one page of TSensorPages. Each command looks up
 * the page's table through PageTable, changes field visibility or captions directly in that
 * table's fields, and then asks the pages to rebuild that page's columns. ColumnChoices supplies
 * the fields the columns editor may offer. The rename command only reads the settings store,
 * taking the default captions from the table's default-fields key while that key is held open.
 */
#include "app/columncommands.h"

#include "app/appsettings.h"
#include "app/columns.h"
#include "app/columnseditor.h"
#include "app/renamecolumns.h"
#include "app/sensorpages.h"
#include "app/services.h"

#include <string_view>

namespace {

// The tables whose cell fields a battery may lack.
bool HasAbsentCells(const TTable& table)
{
    // Only these two table names count; every other table offers all its fields after the time
    // field.
    return table.Name() == "vtSmartBatt1" || table.Name() == "vtSmartBatt2";
}

}  // namespace

std::vector<TColumnChoice> ColumnChoices(const TTable& table)
{
    const bool cells = HasAbsentCells(table);
    std::vector<TColumnChoice> choices;
    // Starting at 1 keeps the time field at index 0 out of the choices, since it is always shown.
    for (int i = 1; i < table.FieldCount(); ++i) {
        const TField& f = table.Fields(i);
        // On the smart-battery tables a non-empty edit mask marks a cell the battery lacks, so the
        // user is never offered that field to toggle.
        if (cells && !f.EditMask.empty())
            continue;
        choices.push_back({i, f.DisplayLabel(), f.Visible});
    }
    return choices;
}

TColumnCommands::TColumnCommands(TSensorPages& pages, TSettingsStore& store, IMessageService& messages,
                                 QWidget* dialogParent)
    : FPages(pages), FStore(store), FMessages(messages), FDialogParent(dialogParent)
{
}

TTable* TColumnCommands::PageTable(int page) const
{
    // Both -1 and Count() give nullptr, so every command that starts here returns without touching
    // anything for a bad index.
    if (page < 0 || page >= FPages.Count())
        return nullptr;
    return FPages.Page(page).Table;
}

void TColumnCommands::ListViewMenuItemClick(int page, int field)
{
    TTable* table = PageTable(page);
    // Index 0, the time field, and indexes past the table are ignored, so the time column can't be
    // hidden from the menu.
    if (!table || field < 1 || field >= table->FieldCount())
        return;
    TField& f = table->Fields(field);
    f.Visible = !f.Visible;
    // false, unlike the restore command, so the rebuild does not take the default width set.
    FPages.RebuildColumns(page, false);
}

void TColumnCommands::ListViewChangeVisibleColumnsClick(int page)
{
    TTable* table = PageTable(page);
    if (!table)
        return;
    TfmColumnsEditor dialog(FDialogParent);
    for (const TColumnChoice& c : ColumnChoices(*table))
        dialog.AddColumn(QString::fromStdString(c.Caption), c.Field, c.Visible);
    // Cancel or closing the dialog leaves every field as it was.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only the fields the editor listed are written, so the absent smart-battery cells keep their
    // visibility.
    for (auto [field, visible] : dialog.Columns())
        table->Fields(field).Visible = visible;
    FPages.RebuildColumns(page, false);
}

void TColumnCommands::ListViewMenuRenameItemClick(int page)
{
    TTable* table = PageTable(page);
    if (!table)
        return;
    TfmRenameColumns dialog(FDialogParent);
    {
        // The key is opened without being created and lives only inside this block, so ReadString
        // below reads from it and the scope ends before the dialog runs.
        TKeyScope key(FStore, DefaultFieldsKey(table->Name()), false);
        if (!key.Open()) {
            FMessages.Error(QStringLiteral("Something went wrong!!! Default field names not found for table ") +
                            QString::fromStdString(table->Name()));
            return;
        }
        for (int i = 1; i < table->FieldCount(); ++i) {
            const TField& f = table->Fields(i);
            // A field with no stored default shows an empty default name; the second column is the
            // label it shows now.
            dialog.AddRow(QString::fromStdString(FStore.ReadString(f.FieldName()).value_or(std::string())),
                          QString::fromStdString(f.DisplayLabel()));
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList names = dialog.Names();
    // Names pair with fields by position from field 1; if the dialog gives back fewer names than
    // fields, the remaining fields keep their captions.
    for (int i = 1; i < table->FieldCount() && i - 1 < names.size(); ++i)
        table->Fields(i).Caption = names[i - 1].toStdString();
    FPages.RebuildColumns(page, false);
}

void TColumnCommands::ListViewMenuRestoreColumnDefaultsClick(int page)
{
    TTable* table = PageTable(page);
    if (!table)
        return;
    for (int i = 1; i < table->FieldCount(); ++i)
        table->Fields(i).Visible = true;
    FPages.RebuildColumns(page, true);
}
