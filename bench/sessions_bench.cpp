// Opens a log of many short sessions in the real main window, as the user does (the loading window, the
// sessions list, the first paint), and prints the time and memory it takes, with the parse's share.
//
//   sessions_bench                      1,000,000 sessions of 5 models (about 76 MB)
//   sessions_bench N [models]           N sessions taking turns through that many models
//   sessions_bench path/to/x.tlm        that file instead
//   sessions_bench --old ...            the same with the legacy parser
//   sessions_bench --old --zero-split [N]  N sessions (1,000,000) split by zero words (about 44 MB)
//
// Besides the times it prints the peak against 3x the file's size + 100 MB.
//
// Runs on the platform Qt picks (offscreen when QT_QPA_PLATFORM is not set). Settings stay in memory.
#include "benchutil.h"
#include "windowbench.h"
#include "loggen.h"

#include "app/mainwindow.h"
#include "app/sessionsview.h"
#include "platform/memorysettingsstore.h"

#include <QApplication>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Answers the path of a zero-split log in the temporary folder, named by its session count. It
// writes the file only when no file of that name exists, so an existing file is reused whatever
// its size. A failed write throws, which main reports with exit code 1.
std::string ZeroSplitSessionsLog(uint32_t sessions)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quorlin-bench-zero-split-" + std::to_string(sessions) + ".tlm"))
            .string();
    if (!std::filesystem::exists(path)) {
        std::printf("generating %s\n", path.c_str());
        const std::vector<uint8_t> bytes = MakeZeroSplitSessionsLog(sessions);
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f)
            throw std::runtime_error("cannot write " + path);
    }
    return path;
}

// Works as ZeroSplitSessionsLog does, but the name holds both counts. An existing file is kept
// only when it is exactly 76 bytes a session; a file cut short or of any other size is written
// again.
std::string ShortSessionsLog(uint32_t sessions, uint32_t models)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("quorlin-bench-short-" + std::to_string(sessions) + "-" + std::to_string(models) + ".tlm"))
                                 .string();
    // The count is widened before the multiplication so the product cannot wrap at 32 bits:
    // 100,000,000 sessions give 7,600,000,000 bytes, and 1,000,000 give 76,000,000.
    const uint64_t size = uint64_t{sessions} * 76;
    if (!std::filesystem::exists(path) || std::filesystem::file_size(path) != size) {
        std::printf("generating %s\n", path.c_str());
        const std::vector<uint8_t> bytes = MakeShortSessionsLog(sessions, models);
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f)
            throw std::runtime_error("cannot write " + path);
    }
    return path;
}

