// Peak memory and time of a load, each run in a fresh process, on the honest benchmark log, on a log of
// one long session, on logs of many tiny sessions and on logs of a million (or five) two-record flights,
// split by headers or by zero words. For each it prints the peak, the bytes per session beyond the file's
// own bytes (which stay mapped) and whether the peak is within 3x the file + 100 MB.
//
//   memory_bench [--runs N] [--honest-mb N] [--limit-gb N] [--only WORD]
//
// The logs are generated once into the temporary folder. Every run is a new process (this program started
// again with --one) whose peak resident size comes from the kernel (getrusage of the child); the
// figures are the medians of the runs. A run's address space is capped at --limit-gb (default 12), so a
// load that needs more fails inside the run instead of starving the machine.
//
//   memory_bench --one FILE new|old    one load in this process; prints "seconds sessions records outcome"
#include "benchutil.h"
#include "loggen.h"

#include "core/parser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int RunOne(const std::string& path, bool useNewParser)
{
    TParseOptions options;
    options.UseNewParser = useNewParser;
    TSessionList sessions;
    std::size_t records = 0;
    const char* outcome = "ok";
    TStopwatch sw;
    // Memory running out inside the load and escaping it ends this process, as it would end the program.
    TParseResult r = ParseLogFile(path, &sessions, options, nullptr);
    if (r.OutOfMemory)
        outcome = "out-of-memory";
    else if (!r.Ok)
        outcome = "failed";
    const double seconds = sw.Seconds();
    // The load's peak, before the records are counted: counting makes the records of the flights that
    // leave them to be made until their tables are built.
    const unsigned long long peak = PeakRss();
    for (const auto& s : sessions)
        records += s->Count();
    std::printf("%.3f %zu %zu %s %llu\n", seconds, sessions.size(), records, outcome, peak);
    std::fflush(stdout);
    return 0;
}

struct TRun {
    bool Finished = false;  // the process ended normally and printed its line
    double Seconds = 0;
    std::size_t Sessions = 0, Records = 0;
    std::string Outcome;
    uint64_t PeakBytes = 0;
};

TRun Spawn(const std::string& self, const std::string& path, bool useNewParser, uint64_t limitBytes)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        rlimit lim{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_AS, &lim);
        const char* parser = useNewParser ? "new" : "old";
        ::execl(self.c_str(), self.c_str(), "--one", path.c_str(), parser, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    TRun run;
    run.PeakBytes = static_cast<uint64_t>(ru.ru_maxrss) * 1024;
    char outcome[64] = {};
    unsigned long long loadPeak = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(out.c_str(), "%lf %zu %zu %63s %llu", &run.Seconds, &run.Sessions, &run.Records, outcome,
                    &loadPeak) == 5) {
        run.Finished = true;
        run.Outcome = outcome;
        run.PeakBytes = loadPeak;
    } else {
        run.Outcome = WIFSIGNALED(status) ? std::string("killed by signal ") + std::to_string(WTERMSIG(status))
                                          : "exit " + std::to_string(WEXITSTATUS(status));
    }
    return run;
}

template <class T>
T Median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

struct TLog {
    std::string Name;
    std::string Path;
};

