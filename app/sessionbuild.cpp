/*
 * Runs every session build through one selection handler. Leaving a row stores its widths and
 * field settings and clears the pages; selecting a row loads its model's settings, fills the
 * tables and shows them. RefreshSession replays a leave and a select through the handler that asks
 * the save question, while RebuildSession calls ChangeSelection directly with keepEdits, so
 * nothing is asked and the deleted rows are deleted again. FPageName carries the active page's
 * name from a leave to the next show. A bad_alloc during the handler is caught, the pages are
 * cleared and a message reports it.
 */
#include "app/sessionbuild.h"

#include "app/columns.h"
#include "app/datacontrols.h"
#include "app/outofmemory.h"
#include "app/pagedefs.h"
#include "app/sensorpages.h"
#include "app/sessionslist.h"
#include "app/sessionsview.h"
#include "tables/tablebuilders.h"

#include <new>
#include <optional>
#include <vector>

TSessionBuild::TSessionBuild(const TParts& parts, QObject* parent)
    : QObject(parent),
      F(parts)
{
    connect(&F.List, &TSessionsView::SelectItem, this, &TSessionBuild::lvSessionsSelectItem);
}

void TSessionBuild::lvSessionsSelectItem(int row, bool selected)
{
    // The save question is asked only on leaving a real row, before anything is cleared.
    if (row >= 0 && !selected)
        F.AskSaveSession(row);
    ChangeSelection(row, selected, false);
}

void TSessionBuild::ChangeSelection(int row, bool selected, bool keepEdits)
{
    // show is false for a deselect, a negative row or a row past the list; then the pages are only
    // cleared.
    const bool show = selected && row >= 0 && row < static_cast<int>(F.Sessions.size());
    bool done = false;
    try {
        if (row >= 0 && !selected) {
            F.Pages.SaveAllColumnWidths(false);
            SaveModelFields(row);
        }
        // The page name is taken only on leaving, so the select that follows keeps the name just
        // saved.
        if (!selected)
            FPageName = F.Pages.ActivePageName();
        F.Pages.ClearPages();
        F.DataControls.EnableDataControls(false);
        F.ShowStatusImage(1);
        if (show)
            ShowSession(row, keepEdits);
        // done stays false only when bad_alloc escaped; any other exception passes through.
        done = true;
    } catch (const std::bad_alloc&) {
    }
    if (done)
        return;
    // The tables go, so that the message and the window have memory again. A session that could not be
    // shown leaves no row selected (and there is nothing to leave); a session being left stays selected
    // until the next one is. The message comes also when the window could not be put right in full.
    try {
        F.Progress.HideProgress();
        if (show)
            F.List.DropSelection();
        F.Pages.ClearPages();
        F.DataControls.EnableDataControls(false);
        F.ShowStatusImage(1);
    } catch (const std::bad_alloc&) {
    }
    const TMemoryCommand command = show ? TMemoryCommand::ShowSession : TMemoryCommand::LeaveSession;
    // Rows are reported from 1, e.g. row 0 as "1".
    ReportOutOfMemory(F.Messages, [row, command] { return OutOfMemoryText(command, QString::number(row + 1)); });
}

