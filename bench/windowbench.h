// What the benchmarks that run the main window share: services that answer nothing and never block, the
// window's sessions list, and the window over a log.
#pragma once

#include "app/mainwindow.h"
#include "app/sensorpages.h"
#include "app/services.h"
#include "benchutil.h"
#include "loggen.h"
#include "app/sessionsview.h"
#include "core/session.h"
#include "platform/memorysettingsstore.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

// Errors and information go to the error output; questions are answered No.
class TSilentMessages final : public IMessageService {
public:
    void Error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void Warning(const QString&) override {}
    void Information(const QString& text) override { std::fprintf(stderr, "information: %s\n", qPrintable(text)); }
    bool Question(const QString&) override { return false; }
};

class TNoDialogs final : public IFileDialogService {
public:
    std::optional<QString> GetOpenFileName(const TOpenDialogOptions&) override { return std::nullopt; }
    std::optional<QString> GetSaveFileName(const TOpenDialogOptions&) override { return std::nullopt; }
};

class TNoRegistration final : public IFileTypeRegistrar {
public:
    void Register(bool) override {}
};

// The window's sessions list, where a session is selected as a click does.
inline TSessionsView& SessionsList(const QWidget& window)
{
    return *window.findChild<TSessionsView*>(QStringLiteral("lvSessions"));
}

// The session with the most records.
inline int LargestSession(const TSessionList& sessions)
{
    int best = 0;
    for (size_t i = 0; i < sessions.size(); ++i)
        if (sessions[i]->Count() > sessions[static_cast<size_t>(best)]->Count())
            best = static_cast<int>(i);
    return best;
}

// The page whose list has the most rows.
inline int FullestPage(const TSensorPages& pages)
{
    int best = 0;
    for (int i = 0; i < pages.Count(); ++i)
        if (pages.Page(i).Model->RowCount() > pages.Page(best).Model->RowCount())
            best = i;
    return best;
}

// Shows the window at 1200 x 800 and opens the log in it without the parser question.
inline void ShowAndOpen(TfmMain& main, const std::string& path)
{
    main.resize(1200, 800);
    main.show();
    QCoreApplication::processEvents();
    main.Settings().DoNotAsk = true;
    main.OpenFile(QString::fromStdString(path));
}

// As ShowAndOpen, with post-processing "None"; answers the row of its session with the most records (not
// selected yet).
inline int OpenForBench(TfmMain& main, const std::string& path)
{
    main.Settings().PostProcessing = ppNone;
    ShowAndOpen(main, path);
    return LargestSession(main.Sessions());
}

// The main window with silent services (dialogs of the given kind) and settings in memory, shown, with a log
// read (without the parser question).
template <class TDialogs = TNoDialogs>
struct TBenchWindowWith {
    TMemorySettingsStore Store;
    TSilentMessages Messages;
    TDialogs Dialogs;
    TNoRegistration Registrar;
    TfmMain Main{TMainServices{Store, Messages, Dialogs, Registrar}, {}};

    explicit TBenchWindowWith(const std::string& path)
    {
        TStopwatch sw;
        ShowAndOpen(Main, path);
        std::printf("%s: %zu sessions, loaded in %.2f s\n", path.c_str(), Main.Sessions().size(), sw.Seconds());
    }
    int LargestSession() const { return ::LargestSession(Main.Sessions()); }
    int FullestPage() { return ::FullestPage(Main.Pages()); }
};
using TBenchWindow = TBenchWindowWith<>;

// A generated log in the temporary folder, made when it is missing or smaller than asked.
inline std::string GeneratedLog(const char* name, const TLogGenOptions& options)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    if (!std::filesystem::exists(path) || std::filesystem::file_size(path) < options.TargetBytes) {
        std::printf("generating %s\n", path.c_str());
        WriteGeneratedLog(path, options);
    }
    return path;
}

// One flight of a little over a million samples at 100 a second: pages of a million rows.
inline std::string MillionRowsLog()
{
    TLogGenOptions o;
    o.TargetBytes = 1;
    o.FlightSeconds = 12500;
    o.Hz = 100;
    o.Seed = 5;
    return GeneratedLog("quorlin-bench-1m-rows-12500s.tlm", o);
}

// Points the settings and data folders at a new temporary folder, so a run never touches the user's own;
// answers the folder, for the caller to remove.
inline std::string UseTemporaryUserFolders(const char* prefix)
{
    std::string folder = std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("mkdtemp failed");
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    return folder;
}
