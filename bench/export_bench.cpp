// Times the table exports in the real main window: the CSV of a page of a million rows (the writer alone
// and the whole export with the scratch copy, in MB/s of file written), the mixed CSV of that page's
// visible fields (the mixed table and the writer), and "Export all sessions" of the fullest page of the
// 200 MB benchmark log into one CSV. Medians of several runs.
//
//   export_bench                        a generated log whose one flight fills pages of over a million
//                                       rows, and the generated 200 MB benchmark log
//   export_bench rows.tlm [big.tlm]     those files instead
//
// The files go to /dev/shm when it exists (else the temporary folder), so the disk is not measured.
// Runs on the platform Qt picks (offscreen when QT_QPA_PLATFORM is not set). Settings stay in memory.
#include "benchutil.h"
#include "windowbench.h"
#include "loggen.h"

#include "app/mainwindow.h"
#include "app/sensorpages.h"
#include "app/sessionexport.h"
#include "platform/memorysettingsstore.h"
#include "tables/csvexport.h"
#include "tables/exportfile.h"
#include "tables/scratchtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The save dialog answers one file name.
class TSaveTo final : public IFileDialogService {
public:
    std::optional<QString> GetOpenFileName(const TOpenDialogOptions&) override { return std::nullopt; }
    std::optional<QString> GetSaveFileName(const TOpenDialogOptions&) override { return Name; }
    QString Name;
};

class TQuietProgress final : public IProgressDisplay {
public:
    void ShowProgress(const std::string&, int32_t) override {}
    void StepProgress(int32_t) override {}
    void HideProgress() override {}
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string OutputFolder()
{
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
}

struct TWindow : TBenchWindowWith<TSaveTo> {
    using TBenchWindowWith::TBenchWindowWith;
    // The Export button, writing `file`; answers the seconds it took.
    double Export(const std::string& file)
    {
        Dialogs.Name = QString::fromStdString(file);
        TStopwatch sw;
        Main.findChild<QPushButton*>(QStringLiteral("btExport"))->click();
        return sw.Seconds();
    }
};

double FileMb(const std::string& file)
{
    return static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}

void MillionRowPage(const std::string& log)
{
    TWindow w(log);
    SessionsList(w.Main).SelectSession(w.LargestSession());
    const int page = w.FullestPage();
    w.Main.Pages().SetActivePage(page);
    TTable& table = *w.Main.Pages().Page(page).Table;
    std::printf("page %s: %u rows, %d fields\n", qPrintable(w.Main.Pages().TabCaption(page)), table.RecordCount(),
                table.FieldCount());
    const std::string file = OutputFolder() + "/quorlin-export-bench-page.csv";

    // The writer alone, on a scratch copy made once.
    TSensorTables tables;
    TQuietProgress quiet;
    PrepareTempTable(tables.Temp(), table);
    CopyToTempTable(tables.Temp(), table, quiet);
    std::vector<double> writer;
    for (int run = 0; run < 5; ++run) {
        TStopwatch sw;
        TExportFile out(file);
        WriteTableCsv(tables.Temp(), ',', quiet, out);
        out.Commit();
        writer.push_back(sw.Seconds());
    }
    const double mb = FileMb(file);
    std::printf("  CSV writer alone: %.1f MB in %.0f ms (median of 5): %.0f MB/s\n", mb, Median(writer) * 1000,
                mb / Median(writer));

    // The mixed CSV of the same page with every visible field chosen: the mixed table built, then written.
    for (int f = 0; f < table.FieldCount(); ++f)
        table.Fields(f).Tag = f > 0 && table.Fields(f).Visible ? 1 : 0;
    TTable* chosen[] = {&table};
    const THintSuffix suffix = [](const TTable&) { return std::string(" (Page)"); };
    std::vector<double> mixedBuild, mixedWriter;
    for (int run = 0; run < 5; ++run) {
        TStopwatch build;
        const TMixedTable mixed = BuildMixedTable(chosen, suffix, quiet);
        mixedBuild.push_back(build.Seconds());
        TStopwatch sw;
        TExportFile out(file);
        WriteMixedCsv(mixed, suffix, ',', quiet, out);
        out.Commit();
        mixedWriter.push_back(sw.Seconds());
    }
    for (int f = 0; f < table.FieldCount(); ++f)
        table.Fields(f).Tag = 0;
    std::printf("  mixed CSV: table built in %.0f ms, %.1f MB written in %.0f ms (medians of 5): %.0f MB/s\n",
                Median(mixedBuild) * 1000, FileMb(file), Median(mixedWriter) * 1000,
                FileMb(file) / Median(mixedWriter));

    // The whole export from the Export button: scratch copy, CSV, file in place.
    std::vector<double> whole;
    for (int run = 0; run < 5; ++run)
        whole.push_back(w.Export(file));
    std::printf("  Export button, CSV of the page: %.0f ms (median of 5): %.0f MB/s\n", Median(whole) * 1000,
                FileMb(file) / Median(whole));
    std::filesystem::remove(file);
}

void AllSessions(const std::string& log)
{
    TWindow w(log);
    SessionsList(w.Main).SelectSession(w.LargestSession());
    const int page = w.FullestPage();
    w.Main.Pages().SetActivePage(page);
    w.Main.findChild<QCheckBox*>(QStringLiteral("cbExportAll"))->click();
    const std::string file = OutputFolder() + "/quorlin-export-bench-all.csv";
    std::vector<double> runs;
    for (int run = 0; run < 3; ++run)
        runs.push_back(w.Export(file));
    std::printf("  Export all sessions, page %s: %.1f MB in %.2f s (median of 3): %.0f MB/s\n",
                qPrintable(w.Main.Pages().TabCaption(page)), FileMb(file), Median(runs), FileMb(file) / Median(runs));
    std::filesystem::remove(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        const std::string rows = argc > 1 ? argv[1] : MillionRowsLog();
        const std::string big = argc > 2 ? argv[2] : GeneratedLog("quorlin-bench-200mb.tlm", TLogGenOptions{});
        const std::string folder = UseTemporaryUserFolders("quorlin-export-bench");
        int qargc = 1;
        char name[] = "export_bench";
        char* qargv[] = {name, nullptr};
        QApplication app(qargc, qargv);
        MillionRowPage(rows);
        AllSessions(big);
        std::filesystem::remove_all(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
