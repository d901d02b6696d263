// The main window: its widgets and their wiring. It owns the sessions of the open log, the tables of the
// selected session and the feature objects below, and joins them. Opening and closing files is in
// mainwindow_files.cpp; the sessions list's filling and clearing in mainwindow_sessions.cpp. The features
// live in their own classes:
//   sessionsview.h     the sessions list (rows, index mapping, selection, row texts, column widths)
//   sessionbuild.h     the selection handler: leaving a session, building and showing the selected one
//   sessioncommands.h  the sessions pop-up menu and its commands, the ".tlm" export of sessions and the
//                      save question of a changed session
//   sessionexport.h    the exports: ".tlm" logs, the CSV or KML of a page, the mixed CSV
//   datacontrols.h     the enabling rules of "Graph Data", "Mix Data", "Export" and "Export all sessions"
//   progressstrip.h    the progress display, shared with the splash window
//   pagecommands.h     the pop-up menus of the pages (pages menu; the list menu's commands go there)
//   sensorpages.h      the sensor pages with their lists, sorting, widths and visibility
//   settingsdialog.h   the settings dialog; settingstakeover.h what its OK takes over and redoes (the
//                      Settings button's handler is in mainwindow_settings.cpp)
//   offsets.h, userguide.h  the altitude-zero offsets window and the user guide (the Offsets and Docs
//                      buttons' handlers and the rebuild after marks changed are in mainwindow_dialogs.cpp)
#pragma once

#include "app/appsettings.h"
#include "app/columns.h"
#include "app/datacontrols.h"
#include "app/progressdialog.h"
#include "app/progressstrip.h"
#include "app/services.h"
#include "app/sessionexport.h"
#include "app/sessionslist.h"
#include "core/session.h"
#include "tables/progress.h"
#include "tables/sensortables.h"
#include "tables/tablebuilders.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TPageCommands;
class TSensorPages;
class TSessionBuild;
class TSessionCommands;
class TSessionsView;
class TfmSplash;
class TChangedLogWatch;
class TGraphCommands;
class IGraphWindowFactory;

struct TMainServices {
    TSettingsStore& Store;
    IMessageService& Messages;
    IFileDialogService& FileDialogs;
    IFileTypeRegistrar& FileTypes;
    // Reads a log file into sessions (tests give a double).
    TParseEntry Parse = ParseLogFile;
    // The splash window of start-up, when there is one: the file named on the command line loads with
    // its progress there, and the window frees the splash once that load is over.
    std::unique_ptr<TfmSplash>* Splash = nullptr;
    // The clipboard the lists copy to; the desktop's when none is given.
    IClipboardService* Clipboard = nullptr;
    // Makes the graph windows of "Graph Data"; the program's own graph window when none is given.
    IGraphWindowFactory* GraphWindows = nullptr;
    // Opens web addresses and the user guide; the desktop's URL handler when none is given.
    IUrlService* Urls = nullptr;
    // The folder the user guide is looked for in; the executable's when empty.
    QString ProgramFolder = {};
};

class TfmMain : public QMainWindow {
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

    // Checks the name (messages for an empty name, another extension, a missing file), asks for the parser
    // unless the user chose not to be asked, and loads the file.
    void OpenFile(const QString& fileName);
    // Closes the current file and reads the named one with the current parser settings.
    void LoadFile(const QString& fileName);
    // Drops the loaded file and every trace of it in the window.
    void CloseFile();
    // The folder the open and save dialogs start in: the open log's, else the user's home folder.
    QString DialogFolder() const;

    // True when a file named on the command line was opened during start-up.
    bool OpeningFile() const { return FOpeningFile; }
    TAppSettings& Settings() { return FSettings; }
    const TAppSettings& Settings() const { return FSettings; }
    const TSessionList& Sessions() const { return FSessions; }
    const QString& FullFileName() const { return FFullFileName; }
    bool SessionChanged() const;
    // Set when rows of the selected session were deleted.
    void SetSessionChanged(bool changed);
    // The row of the sessions list that is selected; -1 when none. Row i stands for session i.
    int SelectedSessionRow() const;
    int StatusImageIndex() const { return FStatusImageIndex; }
    // The progress display of long operations.
    TProgressStrip& Progress() { return *FProgress; }
    const TProgressStrip& Progress() const { return *FProgress; }

    // The sensor pages with their lists and tables.
    TSensorPages& Pages() { return *FPages; }

