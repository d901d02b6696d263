// Small helpers of the windows that show a load's progress while the load holds the GUI thread.
#pragma once

#include <QElapsedTimer>

#include <climits>
#include <cstdint>

// Decides when a progress hook that is called for every record may touch widgets and let pending
// window messages run: at most once per interval, looking at the clock only every few calls.
class TRepaintThrottle {
public:
    // Interval between repaints, in milliseconds, and calls between two looks at the clock. The
    // loading window uses the defaults; tests may ask for a repaint at every call (0 and 1).
    static inline int IntervalMs = 33;
    static inline int CallsPerCheck = 512;

    TRepaintThrottle() { FClock.start(); }
    // True at the first call, then at most once per interval.
    bool Due()
    {
        if (FFirst) {
            FFirst = false;
            FClock.restart();
            return true;
        }
        if (++FCalls < CallsPerCheck)
            return false;
        FCalls = 0;
        if (FClock.elapsed() < IntervalMs)
            return false;
        FClock.restart();
        return true;
    }

private:
    QElapsedTimer FClock;
    int FCalls = 0;
    bool FFirst = true;
};

// A progress bar holds an int; positions in a file of any size are scaled down by a power of two.
class TBarScale {
public:
    explicit TBarScale(uint64_t maximum = 0)
    {
        while ((maximum >> FShift) > static_cast<uint64_t>(INT_MAX))
            ++FShift;
        FMaximum = static_cast<int>(maximum >> FShift);
    }
    int Maximum() const { return FMaximum; }
    int Value(uint64_t position) const
    {
        uint64_t v = position >> FShift;
        return v > static_cast<uint64_t>(FMaximum) ? FMaximum : static_cast<int>(v);
    }

private:
    int FShift = 0;
    int FMaximum = 0;
};
