// Times a parser on a generated 200 MB log, or reports figures for a given .tlm file.
//
//   parse_bench                 generate (once) and parse the benchmark log with the current parser
//   parse_bench path/to/x.tlm   parse that file
//   parse_bench --old [path]    the same with the legacy parser
#include "benchutil.h"
#include "loggen.h"

#include "core/parser.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

// Behaves like the loading window: a cheap call per record, a "repaint" at most 30 times a second.
class TThrottledProgress final : public IParseProgress {
public:
    void Start(uint64_t size, const std::string&) override { FMax = size; }
    bool UpdateProgress(uint64_t position) override
    {
        if (++FCalls % 4096 == 0) {
            auto now = std::chrono::steady_clock::now();
            if (now - FLast > std::chrono::milliseconds(33)) {
                FLast = now;
                ++FRepaints;
                FShown = position;
            }
        }
        return false;
    }
    uint64_t FCalls = 0, FRepaints = 0, FShown = 0, FMax = 0;
    std::chrono::steady_clock::time_point FLast{};
};

int Report(const std::string& path, int runs, bool useNewParser)
{
    TParseOptions options;
    options.UseNewParser = useNewParser;
    uint64_t fileSize = std::filesystem::file_size(path);
    double best = 1e9;
    std::size_t sessionsCount = 0, records = 0;
    uint64_t memory = 0;
    TThrottledProgress progress;
    for (int run = 0; run < runs; ++run) {
        TSessionList sessions;
        uint64_t base = CurrentRss();
        ResetPeakRss();
        TStopwatch sw;
        TParseResult r = ParseLogFile(path, &sessions, options, &progress);
        double s = sw.Seconds();
        if (!r.Ok) {
            std::fprintf(stderr, "%s\n", r.Error.c_str());
            return 1;
        }
        best = std::min(best, s);
        if (run == 0)  // later runs reuse memory the allocator kept
            memory = PeakRss() - base;
        // Counted after the peak: counting makes the records that short flights leave to be made until
        // their tables are built.
        sessionsCount = sessions.size();
        records = 0;
        for (auto& session : sessions)
            records += session->Count();
    }
    std::printf("parser: %s\n", useNewParser ? "current" : "legacy");
    std::printf("file: %s\n", path.c_str());
    std::printf("file bytes: %llu\n", static_cast<unsigned long long>(fileSize));
    std::printf("sessions: %zu\n", sessionsCount);
    std::printf("records: %zu\n", records);
    std::printf("parse seconds: %.3f\n", best);
    std::printf("records per second: %.0f\n", records / best);
    std::printf("MB per second: %.0f\n", fileSize / best / 1e6);
    std::printf("bytes per record: %.1f\n", records ? double(memory) / records : 0.0);
    // The loaded file's bytes stay mapped while its sessions live (page cache, counted in the peak).
    std::printf("bytes per record beyond the file's bytes: %.2f\n",
                records ? (double(memory) - double(fileSize)) / records : 0.0);
    std::printf("bytes per session beyond the file's bytes: %.1f\n",
                sessionsCount ? (double(memory) - double(fileSize)) / double(sessionsCount) : 0.0);
    std::printf("peak beyond the start: %.1f MB (3x the file + 100 MB: %.1f MB)\n", double(memory) / 1e6,
                (3.0 * double(fileSize) + 100e6) / 1e6);
    std::printf("progress calls: %llu, repaints: %llu\n", static_cast<unsigned long long>(progress.FCalls),
                static_cast<unsigned long long>(progress.FRepaints));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        bool useNewParser = true;
        if (argc > 1 && std::string(argv[1]) == "--old") {
            useNewParser = false;
            --argc;
            ++argv;
        }
        if (argc > 1)
            return Report(argv[1], 3, useNewParser);
        auto path = (std::filesystem::temp_directory_path() / "quorlin-bench-200mb.tlm").string();
        TLogGenOptions opt;
        if (!std::filesystem::exists(path) || std::filesystem::file_size(path) < opt.TargetBytes) {
            std::printf("generating %s\n", path.c_str());
            WriteGeneratedLog(path, opt);
        }
        return Report(path, 3, useNewParser);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
