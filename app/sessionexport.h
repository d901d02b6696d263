// The main window's exports: the save dialog, the format chosen by the file's extension, and the
// writing with its progress on the window's progress display. Today every export writes ".tlm" files
// of sessions (the selected one, or all of them); the CSV, KML and mixed CSV exports of the tables
// join here, each as one more format of ExportData.
#pragma once

#include "app/services.h"
#include "core/session.h"
#include "tables/progress.h"

#include <QString>

class TSessionExport {
public:
    TSessionExport(IFileDialogService& fileDialogs, IMessageService& messages, IProgressDisplay& progress);

    // What is to be exported: the session of `row` (-1 when no row is selected), or every session of
    // the list with `all`.
    struct TWhat {
        int Row = -1;
        bool All = false;
    };
    // Asks for the file (the dialog starting in `folder`) and writes it. Nothing without sessions; the
    // messages "Unsupported file format." for another extension and "Select session" for a missing
    // row. Answers whether a file was written.
    bool ExportData(const TSessionList& sessions, const TWhat& what, const QString& folder);

private:
    bool ExportTlm(const QString& fileName, const TSessionList& sessions, const TWhat& what);

    IFileDialogService& FFileDialogs;
    IMessageService& FMessages;
    IProgressDisplay& FProgress;
};