// Uses binary megabytes (1,048,576 bytes); the bound check at the end uses decimal megabytes (1e6)
// instead.
double Mb(uint64_t bytes) { return bytes / 1048576.0; }

}  // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication below is built, since Qt picks the platform plugin when the
    // application is constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        bool useNewParser = true;
        bool zeroSplit = false;
        // Leading options are taken off by shifting argv, so the code below finds the positional
        // arguments at argv[1] and argv[2]. Any other word starting with -- throws.
        while (argc > 1 && std::string(argv[1]).starts_with("--")) {
            const std::string opt = argv[1];
            if (opt == "--old")
                useNewParser = false;
            else if (opt == "--zero-split")
                zeroSplit = true;
            else
                throw std::invalid_argument("unknown option " + opt);
            --argc;
            ++argv;
        }
        std::string path;
        if (zeroSplit) {
            // Here argv[1] is always read as a count, even when it ends in .tlm; a word that is
            // not a number gives 0.
            path = ZeroSplitSessionsLog(static_cast<uint32_t>(argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000));
        } else if (argc > 1 && std::string(argv[1]).ends_with(".tlm")) {
            path = argv[1];
        } else {
            const auto sessions = static_cast<uint32_t>(argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000);
            const auto models = static_cast<uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 5);
            path = ShortSessionsLog(sessions, models);
        }
        // Qt gets argv after the options were shifted off, so it sees only the positional
        // arguments.
        QApplication app(argc, argv);
        const uint64_t baseRss = CurrentRss();

        TMemorySettingsStore store;
        TSilentMessages messages;
        TNoDialogs dialogs;
        TNoRegistration registrar;
        double parseSeconds = 0;
        double parsedAt = 0;  // since the open began
        uint64_t parsedRss = 0;
        // Started just before OpenFile, so the hook's parsedAt counts from the start of the open.
        std::optional<TStopwatch> total;
        TMainServices services{store, messages, dialogs, registrar};
        // Wraps ParseLogFile and passes its result on unchanged. It records the parse's own
        // duration, the time since the open began when the parse ended, and the RSS right after
        // the parse.
        services.Parse = [&](const std::string& name, TSessionList* sessions, const TParseOptions& options,
                             IParseProgress* progress) {
            TStopwatch sw;
            TParseResult r = ParseLogFile(name, sessions, options, progress);
            parseSeconds = sw.Seconds();
            parsedAt = total->Seconds();
            parsedRss = CurrentRss();
            return r;
        };
        TfmMain window(services, {});
        // DoNotAsk skips the parser question so OpenFile runs without a dialog; UseNewParser is
        // false only with --old.
        window.Settings().DoNotAsk = true;
        window.Settings().UseNewParser = useNewParser;
        window.resize(1200, 800);
        window.show();
        // Lets the first show finish before the stopwatch starts, so window setup is not counted.
        QApplication::processEvents();

        total.emplace();
        window.OpenFile(QString::fromStdString(path));
        // The report counts the span from the parse's end to this point as filling the list.
        const double opened = total->Seconds();
        const uint64_t filledRss = CurrentRss();
        // The list lays out its rows and paints.
        window.findChild<QTreeView*>(QStringLiteral("lvSessions"))->repaint();
        QApplication::processEvents();
        const double painted = total->Seconds();

        TStopwatch select;
        SessionsList(window).SelectSession(SessionsList(window).SessionCount() - 1);
        QApplication::processEvents();
        const double selected = select.Seconds();

        std::printf("file: %s (%llu bytes, %d sessions listed)\n", path.c_str(),
                    static_cast<unsigned long long>(std::filesystem::file_size(path)),
                    SessionsList(window).SessionCount());
        // All times count from the start of the open. If the parse ends at 2.0 s, OpenFile returns
        // at 2.5 s and the paint ends at 2.8 s, the lines show filling 0.5 s, first paint 0.3 s,
        // and 0.8 s for both.
        std::printf("open to list painted: %.3f s (parse %.3f s; list filled and painted %.3f s)\n", painted,
                    parseSeconds, painted - parsedAt);
        std::printf("  of which filling the list: %.3f s, first paint: %.3f s\n", opened - parsedAt, painted - opened);
        std::printf("selecting the last session: %.3f s\n", selected);
        // The list's share is the RSS difference taken in double, so a drop after the parse shows
        // as a negative number.
        std::printf("memory: peak RSS %.0f MB; RSS before %.0f MB, after the parse %.0f MB, with the list %.0f MB "
                    "(the list %.1f MB)\n",
                    Mb(PeakRss()), Mb(baseRss), Mb(parsedRss), Mb(filledRss), (static_cast<double>(filledRss) - static_cast<double>(parsedRss)) / 1048576.0);
        const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
        // The bound is decimal: a 76,000,000-byte file gives 3 × 76e6 + 100e6 = 328e6, printed as
        // 328 MB.
        const double bound = 3 * fileBytes + 100e6;
        std::printf("parser: %s; peak %.0f MB of a bound of %.0f MB (3x the file + 100 MB): %s\n",
                    useNewParser ? "current" : "legacy", static_cast<double>(PeakRss()) / 1e6, bound / 1e6,
                    static_cast<double>(PeakRss()) <= bound ? "within" : "OVER");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
