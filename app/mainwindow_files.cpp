// The main window's files: opening (Open button, dropped files), loading, closing.
#include "app/mainwindow.h"

#include "app/changedlog.h"
#include "app/commandline.h"
#include "app/progressdialog.h"
#include "app/selectparser.h"
#include "app/sensorpages.h"
#include "app/sessionbuild.h"
#include "app/sessioncommands.h"
#include "app/sessionexport.h"
#include "app/splash.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

void TfmMain::btOpenClick()
{
    FCommands->AskSaveSession(SelectedSessionRow());
    TOpenDialogOptions options;
    options.Title = QStringLiteral("Open Velmoran Telemetry File");
    options.Filter = QStringLiteral("Velmoran Telemetry Files (*.tlm)");
    options.DefaultSuffix = QStringLiteral("tlm");
    options.Directory = DialogFolder();
    if (std::optional<QString> fileName = FFileDialogs.GetOpenFileName(options))
        OpenFile(*fileName);
}

void TfmMain::OpenFile(const QString& fileName)
{
    const TOpenFileCheck check = CheckOpenFileName(fileName);
    if (check != TOpenFileCheck::Ok) {
        FMessages.Error(OpenFileCheckText(check));
        return;
    }
    if (!FSettings.DoNotAsk) {
        // During start-up the dialog stands over the splash window.
        QWidget* owner = Splash() ? static_cast<QWidget*>(Splash()) : this;
        std::optional<TParserChoice> choice = TfmSelectParser::Ask(owner, fileName, FSettings.UseNewParser);
        if (!choice)
            return;
        FSettings.UseNewParser = choice->UseNewParser;
        FSettings.DoNotAsk = choice->DoNotAsk;
    }
    LoadFile(fileName);
}

void TfmMain::LoadFile(const QString& fileName)
{
    CloseFile();
    TParseResult result;
    if (!TfmProgressDialog::ParseFile(fileName, &FSessions, FSettings.UseNewParser, FSettings.FixNameReading,
                                      FMessages, this, &result, FParse, Splash())) {
        FSessions.clear();  // what a failed load read is not shown
        return;
    }
    if (result.OutOfMemory) {
        // Nothing of the file is kept (the message has been shown): the window stays without a file.
        FSessions.clear();
        return;
    }
    laFileName->setText(ExtractFileName(fileName));
    FFullFileName = QFileInfo(fileName).absoluteFilePath();
    FExport->SetOpenLog(FFullFileName, static_cast<int>(FSessions.size()));
    FillSessionsList();
    ShowStatusImage(FSessions.empty() ? 0 : 1);
    // Told once the sessions read are in the list, so the user sees what the warning speaks of.
    if (result.Truncated)
        FMessages.Warning(QStringLiteral(
            "The file ends inside a setup block: it may be cut short. The sessions read so far are shown."));
}

void TfmMain::CloseFile()
{
    const int row = SelectedSessionRow();
    if (row >= 0)
        FBuild->SaveModelFields(row);
    FSessions.clear();
    ClearSessionsList();
    ClearAltZeros();
    laFileName->clear();
    FFullFileName.clear();
    FExport->SetOpenLog({}, 0);
    FDataControls->EnableDataControls(false);
    ShowStatusImage(0);
    FPages->ClearPages();
    FChangedLog->Reset();
    // The file's sessions are gone; a change to one of them can no longer be saved. Every way to close
    // a file that the user starts has asked the save question before.
    FCommands->SetSessionChanged(false);
}

QString TfmMain::DialogFolder() const
{
    return FFullFileName.isEmpty() ? QDir::homePath() : QFileInfo(FFullFileName).absolutePath();
}

void TfmMain::DropFiles(const QStringList& fileNames)
{
    if (fileNames.isEmpty())
        return;
    if (fileNames.size() > 1) {
        FMessages.Warning(QStringLiteral("Too many files."));
        return;
    }
    FCommands->AskSaveSession(SelectedSessionRow());
    OpenFile(fileNames.constFirst());
}

void TfmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* event)
{
    QStringList fileNames;
    for (const QUrl& url : event->mimeData()->urls())
        fileNames.append(url.toLocalFile());
    event->acceptProposedAction();
    // Opened once the drop has finished, so the program the files came from is not kept waiting by the
    // dialogs of the load.
    QTimer::singleShot(0, this, [this, fileNames] { DropFiles(fileNames); });
}
