// Times writing every session of a log back as a .tlm file.
//
//   write_bench                      the generated 200 MB benchmark log, written to /dev/shm
//   write_bench [--out DIR] [x.tlm]  another log, or another folder (a disk folder adds the fsync)
//
// The written file is read back with the current parser to check that it holds the same records.
#include "benchutil.h"
#include "loggen.h"

#include "core/parser.h"
#include "core/writer.h"

#include <cstdio>
#include <filesystem>

namespace {

std::size_t Records(const TSessionList& sessions)
{
    std::size_t n = 0;
    for (const auto& s : sessions)
        n += s->Count();
    return n;
}

int Report(const std::string& path, const std::string& outDir, int runs)
{
    TSessionList sessions;
    TParseResult r = ParseLogFile(path, &sessions, TParseOptions{}, nullptr);
    if (!r.Ok) {
        std::fprintf(stderr, "%s\n", r.Error.c_str());
        return 1;
    }
    std::string out = (std::filesystem::path(outDir) / "quorlin-write-bench.tlm").string();
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        std::filesystem::remove(out);  // every run creates the file anew
        TStopwatch sw;
        TWriteResult w = ExportAllSessionsToTlm(out, sessions);
        double s = sw.Seconds();
        if (!w.Ok) {
            std::fprintf(stderr, "%s\n", w.Error.c_str());
            return 1;
        }
        best = std::min(best, s);
    }
    uint64_t bytes = std::filesystem::file_size(out);

    TSessionList again;
    r = ParseLogFile(out, &again, TParseOptions{}, nullptr);
    bool same = r.Ok && again.size() == sessions.size() && Records(again) == Records(sessions);
    std::filesystem::remove(out);

    std::printf("log: %s\n", path.c_str());
    std::printf("written to: %s\n", out.c_str());
    std::printf("sessions: %zu\n", sessions.size());
    std::printf("records: %zu\n", Records(sessions));
    std::printf("written bytes: %llu\n", static_cast<unsigned long long>(bytes));
    std::printf("write seconds: %.3f\n", best);
    std::printf("MB per second: %.0f\n", bytes / best / 1e6);
    std::printf("read back: %s\n", same ? "same sessions and records" : "DIFFERENT");
    return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        std::string outDir = std::filesystem::exists("/dev/shm") ? "/dev/shm"
                                                                  : std::filesystem::temp_directory_path().string();
        if (argc > 2 && std::string(argv[1]) == "--out") {
            outDir = argv[2];
            argc -= 2;
            argv += 2;
        }
        if (argc > 1)
            return Report(argv[1], outDir, 3);
        auto path = (std::filesystem::temp_directory_path() / "quorlin-bench-200mb.tlm").string();
        TLogGenOptions opt;
        if (!std::filesystem::exists(path) || std::filesystem::file_size(path) < opt.TargetBytes) {
            std::printf("generating %s\n", path.c_str());
            WriteGeneratedLog(path, opt);
        }
        return Report(path, outDir, 3);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
