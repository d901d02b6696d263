#include "app/pagecommands.h"

#include "app/listrecords.h"
#include "app/pagedefs.h"
#include "app/pagesmenu.h"
#include "app/sensorpages.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>

#include <utility>

namespace {

std::vector<std::pair<int, int>> SelectionRanges(const QTableView& list)
{
    std::vector<std::pair<int, int>> ranges;
    if (const QItemSelectionModel* model = list.selectionModel())
        for (const QItemSelectionRange& r : model->selection())
            ranges.emplace_back(r.top(), r.bottom());
    return ranges;
}

}  // namespace

TPageCommands::TPageCommands(const TParts& parts, QObject* parent)
    : QObject(parent), F(parts), pmPages(new QMenu(parts.PageControl)), pmListView(new QMenu(parts.PageControl))
{
    pmPages->setObjectName(QStringLiteral("pmPages"));
    F.PageControl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(F.PageControl, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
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
        list->installEventFilter(this);
    }
}

bool TPageCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == ActiveList()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            ListViewMenuCopyRecordsClick();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && watched == ActiveList()) {
        auto* key = static_cast<QKeyEvent*>(event);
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
        connect(action, &QAction::triggered, this, [this, page = item.Page] { PagesMenuItemClick(page); });
    }
}

void TPageCommands::PagesMenuItemClick(int page)
{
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
    return page < 0 ? nullptr : F.Pages.Page(page).List;
}

std::vector<int> TPageCommands::SelectedRows(int page) const
{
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
    if (state.UseMenuForColumns)
        state.ColumnItems = ColumnMenuItems(*p.Table, page == SmartBatt1Page || page == SmartBatt2Page);
    for (const TListMenuEntry& entry : ListMenuEntries(state))
        AddListViewItem(entry);
}

void TPageCommands::AddListViewItem(const TListMenuEntry& entry)
{
    using enum TListMenuCommand;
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
    const std::vector<int> rows = SelectedRows(page);
    if (rows.empty())
        return;
    const TSensorListModel& model = *F.Pages.Page(page).Model;
    F.Clipboard.SetText(CopiedRecordsText(rows, model.columnCount(),
                                          [&model](int row, int column) { return model.CellText(row, column); }));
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
    if (SelectedRowCount(page) == 0 || !p.Table->Active())
        return;
    if (!F.Messages.Question(QStringLiteral("Delete selected records?")))
        return;
    const std::vector<int> rows = SelectedRows(page);
    const std::vector<uint32_t> positions(rows.begin(), rows.end());
    p.List->setUpdatesEnabled(false);
    if (TTelemetrySession* session = F.SelectedSession())
        DeleteSessionRows(*p.Table, positions, *session, page == SmartBatt2Page ? 1 : 0);
    else
        DeleteTableRows(*p.Table, positions);
    p.List->clearSelection();
    p.Model->SetRowCount(p.Table->RecordCount());
    p.List->setUpdatesEnabled(true);
    F.SetSessionChanged();
}

void TPageCommands::ListViewMenuSetAltZeroClick()
{
}

void TPageCommands::ListViewMenuGpsTrackInfoClick()
{
}

// The battery information dialog comes with its own window.
void TPageCommands::ListViewMenuShowSmartBattInfoClick()
{
}

// The raw-data viewer comes with its own window.
void TPageCommands::ListViewMenuFileRawDataClick()
{
}

void TPageCommands::ListViewMenuItemClick([[maybe_unused]] int field)
{
}

void TPageCommands::ListViewChangeVisibleColumnsClick()
{
}

void TPageCommands::ListViewMenuRenameItemClick()
{
}

void TPageCommands::ListViewMenuRestoreColumnDefaultsClick()
{
}
