// The main window's sessions: the grouped list, the selection handler that builds and shows a session's
// tables, and the window's entries into the session commands (sessioncommands.h).
#include "app/mainwindow.h"

#include "app/pagedefs.h"
#include "app/sensorpages.h"
#include "app/sessioncommands.h"
#include "app/sessionsview.h"

#include <QLabel>

#include <new>

// --- The list --------------------------------------------------------------------------------------

int TfmMain::SelectedSessionRow() const
{
    return ::SelectedSessionRow(*lvSessions, FSessions);
}

const TTelemetrySession* TfmMain::SelectedSession() const
{
    const int row = SelectedSessionRow();
    return row < 0 ? nullptr : FSessions[static_cast<size_t>(row)].get();
}

void TfmMain::FillSessionsList()
{
    FDataControls->EnableDataControls(false);
    lvSessions->FitColumns(FSettings.TimeZoneIndex, FClockFormat);
    if (FSessions.empty()) {
        FMessages.Information(QStringLiteral("No sessions were found."));
        return;
    }
    bool filled = true;
    try {
        lvSessions->Fill(FSessions, FSettings.TimeZoneIndex, FClockFormat);
    } catch (const std::bad_alloc&) {
        filled = false;
    }
    if (!filled) {
        // The file is dropped first, so that the message and the window have memory again.
        const QString name = laFileName->text();
        CloseFile();
        FMessages.Error(QStringLiteral("There is not enough memory to list the sessions of \"%1\".").arg(name));
        return;
    }
    FDataControls->lvSessionsChange();
}

void TfmMain::UpdateSessionDurations()
{
    lvSessions->SetClockDisplay(FSettings.TimeZoneIndex, FClockFormat);
}

void TfmMain::ClearSessionsList()
{
    // Removing the rows is no leaving of a session: the selection handler does not run.
    lvSessions->Clear();
    FDataControls->lvSessionsChange();
}

void TfmMain::ReloadSessionsList()
{
    ClearSessionsList();
    FPages->ClearPages();
    FillSessionsList();
    // No row is selected afterwards.
    ShowStatusImage(FSessions.empty() ? 0 : 1);
}

void TfmMain::ClearAltZeros()
{
    FBuilders->Context().AltZero.AltZeros.clear();
}

// --- Selecting a session -------------------------------------------------------------------------

void TfmMain::lvSessionsSelectItem(int row, bool selected)
{
    if (row >= 0 && !selected) {
        FCommands->AskSaveSession(row);
        FPages->SaveAllColumnWidths(false);
        SaveModelFields(row);
    }
    if (!selected)
        FPageName = FPages->ActivePageName();
    FPages->ClearPages();
    FDataControls->EnableDataControls(false);
    ShowStatusImage(1);
    if (!selected || row < 0 || row >= static_cast<int>(FSessions.size()))
        return;
    try {
        ShowSession(row);
    } catch (const std::bad_alloc&) {
        // The tables go, so that the message and the window have memory again; the session was not
        // shown, so no row stays selected (and there is nothing to leave).
        FProgress->HideProgress();
        lvSessions->DropSelection();
        FPages->ClearPages();
        FDataControls->EnableDataControls(false);
        ShowStatusImage(1);
        FMessages.Error(QStringLiteral("There is not enough memory to show session #%1.").arg(row + 1));
    }
}

void TfmMain::ShowSession(int row)
{
    TTelemetrySession& session = *FSessions[static_cast<size_t>(row)];
    FModelSettings.LoadWarnings(FStore, session.ModelName());
    FModelSettings.LoadTimeGap(FStore, session.ModelName());
    ShowStatusImage(2 + session.ModelType());
    // Rows deleted from the tables come back with the build.
    session.ClearDeletedRows();
    TBuildContext& context = FBuilders->Context();
    context.Settings = BuildSettings(FSettings, FModelSettings);
    // The receiver's link-quality counters start from zero on every build.
    context.CurrentWarnings = {};
    const TFillResult flags = FBuilders->FillSessionTables(session);
    FPages->ShowTableRows();
    // The "Batt Info" buttons stay disabled until the battery information dialog is there.

    const std::vector<int> batteries =
        FFieldSettings->LoadModelFields(session, flags, FSettings.NoStore, FSettings.TempUnits, FSettings.LengthUnits);
    for (int b : batteries)
        FPages->RebuildColumns(b == 0 ? SmartBatt1Page : SmartBatt2Page, false);
    if (FPages->RefreshTabs(context.GapPages, &session, flags) > 0)
        FDataControls->EnableDataControls(true);
    FPages->LoadPagesVisibility(session);

    if (!FPageName.isEmpty()) {
        const int page = FPages->FindPage(FPageName);
        if (page >= 0) {
            FPages->SetActivePage(page);
            FPageName.clear();
        }
    }

    if (const std::optional<QString> warning = LinkQualityWarning(FModelSettings.Warnings, context.CurrentWarnings))
        FMessages.Warning(*warning);
    FDataControls->UpdateGraphButton();
    FDataControls->UpdateMixCheckBox();
}

void TfmMain::RefreshSession()
{
    const int row = SelectedSessionRow();
    if (row < 0) {
        FPages->ClearPages();
        return;
    }
    lvSessionsSelectItem(row, false);
    lvSessionsSelectItem(row, true);
}

void TfmMain::SaveModelFields(int row)
{
    if (row >= 0 && row < static_cast<int>(FSessions.size()))
        FFieldSettings->SaveModelFields(FSessions[static_cast<size_t>(row)]->ModelName(), FSettings.NoStore);
}

// --- The session commands ------------------------------------------------------------------------

bool TfmMain::SessionChanged() const
{
    return FCommands->SessionChanged();
}

void TfmMain::SetSessionChanged(bool changed)
{
    FCommands->SetSessionChanged(changed);
}

void TfmMain::btExportClick()
{
    FCommands->ExportData(-1);
}
