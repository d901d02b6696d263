// Times building every table for the sessions of a log, per post-processing mode.
//
//   build_bench                        the generated 200 MB benchmark log, every mode
//   build_bench path/to/x.tlm [mode]   that file; with a mode (None, Filter, Peak, Smooth) also the rows
//                                      of every non-empty table per session
#include "benchutil.h"
#include "loggen.h"

#include "core/parser.h"
#include "tables/tablebuilders.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

// Processor time of this thread in seconds: on a loaded machine it counts only the time the build ran.
double ThreadCpuSeconds()
{
    // This clock counts only this thread's processor time, unlike the wall-clock stopwatch used
    // beside it.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Discards every progress call, so that no display time is mixed into the measured build.
class TNoProgress final : public IProgressDisplay {
public:
    void ShowProgress(const std::string&, int32_t) override {}
    void StepProgress(int32_t) override {}
    void HideProgress() override {}
};

// Each table is cleared and closed before each session, so that every build starts from empty
// tables.
void ClearTables(TSensorTables& tables)
{
    for (auto& t : tables.All()) {
        t->Clear();
        t->Close();
    }
}

int Run(const std::string& path, int onlyMode, bool listRows)
{
    TSessionList sessions;
    TParseResult r = ParseLogFile(path, &sessions, TParseOptions{}, nullptr);
    if (!r.Ok) {
        std::fprintf(stderr, "%s\n", r.Error.c_str());
        return 1;
    }
    std::size_t records = 0, typical = 0;
    for (auto& s : sessions) {
        records += s->Count();
    }
    std::printf("file: %s\nsessions: %zu\nrecords: %zu\n", path.c_str(), sessions.size(), records);
    TSensorTables tables;
    TNoProgress progress;
    TTableBuilders builders(tables, progress);
    // Every post-processing mode is timed in turn; with onlyMode set, the other modes are skipped.
    for (int mode = ppNone; mode <= ppSmooth; ++mode) {
        if (onlyMode >= 0 && mode != onlyMode)
            continue;
        // The mode is read from the shared context, so it takes effect at the next
        // FillSessionTables call.
        builders.Context().Settings.PostProcessing = static_cast<TPostprocessing>(mode);
        double total = 0, worstSession = 0, cpu = 0;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            // Only the fill itself is timed; clearing the tables happens before the stopwatch
            // starts.
            ClearTables(tables);
            TStopwatch sw;
            const double cpuStart = ThreadCpuSeconds();
            builders.FillSessionTables(*sessions[i]);
            cpu += ThreadCpuSeconds() - cpuStart;
            double s = sw.Seconds();
            total += s;
            worstSession = std::max(worstSession, s);
            if (listRows) {
                std::printf("session %zu (%s, %s):", i + 1, sessions[i]->ModelName().c_str(),
                            sessions[i]->DurationStr().c_str());
                for (auto& t : tables.All())
                    if (t->RecordCount())
                        std::printf(" %s=%u", t->Name().c_str(), t->RecordCount());
                std::printf("\n");
            }
        }
        std::printf("mode %s: %.3f s, %.0f records per second, slowest session %.1f ms, "
                    "processor %.3f s, %.0f records per processor second\n",
                    PostprocessingName(static_cast<TPostprocessing>(mode)), total, records / total,
                    worstSession * 1000, cpu, records / cpu);
    }
    // A typical 10-minute flight has about 60,000 records: take the session closest to that.
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        // The difference is taken in this order because the count is unsigned. For example, 45,000
        // gives 15,000 and 70,000 gives 10,000, so the 70,000-record session counts as closer.
        auto distance = [](std::size_t n) { return n > 60000 ? n - 60000 : 60000 - n; };
        // typical is 1-based, so 0 means no session has been picked yet; on a tie the earlier
        // session is kept.
        if (!typical || distance(sessions[i]->Count()) < distance(sessions[typical - 1]->Count()))
            typical = i + 1;
    }
    // The rebuild timing runs only when every mode was timed and at least one session exists.
    if (typical && onlyMode < 0) {
        const TTelemetrySession& s = *sessions[typical - 1];
        builders.Context().Settings.PostProcessing = ppFilter;
        double best = 1e9;
        // The best of five runs is reported, which leaves out one-off delays.
        for (int run = 0; run < 5; ++run) {
            ClearTables(tables);
            TStopwatch sw;
            builders.FillSessionTables(s);
            best = std::min(best, sw.Seconds());
        }
        std::printf("rebuild of a %zu-record session (Simple filter): %.1f ms\n", s.Count(), best * 1000);
    }
    return 0;
}

int ModeOf(const char* name)
{
    const char* names[] = {"none", "filter", "peak", "smooth"};
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(name, names[i]) == 0)
            return i;
    // Returning -2 marks an unknown name, kept apart from -1, which means every mode.
    return -2;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc > 1) {
            // A mode argument also turns on the per-session row listing.
            int mode = argc > 2 ? ModeOf(argv[2]) : -1;
            if (mode == -2) {
                std::fprintf(stderr, "mode: None, Filter, Peak or Smooth\n");
                return 2;
            }
            return Run(argv[1], mode, argc > 2);
        }
        auto path = (std::filesystem::temp_directory_path() / "quorlin-bench-200mb.tlm").string();
        TLogGenOptions opt;
        // The log is written again only when it is missing or smaller than the target size, so
        // later runs reuse it.
        if (!std::filesystem::exists(path) || std::filesystem::file_size(path) < opt.TargetBytes)
            WriteGeneratedLog(path, opt);
        return Run(path, -1, false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
