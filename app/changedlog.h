// A log that changed under the open window: another program cut it short or wrote over it, or its medium
// went away and what could no longer be read now reads as zeros (core/logbytes.h). The user is told once,
// when the step in which it was found has ended, and the exports say it again before they write.
#pragma once

#include "core/session.h"

#include <QObject>
#include <QString>

#include <vector>

class IMessageService;

// The warning after a step: names the file and says what the user may do.
QString ChangedLogWarningText(const TLogBytes& bytes);
// Why a ".tlm" export wrote nothing.
QString ChangedLogLogExportText(const TLogBytes& bytes);
// What a CSV or KML export says before it writes.
QString ChangedLogTableExportText(const TLogBytes& bytes);

// Watches the open file's sessions: when the event loop has nothing left to do (the user's step has
// ended, no dialog or menu of it is open) and their log changed, the warning is shown, once per file.
class TChangedLogWatch final : public QObject {
public:
    TChangedLogWatch(const TSessionList& sessions, IMessageService& messages, QObject* parent);
    // Another file is open, or none: a change of it is told anew.
    void Reset()
    {
        FTold = false;
        FLogs.clear();
    }
    // The user was told of the change otherwise (by an export): the warning is not shown for this file.
    void Told() { FTold = true; }

private:
    void StepEnded();

    const TSessionList& FSessions;
    IMessageService& FMessages;
    bool FTold = false;
    // The logs the sessions read from, gathered once: the loop waits often, and a log of a million flights
    // is not walked each time.
    std::vector<TLogBytesRef> FLogs;
};
