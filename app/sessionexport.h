// The main window's exports: the save dialog with the file types of where the export was started, and
// the routing by the chosen name and the "Mix Data" and "Export all sessions" boxes: a ".tlm" name goes
// to the log writer; otherwise the mixed CSV, or the active page's table as CSV (a ".csv" name) or KML
// (a ".kml" name, GPS page only), for the selected session or for every session into one CSV file. A
// name of a type the export does not offer is refused with a message, and nothing is written.
//
// Every file is written beside its target and put in its place only when complete (exportfile.h): a
// failure leaves an older file as it was, leaves nothing behind and says what went wrong.
#pragma once

#include "app/appsettings.h"
#include "app/graphselect.h"
#include "app/services.h"
#include "core/session.h"
#include "tables/exportfile.h"
#include "tables/progress.h"
#include "tables/table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TSensorPages;
class TSessionsView;

// "," unless the user's locale writes numbers with a decimal comma (then ";").
char LocaleListSeparator();

class TSessionExport {
public:
    // What the table exports read and drive in the window.
    struct TWindow {
        TSensorPages& Pages;
        TSessionsView& List;
        TTable& Temp;  // the scratch table
        const TAppSettings& Settings;
        std::function<void(int)> AskSaveSession;  // the save question for a row (before "Export all")
        // The field selection of the mixed CSV for the model: the dialog with the marks stored for it.
        std::function<TMixedFieldChoice(const std::string& modelName)> ChooseMixedFields;
        // The user was told that the open log changed under the window (it need not be told again).
        std::function<void()> ChangedLogTold;
    };
    TSessionExport(IFileDialogService& fileDialogs, IMessageService& messages, IProgressDisplay& progress,
                   const TWindow& window);
    ~TSessionExport();

    // Where the export was started and what the boxes say.
    struct TWhat {
        int Row = -1;            // the session row (-1 when none is selected)
        bool ItemGiven = false;  // started for a row (menu, save question): a ".tlm" of it
        bool All = false;        // "Export all sessions"
        bool Mix = false;        // "Mix Data"
    };
    enum class TResult { Nothing, Log, Table };
    // Asks for the file (the dialog starting in `folder`) and writes it. Nothing without sessions.
    // Answers what was written: a ".tlm" log, a CSV or KML file, or nothing.
    TResult ExportData(const TSessionList& sessions, const TWhat& what, const QString& folder);
    // The log the window has open (empty: none) and how many sessions it holds. A ".tlm" of one session
    // is not written over it while it holds others: the dialog asks for another name.
    void SetOpenLog(const QString& fileName, int sessions);

private:
    // ExportData without the box for memory running out.
    TResult ExportChosen(const TSessionList& sessions, const TWhat& what, const QString& folder);
    bool ExportTlm(const QString& fileName, const TSessionList& sessions, const TWhat& what);
    // One page's table through the scratch table to the file: CSV or KML.
    void ExportTable(TTable& table, bool csv, const TSessionList& sessions, ITextSink& out);
    bool ExportAllSessions(const QString& fileName, const TSessionList& sessions);
    bool ExportMixedData(const QString& fileName, const TSessionList& sessions);
    // Runs a write of fileName; its failure, memory running out included, becomes an error box. Answers
    // whether it succeeded.
    template <class F>
    bool Reported(const QString& fileName, F&& write);

    // The save question for the shown session, before an export of every session: those hold the
    // sessions as read, not the shown one's change.
    void OfferChangedSession(const TSessionList& sessions);
    // Why fileName may not take a ".tlm" of one session: it is the open log, which holds others.
    std::optional<QString> OpenLogRefusal(const QString& fileName) const;
    // Why fileName may not take the save asked for by OfferChangedSession: it is the file of the export
    // that asked, under any name.
    std::optional<QString> PendingTargetRefusal(const QString& fileName) const;

    IFileDialogService& FFileDialogs;
    IMessageService& FMessages;
    IProgressDisplay& FProgress;
    TWindow FWindow;
    QString FOpenLog;
    int FOpenLogSessions = 0;
    QString FFileName;       // the file the running export writes, once chosen
    QString FPendingTarget;  // the file of an export of every session while its save question is up
};
