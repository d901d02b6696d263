// The main window's Docs and Offsets buttons.
#include "app/mainwindow.h"

#include "app/offsets.h"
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
    // is closed: it counts as changed, so that leaving it asks before the change is lost. The flag is set
    // after the rebuild, whose leaving of the session would otherwise ask at once; when the session was
    // changed already, that question covers the marks too.
    const bool wasChanged = SessionChanged();
    RefreshSession();
    if (!wasChanged)
        SetSessionChanged(true);
}
