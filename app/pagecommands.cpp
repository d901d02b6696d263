/*
 * Connects the sensor pages' context menus, keys and page buttons to the commands that act on
 * them. TPageCommands works through the parts in F (pages, settings, messages, clipboard and the
 * selected session) and forwards column commands to FColumns. Both menus are cleared and rebuilt
 * each time they are about to pop up. The pages menu comes from each tab's caption, rows and
 * visibility. The list menu comes from a TListMenuState that ListMenuEntries turns into entries.
 * Most commands act on the active page and its selection, read as row ranges. Commands that build
 * larger data run inside RunCommand, so running out of memory ends them with a message box.
 */
#include "app/pagecommands.h"

#include "app/gpssettingsinfo.h"
#include "app/gpstrackinfo.h"
#include "app/listrecords.h"
#include "app/outofmemory.h"
#include "app/pagedefs.h"
#include "app/pagesmenu.h"
#include "app/sensorpages.h"
#include "app/smartbattinfo.h"
#include "core/altzero.h"
#include "inspector/rawdata.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <optional>
#include <utility>

namespace {

// Answers inclusive (top, bottom) row pairs: rows 2 to 4 and row 7 selected give {(2,4),(7,7)}. A
// list without a selection model gives none.
std::vector<std::pair<int, int>> SelectionRanges(const QTableView& list)
{
    std::vector<std::pair<int, int>> ranges;
    if (const QItemSelectionModel* model = list.selectionModel())
        for (const QItemSelectionRange& r : model->selection())
            ranges.emplace_back(r.top(), r.bottom());
    return ranges;
}

}  // namespace

// FColumns gets the pages, the store, the messages and the page control's top-level window.
TPageCommands::TPageCommands(const TParts& parts, QObject* parent)
    : QObject(parent),
      F(parts),
      FColumns(parts.Pages, parts.Store, parts.Messages, parts.PageControl->window()),
      pmPages(new QMenu(parts.PageControl)),
      pmListView(new QMenu(parts.PageControl))
{
    pmPages->setObjectName(QStringLiteral("pmPages"));
    // A right-click then emits customContextMenuRequested instead of showing a default menu.
    F.PageControl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(F.PageControl, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu is rebuilt just before it pops up; when it has no entries, nothing is shown.
        pmPagesPopup();
        if (!pmPages->isEmpty())
            pmPages->popup(F.PageControl->mapToGlobal(at));
    });

    pmListView->setObjectName(QStringLiteral("pmListView"));
    for (int i = 0; i < F.Pages.Count(); ++i) {
        QTableView* list = F.Pages.Page(i).List;
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            pmListViewPopup();
            if (!pmListView->isEmpty())
                pmListView->popup(list->viewport()->mapToGlobal(at));
        });
        // The filter catches Copy and Delete on the lists themselves.
        list->installEventFilter(this);
    }

    connect(F.Pages.PageButton(QStringLiteral("btTrackDetails")), &QPushButton::clicked, this,
            &TPageCommands::btTrackDetailsClick);
    connect(F.Pages.PageButton(QStringLiteral("btGpsSettings")), &QPushButton::clicked, this,
            &TPageCommands::btGpsSettingsClick);
    // Both battery buttons share one handler, which picks the battery from the active page.
    for (const char* battInfo : {"btBattInfo1", "btBattInfo2"})
        connect(F.Pages.PageButton(QLatin1String(battInfo)), &QPushButton::clicked, this,
                &TPageCommands::ListViewMenuShowSmartBattInfoClick);
}

