// The sensor lists' shared pop-up menu as data: which entries a page's menu holds, in order, with their
// texts, shortcuts and enabled and checked states. The window turns the entries into menu items each
// time the menu opens; the commands behind them are in pagecommands.h. No widgets.
#pragma once

#include "tables/buildsettings.h"

#include <QString>

#include <vector>

enum class TListMenuCommand {
    ColumnItem,            // menu mode: one check item per field after the time field
    ChangeVisibleColumns,  // the columns editor
    Separator,
    Rename,                // the rename dialog
    BatteryInfo,
    TrackInfo,
    SetAltZero,
    CopyRecords,
    DeleteRecords,
    FileRawData,
    RestoreColumnDefaults,
};

// A field's check item in menu mode.
struct TColumnMenuItem {
    int Field = 0;  // the field's index in its table
    QString Caption;
    bool Checked = false;
    friend bool operator==(const TColumnMenuItem&, const TColumnMenuItem&) = default;
};

struct TListMenuEntry {
    TListMenuCommand Command = TListMenuCommand::Separator;
    QString Text;
    bool Enabled = true;
    bool Checkable = false;
    bool Checked = false;
    QString Shortcut;  // in the portable form of key sequences ("Ctrl+C")
    int Field = -1;    // a column item's field
    friend bool operator==(const TListMenuEntry&, const TListMenuEntry&) = default;
};

// What the menu depends on when it opens.
struct TListMenuState {
    int Page = 0;  // index in page order
    TPostprocessing PostProcessing = ppNone;
    int SelectedRows = 0;
    bool SessionSelected = false;
    bool HasSmartBattInfos = false;  // the selected session's smart-battery information list is not empty
    bool UseMenuForColumns = false;
    std::vector<TColumnMenuItem> ColumnItems;  // menu mode's items, in field order
};

// The entries of the page's menu in the order they are shown.
std::vector<TListMenuEntry> ListMenuEntries(const TListMenuState& state);

// Whether the rename dialog is offered on a page: the user-defined pages and the radio input page.
bool RenamePage(int page);

