// The commands of the sensor pages' pop-up menus. The page control's menu `pmPages` shows and hides
// pages: it is rebuilt at every opening (pmPagesPopup) and a click on an item toggles its page
// (PagesMenuItemClick). The sensor lists share the menu `pmListView`, rebuilt at every opening from the
// entries of listmenu.h (pmListViewPopup); its commands act on the rows selected in the active page's
// list: copy them to the clipboard, delete them from the table, mark an altitude-zero point, the GPS track
// summary, the battery information and raw data, and the column commands. In every list the Delete key
// deletes the selected rows and Ctrl+C copies them.
#pragma once

#include "app/appsettings.h"
#include "app/columncommands.h"
#include "app/listmenu.h"
#include "app/services.h"
#include "core/session.h"

#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;
class QTableView;
class TSensorPages;

class TPageCommands final : public QObject {
    Q_OBJECT
public:
    struct TParts {
        TSensorPages& Pages;
        QTabWidget* PageControl;  // the pages menu pops up on it
        IMessageService& Messages;
        IClipboardService& Clipboard;
        TSettingsStore& Store;  // the stored default captions of the rename dialog
        const TAppSettings& Settings;  // post-processing and the column menu mode
        std::function<TTelemetrySession*()> SelectedSession;
        std::function<void()> SetSessionChanged;  // rows of the selected session were deleted
        // The selected session's records changed (an altitude-zero mark was set): its tables are built
        // again and it counts as changed.
        std::function<void()> RecordsChanged;
    };
    explicit TPageCommands(const TParts& parts, QObject* parent = nullptr);

signals:
    // A page was shown or hidden (or a click on the pages menu was refused).
    void PagesChanged();

protected:
    // The keys of the lists: Delete deletes, Ctrl+C copies.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Rebuilt at every opening: one check item per page whose table has rows; the last page shown
    // cannot be hidden. The visibility is stored first.
    void pmPagesPopup();
    void PagesMenuItemClick(int page);

    // Rebuilt at every opening for the active page; its current column widths are stored first.
    void pmListViewPopup();
    void AddListViewItem(const TListMenuEntry& entry);
    void ListViewMenuCopyRecordsClick();
    void ListViewMenuDeleteRecordsClick();
    void DeleteSelectedRecords();
    void ListViewMenuSetAltZeroClick();
    void ListViewMenuGpsTrackInfoClick();
    // The GPS page's buttons: the track summary and the selected session's GPS settings.
    void btTrackDetailsClick();
    void btGpsSettingsClick();
    // The battery of the active smart-battery page; the pages' "Batt Info" buttons run it too.
    void ListViewMenuShowSmartBattInfoClick();
    void ListViewMenuFileRawDataClick();
    void ListViewMenuItemClick(int field);
    void ListViewChangeVisibleColumnsClick();
    void ListViewMenuRenameItemClick();
    void ListViewMenuRestoreColumnDefaultsClick();

    // The active page's list; -1 and nullptr when no page is shown.
    int ActivePage() const;
    QTableView* ActiveList() const;
    // The rows selected in the page's list, from top to bottom.
    std::vector<int> SelectedRows(int page) const;
    int SelectedRowCount(int page) const;

    TParts F;
    TColumnCommands FColumns;
    QMenu* pmPages;
    QMenu* pmListView;
};
