#include "app/sessionexport.h"

#include "core/writer.h"

#include <QFile>

namespace {

// The writer's progress on the window's progress display.
class TWriteProgress final : public IWriteProgress {
public:
    explicit TWriteProgress(IProgressDisplay& display) : FDisplay(display) {}
    void Step(uint64_t position, uint64_t) override { FDisplay.StepProgress(static_cast<int32_t>(position)); }

private:
    IProgressDisplay& FDisplay;
};

int32_t LastIndex(size_t count)
{
    return count == 0 ? 0 : static_cast<int32_t>(count - 1);
}

}  // namespace

TSessionExport::TSessionExport(IFileDialogService& fileDialogs, IMessageService& messages, IProgressDisplay& progress)
    : FFileDialogs(fileDialogs), FMessages(messages), FProgress(progress)
{
}

bool TSessionExport::ExportData(const TSessionList& sessions, const TWhat& what, const QString& folder)
{
    if (sessions.empty())
        return false;  // nothing to write
    // Only the log writer is there so far: every export offers ".tlm" files.
    TOpenDialogOptions options;
    options.Title = QStringLiteral("Export session");
    options.Filter = QStringLiteral("Telemetry File (*.tlm)");
    options.DefaultSuffix = QStringLiteral("tlm");
    options.Directory = folder;
    const std::optional<QString> fileName = FFileDialogs.GetSaveFileName(options);
    if (!fileName)
        return false;
    if (!fileName->endsWith(QStringLiteral(".tlm"), Qt::CaseInsensitive)) {
        FMessages.Error(QStringLiteral("Unsupported file format."));
        return false;
    }
    return ExportTlm(*fileName, sessions, what);
}

bool TSessionExport::ExportTlm(const QString& fileName, const TSessionList& sessions, const TWhat& what)
{
    const std::string name = QFile::encodeName(fileName).toStdString();
    TWriteProgress progress(FProgress);
    TWriteResult result;
    if (what.All) {
        FProgress.ShowProgress(ExportTlmCaption, LastIndex(sessions.size()));
        TProgressHider hider(FProgress);
        result = ExportAllSessionsToTlm(name, sessions, &progress);
    } else {
        if (what.Row < 0 || what.Row >= static_cast<int>(sessions.size())) {
            FMessages.Warning(QStringLiteral("Select session"));
            return false;
        }
        const TTelemetrySession& session = *sessions[static_cast<size_t>(what.Row)];
        FProgress.ShowProgress(ExportTlmCaption, LastIndex(session.Count()));
        TProgressHider hider(FProgress);
        result = ExportSessionToTlm(name, session, &progress);
    }
    if (!result.Ok) {
        FMessages.Error(QString::fromStdString(result.Error));
        return false;
    }
    return true;
}