bool TPageCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Keys count only on the active page's list. Both keys are consumed, so the view does not
    // handle them as well.
    if (event->type() == QEvent::KeyPress && watched == ActiveList()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            ListViewMenuCopyRecordsClick();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == ActiveList()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Acts on the release and skips auto-repeat releases, so holding Delete asks only once.
        if (key->key() == Qt::Key_Delete && !key->isAutoRepeat()) {
            DeleteSelectedRecords();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TPageCommands::pmPagesPopup()
{
    pmPages->clear();
    F.Pages.SavePagesVisibility();
    std::vector<TPageState> states;
    for (int i = 0; i < F.Pages.Count(); ++i)
        states.push_back({F.Pages.TabCaption(i), F.Pages.Page(i).Model->RowCount() > 0, F.Pages.TabVisible(i)});
    for (const TPagesMenuItem& item : PagesMenuItems(states)) {
        QAction* action = pmPages->addAction(item.Caption);
        action->setCheckable(true);
        action->setChecked(item.Checked);
        action->setEnabled(item.Enabled);
        action->setData(item.Page);
        // The page index is captured by value, because the menu and its actions are rebuilt on
        // each popup.
        connect(action, &QAction::triggered, this, [this, page = item.Page] { PagesMenuItemClick(page); });
    }
}

void TPageCommands::PagesMenuItemClick(int page)
{
    // When PageToggleAllowed refuses, the visibility stays as it is, but PagesChanged is still
    // emitted.
    if (PageToggleAllowed(F.Pages.VisibleTabCount(), F.Pages.TabVisible(page))) {
        F.Pages.SetTabVisible(page, !F.Pages.TabVisible(page));
        F.Pages.SavePagesVisibility();
    }
    emit PagesChanged();
}

int TPageCommands::ActivePage() const
{
    return F.Pages.ActivePage();
}

QTableView* TPageCommands::ActiveList() const
{
    const int page = ActivePage();
    // With no active page (-1) there is no list, so callers must check for nullptr.
    return page < 0 ? nullptr : F.Pages.Page(page).List;
}

std::vector<int> TPageCommands::SelectedRows(int page) const
{
    // The selection ranges are expanded into row numbers by RowsOfRanges.
    return RowsOfRanges(SelectionRanges(*F.Pages.Page(page).List));
}

int TPageCommands::SelectedRowCount(int page) const
{
    return RowCountOfRanges(SelectionRanges(*F.Pages.Page(page).List));
}

void TPageCommands::pmListViewPopup()
{
    pmListView->clear();
    const int page = ActivePage();
    if (page < 0)
        return;
    const TSensorPage& p = F.Pages.Page(page);
    F.Pages.SaveColumnWidths(page, false);

    const TTelemetrySession* session = F.SelectedSession();
    TListMenuState state;
    state.Page = page;
    state.PostProcessing = F.Settings.PostProcessing;
    state.SelectedRows = SelectedRowCount(page);
    state.SessionSelected = session != nullptr;
    state.HasSmartBattInfos = session && !session->SmartBatts().empty();
    state.UseMenuForColumns = F.Settings.UseMenuForColumns;
    // Column items are listed only when the settings put columns in this menu.
    if (state.UseMenuForColumns)
        for (const TColumnChoice& c : ColumnChoices(*p.Table))
            state.ColumnItems.push_back({c.Field, QString::fromStdString(c.Caption), c.Visible});
    for (const TListMenuEntry& entry : ListMenuEntries(state))
        AddListViewItem(entry);
}

void TPageCommands::AddListViewItem(const TListMenuEntry& entry)
{
    using enum TListMenuCommand;
    // A separator gets no action and no handler.
    if (entry.Command == Separator) {
        pmListView->addSeparator();
        return;
    }
    QAction* action = pmListView->addAction(entry.Text);
    action->setEnabled(entry.Enabled);
    action->setCheckable(entry.Checkable);
    action->setChecked(entry.Checked);
    if (!entry.Shortcut.isEmpty())
        action->setShortcut(QKeySequence(entry.Shortcut, QKeySequence::PortableText));
    action->setData(static_cast<int>(entry.Command));
    void (TPageCommands::*handler)() = nullptr;
    switch (entry.Command) {
    // Each column item carries its own field, so it is connected here and the function returns
    // before the shared handler code.
    case ColumnItem:
        connect(action, &QAction::triggered, this, [this, field = entry.Field] { ListViewMenuItemClick(field); });
        return;
    case ChangeVisibleColumns: handler = &TPageCommands::ListViewChangeVisibleColumnsClick; break;
    case Rename: handler = &TPageCommands::ListViewMenuRenameItemClick; break;
    case BatteryInfo: handler = &TPageCommands::ListViewMenuShowSmartBattInfoClick; break;
    case TrackInfo: handler = &TPageCommands::ListViewMenuGpsTrackInfoClick; break;
    case SetAltZero: handler = &TPageCommands::ListViewMenuSetAltZeroClick; break;
    case CopyRecords: handler = &TPageCommands::ListViewMenuCopyRecordsClick; break;
    case DeleteRecords: handler = &TPageCommands::ListViewMenuDeleteRecordsClick; break;
    case FileRawData: handler = &TPageCommands::ListViewMenuFileRawDataClick; break;
    case RestoreColumnDefaults: handler = &TPageCommands::ListViewMenuRestoreColumnDefaultsClick; break;
    // Already handled above; the case keeps every enumerator covered.
    case Separator: break;
    }
    if (handler)
        connect(action, &QAction::triggered, this, handler);
}

void TPageCommands::ListViewMenuCopyRecordsClick()
{
    const int page = ActivePage();
    if (page < 0 || !F.SelectedSession())
        return;
    // The rows are read inside RunCommand, so running out of memory there ends the command with
    // the box too.
    RunCommand(F.Messages, TMemoryCommand::CopyRecords, [&] {
        const std::vector<int> rows = SelectedRows(page);
        if (rows.empty())
            return;
        const TSensorListModel& model = *F.Pages.Page(page).Model;
        // CopiedRecordsText builds the text from the rows, the column count and a callback that
        // reads each cell from the model.
        F.Clipboard.SetText(CopiedRecordsText(rows, model.columnCount(),
                                              [&model](int row, int column) { return model.CellText(row, column); }));
    });
}

void TPageCommands::ListViewMenuDeleteRecordsClick()
{
    DeleteSelectedRecords();
}

void TPageCommands::DeleteSelectedRecords()
{
    const int page = ActivePage();
    if (page < 0)
        return;
    const TSensorPage& p = F.Pages.Page(page);
    // Nothing selected or an inactive table ends the command before the question is asked.
    if (SelectedRowCount(page) == 0 || !p.Table->Active())
        return;
    if (!F.Messages.Question(QStringLiteral("Delete selected records?")))
        return;
    const std::vector<int> rows = SelectedRows(page);
    const std::vector<uint32_t> positions(rows.begin(), rows.end());
    // Repainting is held off while rows go and the row count changes, then turned back on.
    p.List->setUpdatesEnabled(false);
    if (TTelemetrySession* session = F.SelectedSession())
        DeleteSessionRows(*p.Table, positions, *session, page == SmartBatt2Page ? 1 : 0);
    else
        DeleteTableRows(*p.Table, positions);
    // The old selection no longer matches the rows, so it is cleared, and the model takes the
    // table's new record count.
    p.List->clearSelection();
    p.Model->SetRowCount(p.Table->RecordCount());
    p.List->setUpdatesEnabled(true);
    F.SetSessionChanged();
}

void TPageCommands::ListViewMenuSetAltZeroClick()
{
    const int page = ActivePage();
    TTelemetrySession* session = F.SelectedSession();
    // Only the altitude, variometer and GPS pages can set an altitude zero.
    if (!session || (page != AltPage && page != VarioPage && page != GPSPage))
        return;
    const std::vector<int> rows = SelectedRows(page);
    // Exactly one row must be selected.
    if (rows.size() != 1)
        return;
    const TSensorPage& p = F.Pages.Page(page);
    if (!p.Table->Active() || static_cast<uint32_t>(rows[0]) >= p.Table->RecordCount())
        return;
    const auto timestamp =
        static_cast<uint32_t>(p.Table->Fields(0).ValueAt(p.Table->RowAt(static_cast<uint32_t>(rows[0]))).AsInt64());
    // Only an inserted mark refreshes the records. Without altitude data a warning is shown;
    // NoRecord is ignored without a message.
    switch (InsertAltZeroMark(*session, static_cast<TSensorId>(p.Table->Tag), timestamp).Outcome) {
    case TAltZeroOutcome::Inserted:
        F.RecordsChanged();
        break;
    case TAltZeroOutcome::NoAltitude:
        F.Messages.Warning(QString::fromLatin1(AltZeroNoAltitudeText));
        break;
    case TAltZeroOutcome::NoRecord:
        break;
    }
}

void TPageCommands::ListViewMenuGpsTrackInfoClick()
{
    if (F.SelectedSession())
        RunCommand(F.Messages, TMemoryCommand::ShowTrackInfo, [this] {
            // The track information always comes from the GPS page's table, whichever page is
            // active.
            ShowGpsTrackInfo(F.PageControl->window(), *F.Pages.Page(GPSPage).Table, F.Settings.LengthUnits,
                             F.Messages);
        });
}

void TPageCommands::btTrackDetailsClick()
{
    ListViewMenuGpsTrackInfoClick();
}

void TPageCommands::btGpsSettingsClick()
{
    if (const TTelemetrySession* session = F.SelectedSession())
        RunCommand(F.Messages, TMemoryCommand::ShowGpsSettings, [&] {
            ShowGpsSettingsInfo(F.PageControl->window(), session->GpsSettings(), F.Settings.LengthUnits);
        });
}

// Also the smart-battery pages' "Batt Info" buttons: each page shows its own battery.
void TPageCommands::ListViewMenuShowSmartBattInfoClick()
{
    const TTelemetrySession* session = F.SelectedSession();
    // Non-battery pages give no battery, and then nothing is shown.
    const std::optional<uint8_t> battery = SmartBattOfPage(ActivePage());
    if (session && battery)
        RunCommand(F.Messages, TMemoryCommand::ShowBatteryInfo,
                   [&] { TfmSmartBattInforDlg::ShowDialog(*battery, *session, F.PageControl->window()); });
}

void TPageCommands::ListViewMenuFileRawDataClick()
{
    const int page = ActivePage();
    const TTelemetrySession* session = F.SelectedSession();
    if (page < 0 || !session || SelectedRowCount(page) == 0)
        return;
    const TSensorPage& p = F.Pages.Page(page);
    if (!p.Table->Active())
        return;
    RunCommand(F.Messages, TMemoryCommand::ShowRawData, [&] {
        // The window gets the list, the table and the session, and copies its text through the
        // clipboard callback; it runs modally inside RunCommand.
        TfmRawData window(F.PageControl->window(), p.List, *p.Table, *session,
                          [this](const QString& text) { F.Clipboard.SetText(text); });
        window.SetCaption(F.Pages.TabCaption(page) + QStringLiteral(" Raw Data"));
        window.exec();
    });
    // Focus goes back to the list after the window closes, as long as rows are still selected.
    if (SelectedRowCount(page) > 0)
        p.List->setFocus();
}

void TPageCommands::ListViewMenuItemClick(int field)
{
    // Column commands are forwarded with the active page.
    FColumns.ListViewMenuItemClick(ActivePage(), field);
}

void TPageCommands::ListViewChangeVisibleColumnsClick()
{
    FColumns.ListViewChangeVisibleColumnsClick(ActivePage());
}

void TPageCommands::ListViewMenuRenameItemClick()
{
    FColumns.ListViewMenuRenameItemClick(ActivePage());
}

void TPageCommands::ListViewMenuRestoreColumnDefaultsClick()
{
    FColumns.ListViewMenuRestoreColumnDefaultsClick(ActivePage());
}
