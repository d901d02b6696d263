/*
 * Builds the three texts about a log that changed while open, and runs TChangedLogWatch, which
 * checks the sessions' logs each time the event loop is about to block. The watch gathers the log
 * byte objects once per Reset and tests each for Changed. It queues at most one warning until
 * Reset, and Told suppresses that warning.
 */
#include "app/changedlog.h"

#include "app/services.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

QString ChangedText(const TLogBytes& bytes)
{
    // Only the file's name part is shown, decoded from the stored bytes with QFile::decodeName.
    const QString name = QFileInfo(QFile::decodeName(bytes.FileName().c_str())).fileName();
    return QStringLiteral("The file \"%1\" changed or became unreadable while it was open: the parts that can "
                          "no longer be read as they were now read as zeros or as what was written over them.")
        .arg(name);
}

}  // namespace

QString ChangedLogWarningText(const TLogBytes& bytes)
{
    return ChangedText(bytes) +
           QStringLiteral(" Flights may show missing rows, zero values or values that are not theirs. Close the "
                          "file and open it again from a readable copy.");
}

QString ChangedLogLogExportText(const TLogBytes& bytes)
{
    return ChangedText(bytes) +
           QStringLiteral(" No log was written, so that no other bytes are saved in place of its records. "
                          "Close the file, open it again from a readable copy and export again.");
}

QString ChangedLogTableExportText(const TLogBytes& bytes)
{
    return ChangedText(bytes) +
           QStringLiteral(" The export may miss rows or show zero values or values that are not theirs. Close "
                          "the file and open it again from a readable copy to export it whole.");
}

TChangedLogWatch::TChangedLogWatch(const TSessionList& sessions, IMessageService& messages, QObject* parent)
    : QObject(parent), FSessions(sessions), FMessages(messages)
{
    // The loop is about to wait: whatever the user's last input started has run to its end.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TChangedLogWatch::StepEnded);
}

void TChangedLogWatch::StepEnded()
{
    // Nothing to do once the user was told, or when no file is open.
    if (FTold || FSessions.empty())
        return;
    // Inside a dialog or menu of the step the step has not ended yet.
    if (thread()->loopLevel() > 1 || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    if (FLogs.empty()) {
        // Each log is compared only with the last one added, so adjacent sessions sharing a log
        // add it once.
        for (const auto& session : FSessions)
            if (session->LogBytes() && (FLogs.empty() || FLogs.back().get() != session->LogBytes().get()))
                FLogs.push_back(session->LogBytes());
        // The null entry keeps FLogs non-empty, so gathering is not repeated on every wait. The
        // check loop skips null entries.
        if (FLogs.empty())
            FLogs.emplace_back();  // bytes the caller holds: nothing can change under them
    }
    const TLogBytes* changed = nullptr;
    for (const auto& log : FLogs)
        if (log && log->Changed()) {
            changed = log.get();
            break;
        }
    if (!changed)
        return;
    // Set before queuing, so waits that come before the message appears queue no second one.
    FTold = true;
    // Shown from the loop, not from inside its wait.
    QMetaObject::invokeMethod(
        this, [this, text = ChangedLogWarningText(*changed)] { FMessages.Warning(text); }, Qt::QueuedConnection);
}
