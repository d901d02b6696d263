// Times the GPS track summary on a large GPS table sorted by another field (the walk sorts by time and
// sorts back) and on one already in time order (the walk alone), and counts the allocations of one summary at two table sizes: they must not grow with
// the rows. Prints one figure per line.
//
//   gpstrack_bench [rows]      rows of the table (default 1,000,000)
#include "benchutil.h"

#include "tables/gpstrack.h"
#include "tables/sensortables.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<uint64_t> Allocations{0};

void FillGps(TTable& t, uint32_t rows)
{
    t.Open();
    t.Reserve(rows);
    for (uint32_t i = 0; i < rows; ++i) {
        const double lat = 47.0 + (i % 5000) * 1e-5;
        const double lon = 8.0 + (i / 5000 % 100) * 1e-5;
        const double speed = (i * 37 % 1000) / 10.0;
        t.AppendNumbers(std::vector<TNumber>{i * 10.0, 0.0, speed, (i % 300) * 1.0, (i % 4 == 0) ? 0.0 : 90.0, lat,
                                             lon, (i % 700) * 1.0, (i % 9) * 1.0, 1.0});
    }
    t.SetIndexFieldNames("Speed DESC");
}

uint64_t AllocationsOfOneSummary(uint32_t rows)
{
    TSensorTables tables;
    TTable& t = tables["vtGPS"];
    FillGps(t, rows);
    const uint64_t before = Allocations.load();
    const auto s = SummariseGpsTrack(t);
    const uint64_t n = Allocations.load() - before;
    if (!s)
        std::printf("unexpected: no fix\n");
    return n;
}

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv)
{
    const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000;
    TSensorTables tables;
    TTable& t = tables["vtGPS"];
    FillGps(t, rows);
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        TStopwatch sw;
        const auto s = SummariseGpsTrack(t);
        ms.push_back(sw.Seconds() * 1000);
        if (!s)
            std::printf("unexpected: no fix\n");
    }
    // The walk alone: a table already in time order is not sorted.
    t.SetIndexFieldNames("Timestamp ASC");
    std::vector<double> walkMs;
    for (int run = 0; run < 5; ++run) {
        TStopwatch sw;
        const auto s = SummariseGpsTrack(t);
        walkMs.push_back(sw.Seconds() * 1000);
        if (!s)
            std::printf("unexpected: no fix\n");
    }
    std::sort(ms.begin(), ms.end());
    std::sort(walkMs.begin(), walkMs.end());
    std::printf("summary_rows %u\n", rows);
    std::printf("summary_ms_median %.1f\n", ms[ms.size() / 2]);
    std::printf("summary_walk_only_ms_median %.1f\n", walkMs[walkMs.size() / 2]);
    std::printf("summary_allocations_1000_rows %llu\n",
                static_cast<unsigned long long>(AllocationsOfOneSummary(1000)));
    std::printf("summary_allocations_100000_rows %llu\n",
                static_cast<unsigned long long>(AllocationsOfOneSummary(100000)));
}
