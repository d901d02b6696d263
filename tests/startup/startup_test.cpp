// Start-up when memory runs out while the windows are made, or when drawing threads that could be held
// cannot be started again: the program block itself, in child processes on the offscreen platform. This
// program replaces operator new and pthread_create for the whole process, so it is a program of its own.
#include "allocfail.h"
#include "app/drawingthreads.h"
#include "app/mainwindow.h"
#include "app/program.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts of drawing threads (threads with their stack size) that may still succeed; -1: any number.
std::atomic<int> DrawingStartsLeft{-1};

}  // namespace

// Every thread start of the process comes here, Qt's included.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*run)(void*), void* arg)
{
    using TCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<TCreate>(dlsym(RTLD_NEXT, "pthread_create"));
    std::size_t stack = 0;
    if (attr && pthread_attr_getstacksize(attr, &stack) == 0 && stack == DrawingThreadStack &&
        DrawingStartsLeft.load() >= 0 && DrawingStartsLeft.fetch_sub(1) <= 0)
        return EAGAIN;
    return real(thread, attr, run, arg);
}

namespace {

struct TChildEnd {
    int Status = 0;
    std::string Output;  // what the child wrote to its standard error
};

// Runs the program block in a child, with its settings and desktop files in `home`; `setup` sets the
// child's options before the program starts. Answers how the child ended, or nothing when it was still
// there after a minute (it is killed then).
std::optional<TChildEnd> RunProgram(const std::string& home, const std::function<void(TProgramOptions&)>& setup)
{
    int fds[2];
    if (pipe(fds) != 0)
        return TChildEnd{};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            setenv(name, home.c_str(), 1);
        char arg0[] = "quorlin";
        char* argv[] = {arg0, nullptr};
        int argc = 1;
        TProgramOptions options;
        options.SplashRounds = 0;
        setup(options);
        // As in the program's main: an error that escapes the program block ends the process (an abort).
        [&]() noexcept { _exit(ProgramMain(argc, argv, options)); }();
    }
    close(fds[1]);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    TChildEnd end;
    const auto readOutput = [&] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            end.Output.append(buffer, static_cast<size_t>(n));
    };
    pid_t done = 0;
    for (int i = 0; i < 600 && done == 0; ++i) {
        usleep(100 * 1000);
        readOutput();
        done = waitpid(child, &end.Status, WNOHANG);
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &end.Status, 0);
    }
    readOutput();
    close(fds[0]);
    if (done == 0)
        return std::nullopt;
    return end;
}

// A main window that comes up quits at once.
void QuitWhenShown(TfmMain&)
{
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// A child that ended with 0 without the text (its window was shown), or with 1 and the text (start-up was
// refused): counted in `shown` or `refused`.
void CountShownOrRefused(const std::optional<TChildEnd>& end, int& shown, int& refused)
{
    ASSERT_TRUE(end.has_value()) << "the program was still there after a minute";
    ASSERT_TRUE(WIFEXITED(end->Status)) << "ended by signal " << WTERMSIG(end->Status) << "\n" << end->Output;
    const bool told = end->Output.find(StartUpMemoryText) != std::string::npos;
    if (WEXITSTATUS(end->Status) == 0) {
        EXPECT_FALSE(told);
        ++shown;
    } else {
        EXPECT_EQ(WEXITSTATUS(end->Status), 1);
        EXPECT_TRUE(told) << end->Output;
        ++refused;
    }
}

// The program block in a child whose first operator-new block of at least `bytes` is refused while the
// windows are made.
std::optional<TChildEnd> StartWithOneRefusedBlock(std::size_t bytes, const std::string& home)
{
    return RunProgram(home, [bytes](TProgramOptions& options) {
        options.Prepared = [bytes] { allocfail::FailFrom(bytes); };
        options.Shown = [](TfmMain& main) {
            allocfail::Disarm();  // start-up is over
            QuitWhenShown(main);
        };
    });
}

}  // namespace

TEST(StartUpOutOfMemory, ABlockRefusedWhileTheWindowsAreMadeEndsWithTheTextNotAnAbort)
{
    // The user's own settings and desktop files are not touched.
    char folder[] = "/tmp/startup_tests-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // From the smallest blocks (the first widget refused) to blocks larger than any start-up makes.
    int refused = 0;
    int shown = 0;
    for (std::size_t bytes = 16; bytes <= (std::size_t{8} << 20); bytes *= 2) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes");
        ASSERT_NO_FATAL_FAILURE(CountShownOrRefused(StartWithOneRefusedBlock(bytes, folder), shown, refused));
    }
    std::filesystem::remove_all(folder);
    EXPECT_GT(refused, 0) << "no refused block stopped start-up";
    EXPECT_GT(shown, 0) << "no start-up came through";
}

namespace {

// The program block in a child in which only `starts` drawing threads can be started (-1: any number);
// `shown` runs once the main window is up, before the event loop.
std::optional<TChildEnd> StartWithDrawingStarts(int starts, const std::string& home,
                                                void (*shown)(TfmMain&) = QuitWhenShown)
{
    return RunProgram(home, [starts, shown](TProgramOptions& options) {
        DrawingStartsLeft = starts;
        options.Shown = shown;
    });
}

}  // namespace

TEST(StartUpDrawingThreads, AStartThatFailsAfterTheThreadsWereHeldNeverKeepsTheProgramFromEnding)
{
    // The drawing threads are held together and then started again in the pool; a start that fails in
    // between (another thread of the user took the room) stays counted as busy in the pool, for which
    // the application object would wait at its end. Swept from every pool start failing to none; the
    // window is shown (one pool thread runs) or start-up is refused, and either way the program ends.
    char folder[] = "/tmp/startup_tests-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    int shown = 0;
    int refused = 0;
    for (int starts = 0; starts <= 10; ++starts) {
        SCOPED_TRACE(std::to_string(starts) + " drawing thread starts");
        ASSERT_NO_FATAL_FAILURE(CountShownOrRefused(StartWithDrawingStarts(starts, folder), shown, refused));
    }
    std::filesystem::remove_all(folder);
    EXPECT_GT(refused, 0) << "no sweep case left the pool without a thread";
    EXPECT_GT(shown, 0) << "no start-up came through";
}

TEST(StartUpDrawingThreads, AWindowClosedBeforeTheEventLoopRunsEndsTheProgram)
{
    // The user closes the window as soon as it shows, before the program's event loop has started (a
    // close that comes while the splash reads the log is handled then too): the program ends with 0,
    // also with only one drawing thread to be had.
    char folder[] = "/tmp/startup_tests-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (int starts : {-1, 1}) {
        SCOPED_TRACE(std::to_string(starts) + " drawing thread starts");
        const std::optional<TChildEnd> end =
            StartWithDrawingStarts(starts, folder, [](TfmMain& main) { main.close(); });
        ASSERT_TRUE(end.has_value()) << "the program was still there after a minute";
        ASSERT_TRUE(WIFEXITED(end->Status)) << "ended by signal " << WTERMSIG(end->Status) << "\n" << end->Output;
        EXPECT_EQ(WEXITSTATUS(end->Status), 0) << end->Output;
    }
    std::filesystem::remove_all(folder);
}
