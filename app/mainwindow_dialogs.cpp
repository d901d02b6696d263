// The main window's Docs and Offsets buttons.
#include "app/mainwindow.h"

#include "app/offsets.h"
#include "app/sessionbuild.h"
#include "app/userguide.h"

#include <QCoreApplication>
#include <QUrl>

void TfmMain::btDocsClick()
{
    const QString folder = FProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : FProgramFolder;
    const QString guide = FindUserGuide(folder);
    if (guide.isEmpty()) {
        FMessages.Warning(QStringLiteral("The user guide \"%1\" was not found beside the program in \"%2\".")
                              .arg(QLatin1String(UserGuideFileName), folder));
        return;
    }
    if (!FUrls->OpenUrl(QUrl::fromLocalFile(guide)))
        FMessages.Warning(QStringLiteral("The user guide \"%1\" could not be opened.").arg(guide));
}

void TfmMain::btOffsetsClick()
{
    const int row = SelectedSessionRow();
    if (row < 0)
        return;
    TTelemetrySession& session = *FSessions[static_cast<size_t>(row)];
    if (EditAltZeroOffsets(this, FMessages, session, FBuilders->Context().AltZero.AltZeros, FSettings.LengthUnits))
        RefreshChangedRecords();
}

void TfmMain::RefreshChangedRecords()
{
    // Marks are records a ".tlm" export writes, and the session keeps a set or removed mark until the file
    // is closed: it counts as changed, so that leaving the flight or the file asks, once, before the
    // changes are lost. The tables are built again in place: nothing is asked now, and rows deleted
    // before stay deleted, so that the question covers every change made so far.
    SetSessionChanged(true);
    FBuild->RebuildSession();
}
