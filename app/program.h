// The program block: the application object, the splash window, the main window and the message loop.
#pragma once

#include <functional>

class TfmMain;

struct TProgramOptions {
    // Rounds of SplashDelay when no file is opened at start-up.
    int SplashRounds = 255;
    // Called once the application object and the threads it waits for are there, before any window is made.
    std::function<void()> Prepared;
    // Called with the main window right after it was shown, before the message loop runs.
    std::function<void(TfmMain&)> Shown;
};

// Printed when start-up cannot have the memory or the threads it needs; the program then ends with 1.
inline constexpr const char* StartUpMemoryText = "There is not enough memory to start the program.";

// Keeps the splash window up: rounds of a 10 ms sleep, each followed by the pending window messages.
void SplashDelay(int rounds = 255);

// Runs the program until the main window closes; answers the process's exit code.
int ProgramMain(int& argc, char** argv, const TProgramOptions& options = {});
