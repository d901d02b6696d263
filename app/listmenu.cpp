/*
 * Builds a sensor page's pop-up menu as a list of entries from the page index and the selection
 * state. Small helpers group the pages by the extra entries they offer.
 */
#include "app/listmenu.h"

#include "app/pagedefs.h"

namespace {

bool AltZeroPage(int page)
{
    return page == GPSPage || page == VarioPage || page == AltPage;
}

bool SmartBattPage(int page)
{
    return page == SmartBatt1Page || page == SmartBatt2Page;
}

TListMenuEntry Item(TListMenuCommand command, const char* text, bool enabled = true)
{
    TListMenuEntry e;
    e.Command = command;
    e.Text = QString::fromLatin1(text);
    e.Enabled = enabled;
    return e;
}

}  // namespace

bool RenamePage(int page)
{
    return (page >= UserDefined1Page && page <= UserDefined4Page) || page == TxInputPage;
}

std::vector<TListMenuEntry> ListMenuEntries(const TListMenuState& state)
{
    using enum TListMenuCommand;
    const int page = state.Page;
    const bool session = state.SessionSelected;
    const bool rows = state.SelectedRows > 0;
    std::vector<TListMenuEntry> menu;

    // In menu mode each field becomes a check item that carries its field index; otherwise a
    // single entry opens the columns editor.
    if (state.UseMenuForColumns) {
        for (const TColumnMenuItem& c : state.ColumnItems) {
            TListMenuEntry e;
            e.Command = ColumnItem;
            e.Text = c.Caption;
            e.Checkable = true;
            e.Checked = c.Checked;
            e.Field = c.Field;
            menu.push_back(e);
        }
    } else {
        menu.push_back(Item(ChangeVisibleColumns, "Change visible columns..."));
    }

    // One separator precedes the page-specific entries, and only when the page has at least one of
    // them; the GPS page is also an altitude-zero page, so it gets both Track info and the zero
    // offset.
    if (RenamePage(page) || SmartBattPage(page) || AltZeroPage(page))
        menu.push_back(Item(Separator, "-"));
    if (RenamePage(page))
        menu.push_back(Item(Rename, "Rename..."));
    if (SmartBattPage(page))
        menu.push_back(Item(BatteryInfo, "Battery information...", session && state.HasSmartBattInfos));
    if (page == GPSPage)
        menu.push_back(Item(TrackInfo, "Track info...", session));
    // Setting the zero offset needs a selected session and exactly one selected row.
    if (AltZeroPage(page))
        menu.push_back(Item(SetAltZero, "Set altitude zero offset", session && state.SelectedRows == 1));

    // Copying and deleting need a selected session and at least one selected row; filing raw data
    // also needs post-processing None.
    TListMenuEntry copy = Item(CopyRecords, "Copy selected records", session && rows);
    copy.Shortcut = QStringLiteral("Ctrl+C");
    menu.push_back(copy);
    menu.push_back(Item(DeleteRecords, "Delete selected records", session && rows));
    menu.push_back(Item(Separator, "-"));
    menu.push_back(Item(FileRawData, "File raw data...", session && state.PostProcessing == ppNone && rows));
    menu.push_back(Item(RestoreColumnDefaults, "Restore colum defaults"));
    return menu;
}
