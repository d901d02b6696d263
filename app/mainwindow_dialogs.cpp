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
    // The deleted marks are records a ".tlm" export would write, and the flight keeps their removal until
    // the file is closed: the session counts as changed, so that leaving it asks before the change is
    // lost. The flag is set after the rebuild, whose leaving of the flight would otherwise ask at once;
    // when the flight was already changed, that question covers the removal too.
    const bool wasChanged = SessionChanged();
    if (!EditAltZeroOffsets(this, FMessages, session, FBuilders->Context().AltZero.AltZeros, FSettings.LengthUnits))
        return;
    RefreshSession();
    if (!wasChanged)
        SetSessionChanged(true);
}