void TSessionBuild::ShowSession(int row, bool keepEdits)
{
    TTelemetrySession& session = *F.Sessions[static_cast<size_t>(row)];
    // Warnings and time gap are loaded first, because BuildSettings and the pages' colour rules
    // read them.
    F.ModelSettings.LoadWarnings(F.Store, session.ModelName());
    F.ModelSettings.LoadTimeGap(F.Store, session.ModelName());
    F.ShowStatusImage(2 + session.ModelType());
    // Rows deleted from the tables come back with the build, unless the session is built again in place.
    if (!keepEdits)
        session.ClearDeletedRows();
    TBuildContext& context = F.Builders.Context();
    context.Settings = BuildSettings(F.Settings, F.ModelSettings);
    // The receiver's link-quality counters start from zero on every build.
    context.CurrentWarnings = {};
    const TFillResult flags = F.Builders.FillSessionTables(session);
    // Rows are deleted after the fill and before ShowTableRows, so the lists get counts without
    // them.
    if (keepEdits)
        DeleteRowsAgain(session);
    F.Pages.ShowTableRows();

    const std::vector<int> batteries = F.FieldSettings.LoadModelFields(session, flags, F.Settings.NoStore,
                                                                       F.Settings.TempUnits, F.Settings.LengthUnits);
    // Battery 0 rebuilds the first smart battery page, any other value the second.
    for (int b : batteries)
        F.Pages.RebuildColumns(b == 0 ? SmartBatt1Page : SmartBatt2Page, false);
    // Data controls are enabled only when at least one page is shown.
    if (F.Pages.RefreshTabs(context.GapPages, &session, flags) > 0)
        F.DataControls.EnableDataControls(true);
    // Stored visibility is applied after RefreshTabs showed every page with rows, so it can hide
    // some of them again.
    F.Pages.LoadPagesVisibility(session);

    if (!FPageName.isEmpty()) {
        const int page = F.Pages.FindPage(FPageName);
        // The name is cleared once a page of that name exists, even when SetActivePage ignores it
        // because its tab is hidden; an unknown name waits for the next leave to overwrite it.
        if (page >= 0) {
            F.Pages.SetActivePage(page);
            FPageName.clear();
        }
    }

    if (const std::optional<QString> warning = LinkQualityWarning(F.ModelSettings.Warnings, context.CurrentWarnings))
        F.Messages.Warning(*warning);
    F.DataControls.UpdateGraphButton();
    F.DataControls.UpdateMixCheckBox();
}

void TSessionBuild::RefreshSession()
{
    const int row = SelectedSessionRow(F.List, F.Sessions);
    if (row < 0) {
        F.Pages.ClearPages();
        return;
    }
    // A refresh goes through the selection handler, so leaving asks the save question.
    lvSessionsSelectItem(row, false);
    lvSessionsSelectItem(row, true);
}

void TSessionBuild::RebuildSession()
{
    const int row = SelectedSessionRow(F.List, F.Sessions);
    if (row < 0) {
        F.Pages.ClearPages();
        return;
    }
    // A rebuild skips the save question and keeps edits on both calls.
    ChangeSelection(row, false, true);
    ChangeSelection(row, true, true);
}

void TSessionBuild::DeleteRowsAgain(const TTelemetrySession& session)
{
    if (!session.HasDeletedRows())
        return;
    for (int page = 0; page < F.Pages.Count(); ++page) {
        TTable& table = *F.Pages.Page(page).Table;
        const auto id = static_cast<uint8_t>(table.Tag);
        const uint8_t index = page == SmartBatt2Page ? 1 : 0;
        std::vector<uint32_t> positions;
        // A table that is not active counts as empty.
        const uint32_t count = table.Active() ? table.RecordCount() : 0;
        for (uint32_t p = 0; p < count; ++p) {
            // Field 0 is read as the row's timestamp, cut to 32 bits, and matched along with the
            // table's tag and the battery index, which is 1 only on the second smart battery page.
            const auto timestamp = static_cast<uint32_t>(table.Fields(0).ValueAt(table.RowAt(p)).AsInt64());
            if (session.IsDeletedRow(id, index, timestamp))
                positions.push_back(p);
        }
        // Positions are collected first and then deleted in one call.
        if (!positions.empty())
            table.DeletePositions(positions);
    }
}

void TSessionBuild::SaveModelFields(int row)
{
    // Rows outside the session list are ignored.
    if (row >= 0 && row < static_cast<int>(F.Sessions.size()))
        F.FieldSettings.SaveModelFields(F.Sessions[static_cast<size_t>(row)]->ModelName(), F.Settings.NoStore);
}
