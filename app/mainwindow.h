// The main window: opens logs (Open button, a dropped file, the command line), lists their sessions,
// keeps the settings and shows the progress of long operations.
#pragma once

#include "app/appsettings.h"
#include "app/services.h"
#include "core/session.h"
#include "tables/progress.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTreeView;

struct TMainServices {
    TSettingsStore& Store;
    IMessageService& Messages;
    IFileDialogService& FileDialogs;
    IFileTypeRegistrar& FileTypes;
};

class TfmMain : public QMainWindow, public IProgressDisplay {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Velmoran Telemetry Log Viewer";

    // Creates the window: defaults, the command line (the arguments after the program's name), the
    // stored settings, the file-type registration, the window placement, dropped files, and the file
    // named on the command line, loaded with its progress on the splash window, which is then freed.
    TfmMain(const TMainServices& services, const QStringList& arguments);
    // Stores the settings and the window placement and closes the file.
    ~TfmMain() override;

    // Shows the window normal, minimised or maximised as its stored placement says.
    void ShowAsPlaced();

    // The Open button: the save question for a changed session, then the open dialog.
    void btOpenClick();
    // Checks the name (messages for an empty name, another extension, a missing file), asks for the parser
    // unless the user chose not to be asked, and loads the file.
    void OpenFile(const QString& fileName);
    // Closes the current file and reads the named one with the current parser settings.
    void LoadFile(const QString& fileName);
    // Drops the loaded file and every trace of it in the window.
    void CloseFile();
    // Files dropped on the window: one is opened (after the save question), more are refused.
    void DropFiles(const QStringList& fileNames);

    // The progress display of long operations.
    void ShowProgress(const std::string& caption, int32_t maximum) override;
    void StepProgress(int32_t position) override;
    void HideProgress() override;

    // True when a file named on the command line was opened during start-up.
    bool OpeningFile() const { return FOpeningFile; }
    TAppSettings& Settings() { return FSettings; }
    const TAppSettings& Settings() const { return FSettings; }
    const TSessionList& Sessions() const { return FSessions; }
    const QString& FullFileName() const { return FFullFileName; }
    bool SessionChanged() const { return FSessionChanged; }
    // Set when rows of the selected session were deleted.
    void SetSessionChanged(bool changed) { FSessionChanged = changed; }
    // The row of the sessions list that is selected; -1 when none.
    int SelectedSessionRow() const;
    int StatusImageIndex() const { return FStatusImageIndex; }
    const TProgressModel& Progress() const { return FProgress; }

protected:
    void closeEvent(QCloseEvent* event) override;  // the save question; the window always closes
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildLayout();
    void FormCreate(const QStringList& arguments);
    void FormDestroy();

    void CentreOnScreen();
    void LoadMainPlacement();
    void SaveMainPlacement();

    void FillSessionsList();
    void ClearSessionsList();
    void AskSaveSession(int row);
    void ExportData(int row);
    void EnableDataControls(bool enabled);
    void ShowStatusImage(int index);
    void ApplyProgress();

    TSettingsStore& FStore;
    IMessageService& FMessages;
    IFileDialogService& FFileDialogs;
    IFileTypeRegistrar& FFileTypes;

    TAppSettings FSettings;
    TSessionList FSessions;
    QString FPageName;
    QString FFullFileName;
    bool FOpeningFile = false;
    bool FSessionChanged = false;
    int FStatusImageIndex = 0;
    int FPlacedState = 0;

    TProgressModel FProgress;
    int FShownPercent = 0;
    QElapsedTimer FProgressClock;

    QPushButton* btOpen;
    QLabel* laFile;
    QLabel* laFileName;
    QCheckBox* cbCombine;
    QLabel* laParsing;
    QLabel* laParsingProgress;
    QLabel* Image;
    QProgressBar* ProgressBar;
    QTreeView* lvSessions;
    QStandardItemModel* FSessionsModel;
    QTabWidget* PageControl;
};