    // How clock times are shown in the durations (the system's zone and the user's formats).
    void SetClockFormat(const TClockFormat& format) { FClockFormat = format; }
    // Rewrites the duration cell of every row (after a change of the time zone).
    void UpdateSessionDurations();
    // Rebuilds the selected session's tables: it is left (save question, widths and field settings
    // stored) and selected again. Without a selected row only the pages are cleared.
    void RefreshSession();

protected:
    void closeEvent(QCloseEvent* event) override;  // the save question; the window always closes
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildLayout();
    // The splash window while the window is made and there is one, else nullptr.
    TfmSplash* Splash() const { return FSplash ? FSplash->get() : nullptr; }
    void FormCreate(const QStringList& arguments);
    void FormDestroy();

    // The Open button: the save question for a changed session, then the open dialog.
    void btOpenClick();
    // Files dropped on the window: one is opened (after the save question), more are refused.
    void DropFiles(const QStringList& fileNames);

    void CentreOnScreen();
    void LoadMainPlacement();
    void SaveMainPlacement();

    // The Settings button: the settings dialog, the take-over of what changed and its follow-ups.
    void btSettingsClick();
    class TSettingsFollowUps;

    // The About button: the about window, its links opened by the desktop's URL handler.
    void btAboutClick();
    // The Docs button: the user guide that ships with the program, opened by the desktop's URL handler.
    void btDocsClick();
    // The Offsets buttons of the altimeter, variometer and GPS pages: the offsets window for the marks of
    // the selected flight's build; deleted marks leave the flight, whose tables are built again.
    void btOffsetsClick();
    // After altitude-zero marks were set in or removed from the selected session's records: its tables
    // are built again, and it counts as changed.
    void RefreshChangedRecords();

    // The Export button: the export of the selected session or of all of them, as the boxes say.
    void btExportClick();
    // The Graph Data button: the mixed graph with "Mix Data" checked, else the active page's graph.
    void btGraphDataClick();

    void FillSessionsList();
    void ClearSessionsList();
    void ReloadSessionsList();
    void ClearAltZeros();
    const TTelemetrySession* SelectedSession() const;

    void ShowStatusImage(int index);

    TSettingsStore& FStore;
    IMessageService& FMessages;
    IFileDialogService& FFileDialogs;
    IFileTypeRegistrar& FFileTypes;
    std::unique_ptr<IClipboardService> FOwnClipboard;  // when the services give none
    IClipboardService* FClipboard;
    std::unique_ptr<IGraphWindowFactory> FOwnGraphWindows;  // when the services give none
    std::unique_ptr<IUrlService> FOwnUrls;  // when the services give none
    IUrlService* FUrls;
    QString FProgramFolder;
    TParseEntry FParse;
    std::unique_ptr<TfmSplash>* FSplash;  // while the window is made

    TAppSettings FSettings;
    TModelSettings FModelSettings;  // the selected session's model
    TSessionList FSessions;
    std::unique_ptr<TChangedLogWatch> FChangedLog;  // tells when the open log changes under the window
    QString FFullFileName;
    bool FOpeningFile = false;
    int FStatusImageIndex = 0;
    int FPlacedState = 0;

    std::unique_ptr<TProgressStrip> FProgress;
    std::unique_ptr<TSessionExport> FExport;
    std::unique_ptr<TGraphCommands> FGraphs;

    std::unique_ptr<TSensorTables> FTables;
    std::unique_ptr<TTableBuilders> FBuilders;
    std::unique_ptr<TFieldSettings> FFieldSettings;
    TSensorPages* FPages = nullptr;
    TPageCommands* FPageCommands = nullptr;
    TClockFormat FClockFormat;

    // Made after the parts they use, so they go first.
    std::unique_ptr<TDataControlsBinding> FDataControls;
    std::unique_ptr<TSessionCommands> FCommands;
    std::unique_ptr<TSessionBuild> FBuild;

    QPushButton* btOpen;
    QPushButton* btSettings;
    QPushButton* btAbout;
    QPushButton* btDocs;
    QLabel* laFile;
    QLabel* laFileName;
    QCheckBox* cbCombine;
    QCheckBox* cbExportAll;
    QPushButton* btGraphData;
    QPushButton* btExport;
    QLabel* Image;
    TSessionsView* lvSessions;
    QTabWidget* PageControl;
};
