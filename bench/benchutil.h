// Small helpers shared by the benchmark programs.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

// Resident set size and its peak, in bytes, from /proc/self/status.
inline uint64_t ProcStatusBytes(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    std::string k = std::string(key) + ":";
    while (std::getline(f, line))
        if (line.rfind(k, 0) == 0)
            return std::stoull(line.substr(k.size())) * 1024;
    return 0;
}
inline uint64_t CurrentRss() { return ProcStatusBytes("VmRSS"); }
inline uint64_t PeakRss() { return ProcStatusBytes("VmHWM"); }

// Resets the peak so that a later PeakRss() measures from here.
inline void ResetPeakRss()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

class TStopwatch {
public:
    TStopwatch() : FStart(std::chrono::steady_clock::now()) {}
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    }

private:
    std::chrono::steady_clock::time_point FStart;
};

// Milliseconds one run takes.
inline double TimeMs(const std::function<void()>& run)
{
    TStopwatch sw;
    run();
    return sw.Seconds() * 1000;
}