std::vector<TLog> MakeLogs(uint64_t honestMb, const std::string& only)
{
    const auto dir = std::filesystem::temp_directory_path();
    std::vector<TLog> logs;
    auto want = [&](const std::string& name) { return only.empty() || name.find(only) != std::string::npos; };
    auto missing = [](const std::string& path) { return !std::filesystem::exists(path); };

    const std::string honest = "honest " + std::to_string(honestMb) + " MB";
    if (want(honest)) {
        TLogGenOptions opt;
        opt.TargetBytes = honestMb << 20;
        const std::string path = (dir / ("quorlin-bench-" + std::to_string(honestMb) + "mb.tlm")).string();
        if (missing(path) || std::filesystem::file_size(path) < opt.TargetBytes) {
            std::printf("generating %s\n", path.c_str());
            WriteGeneratedLog(path, opt);
        }
        logs.push_back({honest, path});
    }
    const std::string longName = "one session " + std::to_string(honestMb) + " MB";
    if (want(longName)) {
        TLogGenOptions opt;
        opt.TargetBytes = honestMb << 20;
        opt.FlightSeconds = 480.0 * static_cast<double>(honestMb);  // one flight of about the size asked
        const std::string path = (dir / ("quorlin-bench-one-session-" + std::to_string(honestMb) + "mb.tlm")).string();
        if (missing(path)) {
            std::printf("generating %s\n", path.c_str());
            WriteGeneratedLog(path, opt);
        }
        logs.push_back({longName, path});
    }
    for (uint64_t mb : {112u, 280u}) {
        const std::string name = "tiny sessions " + std::to_string(mb) + " MB";
        if (!want(name))
            continue;
        const std::string path = (dir / ("quorlin-bench-tiny-" + std::to_string(mb) + "mb.tlm")).string();
        if (missing(path)) {
            std::printf("generating %s\n", path.c_str());
            WriteFile(path, MakeTinySessionsLog(mb << 20));
        }
        logs.push_back({name, path});
    }
    const std::string shortName = "1M short sessions";
    if (want(shortName)) {
        const std::string path = (dir / "quorlin-bench-short-1m.tlm").string();
        if (missing(path)) {
            std::printf("generating %s\n", path.c_str());
            WriteFile(path, MakeShortSessionsLog(1'000'000));
        }
        logs.push_back({shortName, path});
    }
    for (uint32_t millions : {1u, 5u}) {
        const std::string name = std::to_string(millions) + "M zero-split sessions";
        if (!want(name))
            continue;
        const std::string path =
            (dir / ("quorlin-bench-zero-split-" + std::to_string(millions) + "m.tlm")).string();
        if (missing(path)) {
            std::printf("generating %s\n", path.c_str());
            WriteFile(path, MakeZeroSplitSessionsLog(millions * 1'000'000));
        }
        logs.push_back({name, path});
    }
    return logs;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && std::string(argv[1]) == "--one")
            return RunOne(argv[2], std::string(argv[3]) != "old");

        int runs = 3;
        uint64_t honestMb = 200;
        uint64_t limitGb = 12;
        std::string only;
        for (int i = 1; i + 1 < argc; i += 2) {
            const std::string opt = argv[i];
            if (opt == "--runs")
                runs = std::max(1, std::atoi(argv[i + 1]));
            else if (opt == "--honest-mb")
                honestMb = std::strtoull(argv[i + 1], nullptr, 10);
            else if (opt == "--limit-gb")
                limitGb = std::strtoull(argv[i + 1], nullptr, 10);
            else if (opt == "--only")
                only = argv[i + 1];
            else
                throw std::invalid_argument("unknown option " + opt);
        }
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::vector<TLog> logs = MakeLogs(honestMb, only);

        std::printf("%d runs each, medians; address space limit %llu GB\n", runs,
                    static_cast<unsigned long long>(limitGb));
        std::printf("%-26s %-7s %9s %10s %7s %9s %9s %10s %12s %12s  %s\n", "log", "parser", "file MB", "peak MB",
                    "x file", "seconds", "sessions", "records", "B/session", "bound MB", "outcome");
        for (const TLog& log : logs) {
            const double fileMb = static_cast<double>(std::filesystem::file_size(log.Path)) / (1 << 20);
            for (bool useNew : {true, false}) {
                std::vector<double> seconds, peaks;
                TRun last;
                for (int r = 0; r < runs; ++r) {
                    last = Spawn(self, log.Path, useNew, limitGb << 30);
                    seconds.push_back(last.Seconds);
                    peaks.push_back(static_cast<double>(last.PeakBytes) / (1 << 20));
                }
                const double peak = Median(peaks);
                // Beyond the file's bytes, which stay mapped while the sessions live.
                const double perSession =
                    last.Sessions ? (peak - fileMb) * (1 << 20) / static_cast<double>(last.Sessions) : 0.0;
                const double bound = (3 * fileMb * (1 << 20) + 100e6) / (1 << 20);
                std::printf("%-26s %-7s %9.1f %10.1f %7.2f %9.3f %9zu %10zu %12.1f %12.1f  %s%s\n", log.Name.c_str(),
                            useNew ? "current" : "legacy", fileMb, peak, peak / fileMb,
                            last.Finished ? Median(seconds) : 0.0, last.Sessions, last.Records, perSession, bound,
                            last.Outcome.c_str(), peak <= bound ? "" : " OVER BOUND");
                std::fflush(stdout);
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
