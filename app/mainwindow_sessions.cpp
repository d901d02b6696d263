// The main window's sessions: filling and clearing the grouped list, and the window's entries into the
// selection handler (sessionbuild.h) and the session commands (sessioncommands.h).
#include "app/mainwindow.h"

#include "app/outofmemory.h"
#include "app/sensorpages.h"
#include "app/sessionbuild.h"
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
        ReportOutOfMemory(FMessages, TMemoryCommand::ListSessions, name);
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

void TfmMain::RefreshSession()
{
    FBuild->RefreshSession();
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
    RunCommand(FMessages, TMemoryCommand::ExportData, [this] { FCommands->ExportData(-1); });
}
