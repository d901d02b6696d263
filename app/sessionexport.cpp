#include "app/sessionexport.h"

#include "app/changedlog.h"
#include "app/fieldselection.h"
#include "app/outofmemory.h"
#include "app/pagedefs.h"
#include "app/sensorpages.h"
#include "app/sessionslist.h"
#include "app/sessionsview.h"
#include "core/writer.h"
#include "tables/csvexport.h"
#include "tables/graphtable.h"
#include "tables/kmlexport.h"
#include "tables/scratchtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/stat.h>

namespace {

constexpr const char* PreparingCaption = "Preparing data...";

// The save dialog's file types.
const QString CsvType = QStringLiteral("Comma Separated File (*.csv)");
const QString TlmType = QStringLiteral("Telemetry File (*.tlm)");
const QString KmlType = QStringLiteral("Google Earth File (*.kml)");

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

// Strips the scratch table when the export's scope ends, however it ends.
class TTempDropper {
public:
    explicit TTempDropper(TTable& temp) : FTemp(temp) {}
    TTempDropper(const TTempDropper&) = delete;
    TTempDropper& operator=(const TTempDropper&) = delete;
    ~TTempDropper() { DropTempTable(FTemp); }

private:
    TTable& FTemp;
};

std::string FileNameOf(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

// "\".csv\"", "\".csv\" or \".tlm\"", "\".csv\", \".tlm\" or \".kml\"".
QString SuffixList(const QStringList& suffixes)
{
    QStringList quoted;
    for (const QString& s : suffixes)
        quoted << QStringLiteral("\".%1\"").arg(s);
    const QString last = quoted.isEmpty() ? QString() : quoted.takeLast();
    return quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The error that refuses fileName for an export that writes only names ending in one of `accepted`
// (extensions without the dot): which names it takes, and where a KML file is had.
QString RefusedExportNameText(const QString& fileName, const QStringList& accepted)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QString text = QStringLiteral("\"%1\" was not written: this export writes only a file whose name ends in %2.")
                       .arg(QFileInfo(fileName).fileName(), SuffixList(accepted));
    if (suffix == FilterSuffix(KmlType))
        text += QStringLiteral(" A \".kml\" file is written from the GPS page for the selected session, with "
                               "\"Export all sessions\" and \"Mix Data\" unticked.");
    return text;
}

// Whether two names lead to one file (the same device and inode): also through a hard link, a link to
// it or a folder reached by a link. False when either cannot be looked up, as for a file yet to be made.
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa{};
    struct stat sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Where a file of that name is, or would be made: the folder with its links resolved, and the name.
QString ResolvedPath(const QString& name)
{
    const QFileInfo info(name);
    const QString folder = info.absolutePath();
    const QString canonical = QDir(folder).canonicalPath();
    return QDir::cleanPath((canonical.isEmpty() ? folder : canonical) + QLatin1Char('/') + info.fileName());
}

// Whether a write to either name would write the other's file: the same device and inode where both
// exist, the same resolved path where neither does yet.
bool SameTarget(const QString& a, const QString& b)
{
    const bool aExists = QFileInfo::exists(a);
    if (aExists != QFileInfo::exists(b))
        return false;
    return aExists ? SameFile(a, b) : ResolvedPath(a) == ResolvedPath(b);
}

}  // namespace

char LocaleListSeparator()
{
    return CsvListSeparator(QLocale().decimalPoint().toStdString());
}

TSessionExport::TSessionExport(IFileDialogService& fileDialogs, IMessageService& messages,
                               IProgressDisplay& progress, const TWindow& window)
    : FFileDialogs(fileDialogs), FMessages(messages), FProgress(progress), FWindow(window)
{
}

TSessionExport::~TSessionExport() = default;

template <class F>
bool TSessionExport::Reported(const QString& fileName, F&& write)
{
    try {
        write();
        return true;
    } catch (const TExportError& e) {
        FMessages.Error(QString::fromStdString(e.what()));
    } catch (const TTableError& e) {
        FMessages.Error(QString::fromStdString(e.what()));
    } catch (const std::bad_alloc&) {
        // The file being written was dropped on the way out: the target is as it was.
        ReportOutOfMemory(FMessages,
                          [&] { return OutOfMemoryText(TMemoryCommand::Export, QFileInfo(fileName).fileName()); });
    }
    return false;
}

TSessionExport::TResult TSessionExport::ExportData(const TSessionList& sessions, const TWhat& what,
                                                   const QString& folder)
{
    FFileName.clear();
    try {
        return ExportChosen(sessions, what, folder);
    } catch (const std::bad_alloc&) {
        // The box names the file once it was chosen.
        ReportOutOfMemory(FMessages, [this] {
            return FFileName.isEmpty() ? OutOfMemoryText(TMemoryCommand::ExportData)
                                       : OutOfMemoryText(TMemoryCommand::Export, QFileInfo(FFileName).fileName());
        });
    }
    return TResult::Nothing;
}

TSessionExport::TResult TSessionExport::ExportChosen(const TSessionList& sessions, const TWhat& what,
                                                     const QString& folder)
{
    if (sessions.empty())
        return TResult::Nothing;  // nothing to write
    const bool gpsPage = FWindow.Pages.ActivePage() == GPSPage;
    TOpenDialogOptions options;
    options.Title = QStringLiteral("Export session");
    options.Directory = folder;
    // The file types offered and the one shown first, whose extension a name typed without one receives.
    QStringList types;
    QString shown;
    if (what.ItemGiven) {
        types = {TlmType};
        shown = TlmType;
    } else if (what.Mix) {
        types = {CsvType};
        shown = CsvType;
    } else if (what.All || !gpsPage) {
        types = {CsvType, TlmType};
        shown = CsvType;
    } else {
        types = {CsvType, TlmType, KmlType};
        shown = KmlType;
    }
    options.Filter = types.join(QStringLiteral(";;"));
    options.SelectedFilter = shown;
    options.DefaultSuffix = FilterSuffix(shown);
    // The names accepted are those of the types offered, and a log's, which goes to the log writer
    // whatever the boxes say. Any other name is refused before anything is written: a table file is
    // CSV unless the name asks for the KML that only the GPS page of one session gives.
    const QString tlm = FilterSuffix(TlmType);
    QStringList accepted;
    for (const QString& type : types)
        accepted << FilterSuffix(type);
    if (!accepted.contains(tlm))
        accepted << tlm;
    std::optional<QString> fileName;
    QString suffix;
    for (;;) {
        fileName = FFileDialogs.GetSaveFileName(options);
        if (!fileName)
            return TResult::Nothing;
        suffix = QFileInfo(*fileName).suffix().toLower();
        if (!accepted.contains(suffix)) {
            FMessages.Error(RefusedExportNameText(*fileName, accepted));
            return TResult::Nothing;
        }
        // One session written over the open log would take the log's other sessions with it, and a save
        // into the file that the export in progress is about to write would be replaced at once: the user
        // is told and asked for another name.
        std::optional<QString> refusal = PendingTargetRefusal(*fileName);
        if (!refusal && suffix == tlm && !what.All)
            refusal = OpenLogRefusal(*fileName);
        if (!refusal)
            break;
        FMessages.Error(*refusal);
    }
    FFileName = *fileName;
    if (suffix == tlm)
        return ExportTlm(*fileName, sessions, what) ? TResult::Log : TResult::Nothing;
    // A table file holds what the pages show: it is written, after the user was told what it may lack.
    if (const TLogBytes* changed = ChangedLogBytes(sessions)) {
        FMessages.Warning(ChangedLogTableExportText(*changed));
        FWindow.ChangedLogTold();
    }
    if (what.Mix)
        return ExportMixedData(*fileName, sessions) ? TResult::Table : TResult::Nothing;

    const int page = FWindow.Pages.ActivePage();
    if (page < 0 || !FWindow.Pages.Page(page).List || !FWindow.Pages.Page(page).Table)
        return TResult::Nothing;
    if (what.All)
        return ExportAllSessions(*fileName, sessions) ? TResult::Table : TResult::Nothing;
    const bool csv = suffix == FilterSuffix(CsvType);
    const bool written = Reported(*fileName, [&] {
        TExportFile file(FileNameOf(*fileName));
        ExportTable(*FWindow.Pages.Page(page).Table, csv, sessions, file);
        file.Commit();
    });
    return written ? TResult::Table : TResult::Nothing;
}

void TSessionExport::SetOpenLog(const QString& fileName, int sessions)
{
    FOpenLog = fileName;
    FOpenLogSessions = sessions;
}

std::optional<QString> TSessionExport::OpenLogRefusal(const QString& fileName) const
{
    if (FOpenLog.isEmpty() || FOpenLogSessions <= 1 || !SameFile(fileName, FOpenLog))
        return std::nullopt;
    const int others = FOpenLogSessions - 1;
    return QStringLiteral("\"%1\" is the open log and holds %2 flights; saving this flight there would remove the "
                          "other %3. Choose another name.")
        .arg(QFileInfo(fileName).fileName())
        .arg(FOpenLogSessions)
        .arg(others == 1 ? QStringLiteral("one") : QString::number(others));
}

std::optional<QString> TSessionExport::PendingTargetRefusal(const QString& fileName) const
{
    if (FPendingTarget.isEmpty() || !SameTarget(fileName, FPendingTarget))
        return std::nullopt;
    return QStringLiteral("\"%1\" is the file that the export of every flight is about to write; this flight saved "
                          "there would be overwritten by it at once and its changes lost. Choose another name.")
        .arg(QFileInfo(fileName).fileName());
}

void TSessionExport::OfferChangedSession(const TSessionList& sessions)
{
    // A Yes runs an export of its own, which may not take this one's file; this one's file is named
    // again afterwards.
    const QString fileName = FFileName;
    const QString pending = FPendingTarget;
    FPendingTarget = fileName;
    const auto restore = qScopeGuard([&] {
        FPendingTarget = pending;
        FFileName = fileName;
    });
    FWindow.AskSaveSession(SelectedSessionRow(FWindow.List, sessions));
}

void TSessionExport::ExportTable(TTable& table, bool csv, const TSessionList& sessions, ITextSink& out)
{
    TProgressHider hider(FProgress);  // also when showing it fails half way
    FProgress.ShowProgress(PreparingCaption, static_cast<int32_t>(table.RecordCount()) - 1);
    TTempDropper dropper(FWindow.Temp);
    PrepareTempTable(FWindow.Temp, table);
    CopyToTempTable(FWindow.Temp, table, FProgress);
    if (csv) {
        WriteTableCsv(FWindow.Temp, LocaleListSeparator(), FProgress, out);
        return;
    }
    const int row = SelectedSessionRow(FWindow.List, sessions);
    const QString model = row < 0 ? QString() : FWindow.List.SessionRowTexts(row).value(scModelName);
    WriteKml(FWindow.Temp, model.toStdString(), FWindow.Settings.LengthUnits == luImperial, FProgress, out);
}

bool TSessionExport::ExportAllSessions(const QString& fileName, const TSessionList& sessions)
{
    TSensorPages& pages = FWindow.Pages;
    const int page = pages.ActivePage();
    TTable& table = *pages.Page(page).Table;
    const int selected = SelectedSessionRow(FWindow.List, sessions);
    // The selections below leave every session, and none of them may ask again.
    OfferChangedSession(sessions);
    const char separator = LocaleListSeparator();
    const bool written = Reported(fileName, [&] {
        TExportFile file(FileNameOf(fileName));
        bool first = true;
        const int count = static_cast<int>(sessions.size());
        for (int row = 0; row < count; ++row) {
            FWindow.List.SelectSession(row);  // rebuilds the tables for that session
            if (SelectedSessionRow(FWindow.List, sessions) != row)
                throw std::bad_alloc();  // memory ran out in the build (which said so): the file stops here
            if (!pages.TabVisible(page))
                continue;  // its table received no rows
            if (!first) {
                const std::string blank = CsvBlockSeparatorLine(separator);
                file.Write(blank);
                file.Write(blank);
            }
            first = false;
            ExportTable(table, true, sessions, file);
        }
        file.Commit();
    });
    FWindow.List.SelectSession(selected);
    pages.SetActivePage(page);
    return written;
}

bool TSessionExport::ExportMixedData(const QString& fileName, const TSessionList& sessions)
{
    const int row = SelectedSessionRow(FWindow.List, sessions);
    if (row < 0) {
        FMessages.Warning(QStringLiteral("Select session"));
        return false;
    }
    const TMixedFieldChoice choice = FWindow.ChooseMixedFields(sessions[static_cast<size_t>(row)]->ModelName());
    if (!choice.Accepted)
        return false;
    if (choice.Chosen.Tables.empty()) {
        FMessages.Warning(QStringLiteral("No data was selected."));
        return false;
    }
    const bool written = Reported(fileName, [&] {
        TProgressHider hider(FProgress);
        FProgress.ShowProgress(PreparingCaption,
                               static_cast<int32_t>(std::min<uint64_t>(choice.Chosen.TotalRows, INT32_MAX)));
        const THintSuffix hintSuffix = [this](const TTable& t) { return GetTableHintSuffix(t, FWindow.Pages); };
        const TMixedTable mixed = BuildMixedTable(choice.Chosen.Tables, hintSuffix, FProgress);
        TExportFile file(FileNameOf(fileName));
        WriteMixedCsv(mixed, hintSuffix, LocaleListSeparator(), FProgress, file);
        file.Commit();
    });
    if (written)
        FMessages.Information(QStringLiteral("Export completed"));
    return written;
}

bool TSessionExport::ExportTlm(const QString& fileName, const TSessionList& sessions, const TWhat& what)
{
    // Zeros read in place of records would become records of the new log.
    if (const TLogBytes* changed = ChangedLogBytes(sessions)) {
        FMessages.Error(ChangedLogLogExportText(*changed));
        FWindow.ChangedLogTold();
        return false;
    }
    if (!what.All && (what.Row < 0 || what.Row >= static_cast<int>(sessions.size()))) {
        FMessages.Warning(QStringLiteral("Select session"));
        return false;
    }
    // Every session is written as read: a changed one is saved as edited first, or its change dropped.
    if (what.All)
        OfferChangedSession(sessions);
    const std::string name = FileNameOf(fileName);
    TWriteProgress progress(FProgress);
    TWriteResult result;
    const bool ran = Reported(fileName, [&] {
        if (what.All) {
            TProgressHider hider(FProgress);
            FProgress.ShowProgress(ExportTlmCaption, LastIndex(sessions.size()));
            result = ExportAllSessionsToTlm(name, sessions, &progress);
        } else {
            const TTelemetrySession& session = *sessions[static_cast<size_t>(what.Row)];
            TProgressHider hider(FProgress);
            FProgress.ShowProgress(ExportTlmCaption, LastIndex(session.Count()));
            result = ExportSessionToTlm(name, session, &progress);
        }
    });
    if (!ran)
        return false;
    if (!result.Ok) {
        const TLogBytes* changed = result.SourceChanged ? ChangedLogBytes(sessions) : nullptr;
        FMessages.Error(changed ? ChangedLogLogExportText(*changed) : QString::fromStdString(result.Error));
        if (changed)
            FWindow.ChangedLogTold();
        return false;
    }
    // Written over the open log (all sessions, or the only one): the file now holds what was written.
    if (!FOpenLog.isEmpty() && SameFile(fileName, FOpenLog))
        FOpenLogSessions = what.All ? static_cast<int>(sessions.size()) : 1;
    return true;
}
