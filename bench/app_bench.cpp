// Times the program: from the process's start to the main window painted (the splash wait left out),
// and loading a log through the loading window against the bare parser.
//
//   app_bench                  both, on the generated 200 MB benchmark log
//   app_bench path/to/x.tlm    both, loading that file
//
// Runs on the platform Qt picks (QT_QPA_PLATFORM; e.g. under xvfb-run for X11). The settings and the
// file-type registration go to a temporary folder.
#include "benchutil.h"
#include "windowbench.h"
#include "loggen.h"

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/progressdialog.h"
#include "core/parser.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* ChildSwitch = "--startup-child";

int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// The child: the program block without the splash wait; prints when main() began and when the main
// window was painted first, then closes the window.
class TFirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FDone && event->type() == QEvent::Paint) {
            FDone = true;
            std::printf("painted %lld\n", static_cast<long long>(MonotonicNs()));
            std::fflush(stdout);
            QTimer::singleShot(0, static_cast<QWidget*>(watched), &QWidget::close);
        }
        return false;
    }

private:
    bool FDone = false;
};

int StartupChild(int argc, char** argv)
{
    std::printf("main %lld\n", static_cast<long long>(MonotonicNs()));
    std::vector<char*> args = {argv[0]};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    TFirstPaint firstPaint;
    TProgramOptions options;
    options.SplashRounds = 0;
    options.Shown = [&firstPaint](TfmMain& w) { w.installEventFilter(&firstPaint); };
    return ProgramMain(n, args.data(), options);
}

struct TStartup {
    double Total = 0;     // process start to painted, ms
    double FromMain = 0;  // main() to painted, ms
};

bool RunChild(const std::vector<std::string>& extra, TStartup& result)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::vector<std::string> argStrings = {"/proc/self/exe", ChildSwitch};
    argStrings.insert(argStrings.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int64_t start = MonotonicNs();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    std::string out;
    char buf[256];
    ssize_t got;
    while ((got = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long mainNs = 0, paintNs = 0;
    const char* m = std::strstr(out.c_str(), "main ");
    const char* p = std::strstr(out.c_str(), "painted ");
    if (!m || !p || std::sscanf(m, "main %lld", &mainNs) != 1 || std::sscanf(p, "painted %lld", &paintNs) != 1)
        return false;
    result.Total = (paintNs - start) / 1e6;
    result.FromMain = (paintNs - mainNs) / 1e6;
    return true;
}

void ReportStartup(const char* what, const std::vector<std::string>& extra, int runs)
{
    std::vector<TStartup> all;
    for (int i = 0; i < runs; ++i) {
        TStartup s;
        if (!RunChild(extra, s)) {
            std::fprintf(stderr, "start-up run failed\n");
            return;
        }
        all.push_back(s);
    }
    std::sort(all.begin(), all.end(), [](const TStartup& a, const TStartup& b) { return a.Total < b.Total; });
    const TStartup& median = all[all.size() / 2];
    std::printf("start to main window painted%s: median %.0f ms (min %.0f, max %.0f; main() to painted %.0f ms)\n",
                what, median.Total, all.front().Total, all.back().Total, median.FromMain);
}

void ReportLoad(const std::string& path, int runs)
{
    int argc = 1;
    char name[] = "app_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TSilentMessages messages;
    double bare = 1e9, window = 1e9;
    std::size_t sessionsCount = 0;
    for (int run = 0; run < runs; ++run) {
        {
            TSessionList sessions;
            TStopwatch sw;
            TParseResult r = ParseLogFile(path, &sessions, {}, nullptr);
            bare = std::min(bare, sw.Seconds());
            if (!r.Ok)
                std::fprintf(stderr, "%s\n", r.Error.c_str());
            sessionsCount = sessions.size();
        }
        {
            TSessionList sessions;
            TStopwatch sw;
            bool ok = TfmProgressDialog::ParseFile(QString::fromStdString(path), &sessions, true, true, messages);
            window = std::min(window, sw.Seconds());
            if (!ok || sessions.size() != sessionsCount)
                std::fprintf(stderr, "the window's load differs\n");
        }
    }
    // The loading window starts reading 100 ms after it is shown, so that the window can paint before the read begins.
    const double reading = window - 0.1;
    std::printf("file: %s (%llu bytes, %zu sessions)\n", path.c_str(),
                static_cast<unsigned long long>(std::filesystem::file_size(path)), sessionsCount);
    std::printf("bare parse: %.3f s\n", bare);
    std::printf("through the loading window: %.3f s (%.2fx); without its 100 ms start delay %.3f s (%.2fx)\n", window,
                window / bare, reading, reading / bare);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildSwitch) == 0)
        return StartupChild(argc, argv);
    try {
        std::string path;
        if (argc > 1) {
            path = argv[1];
        } else {
            path = (std::filesystem::temp_directory_path() / "quorlin-bench-200mb.tlm").string();
            TLogGenOptions opt;
            if (!std::filesystem::exists(path) || std::filesystem::file_size(path) < opt.TargetBytes) {
                std::printf("generating %s\n", path.c_str());
                WriteGeneratedLog(path, opt);
            }
        }
        char folder[] = "/tmp/quorlin-app-bench-XXXXXX";
        if (!mkdtemp(folder))
            throw std::runtime_error("mkdtemp failed");
        const std::string home = folder;
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        // Every later start finds its settings and registration files in place, as they are after the first.
        ReportStartup("", {}, 1);
        ReportStartup("", {}, 7);
        ReportLoad(path, 3);
        std::filesystem::remove_all(home);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
