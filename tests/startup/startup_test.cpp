// Start-up when memory runs out while the windows are made: the program block itself, in child processes
// on the offscreen platform, with one block refused once the application object and its threads are
// there. This program replaces operator new for the whole process, so it is a program of its own.
#include "allocfail.h"
#include "app/program.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TChildEnd {
    int Status = 0;
    std::string Output;  // what the child wrote to its standard error
};

// Runs the program block in a child whose first operator-new block of at least `bytes` is refused while
// the windows are made; a main window that comes up quits at once. Its settings and desktop files go to
// `home`.
TChildEnd StartWithOneRefusedBlock(std::size_t bytes, const std::string& home)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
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
        options.Prepared = [bytes] { allocfail::FailFrom(bytes); };
        options.Shown = [](TfmMain&) {
            allocfail::Disarm();  // start-up is over
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        };
        // As in the program's main: an error that escapes the program block ends the process (an abort).
        [&]() noexcept { _exit(ProgramMain(argc, argv, options)); }();
    }
    close(fds[1]);
    TChildEnd end;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        end.Output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(child, &end.Status, 0);
    return end;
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
        const TChildEnd end = StartWithOneRefusedBlock(bytes, folder);
        ASSERT_TRUE(WIFEXITED(end.Status)) << "ended by signal " << WTERMSIG(end.Status) << "\n" << end.Output;
        const bool told = end.Output.find(StartUpMemoryText) != std::string::npos;
        if (WEXITSTATUS(end.Status) == 0) {
            EXPECT_FALSE(told);
            ++shown;
        } else {
            EXPECT_EQ(WEXITSTATUS(end.Status), 1);
            EXPECT_TRUE(told) << end.Output;
            ++refused;
        }
    }
    std::filesystem::remove_all(folder);
    EXPECT_GT(refused, 0) << "no refused block stopped start-up";
    EXPECT_GT(shown, 0) << "no start-up came through";
}
