// The min/max pyramid and the per-column envelope against brute force, on random, flat, spiky and gappy data.
#include "graphs/channelstore.h"
#include "graphs/envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>

namespace {

// The reference: every sample of the half-open range [a, b) goes through TExtremes::Add with its
// index; for a == b the default TExtremes is returned.
TExtremes BruteExtremes(const std::vector<float>& v, std::size_t a, std::size_t b)
{
    TExtremes e;
    for (std::size_t i = a; i < b; ++i)
        e.Add(v[i], static_cast<uint32_t>(i));
    return e;
}

// Gap is compared in every case; Valid is asserted so that a mismatch returns here, and the values
// and indices are compared only when a valid value was found.
void ExpectSame(const TExtremes& want, const TExtremes& got, const std::string& where)
{
    EXPECT_EQ(want.Gap, got.Gap) << where;
    ASSERT_EQ(want.Valid, got.Valid) << where;
    if (!want.Valid)
        return;
    EXPECT_EQ(want.Min, got.Min) << where;
    EXPECT_EQ(want.Max, got.Max) << where;
    EXPECT_EQ(want.MinIndex, got.MinIndex) << where;
    EXPECT_EQ(want.MaxIndex, got.MaxIndex) << where;
}

// Each generator takes the size and the shared engine, so with a fixed seed every run draws the
// same data and the same queries.
struct TDataCase {
    const char* Name;
    std::vector<float> (*Make)(std::size_t n, std::mt19937& rng);
};

std::vector<float> RandomData(std::size_t n, std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-1000, 1000);
    std::vector<float> v(n);
    for (float& x : v)
        x = d(rng);
    return v;
}

// All samples are equal, so minimum and maximum tie everywhere and the index checks show which of
// equal samples the pyramid reports against brute force.
std::vector<float> FlatData(std::size_t n, std::mt19937&)
{
    return std::vector<float>(n, 42.5f);
}

// A slow wave with single-sample spikes up and down at random places.
std::vector<float> SpikyData(std::size_t n, std::mt19937& rng)
{
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(std::sin(i * 0.001));
    // Without this, n - 1 would wrap round for an empty vector. The 20 spikes alternate -500 (even
    // k) and +500 at random places, and a later spike may overwrite an earlier one.
    if (n == 0)
        return v;
    std::uniform_int_distribution<std::size_t> at(0, n - 1);
    for (int k = 0; k < 20; ++k)
        v[at(rng)] = (k % 2) ? 500.0f : -500.0f;
    return v;
}

// Mostly NaN: runs of samples with long gaps, lone samples between them, a whole empty stretch.
std::vector<float> GappyData(std::size_t n, std::mt19937& rng)
{
    std::vector<float> v(n, NAN);
    std::uniform_real_distribution<float> d(-5, 5);
    // In the first third, runs of 10 samples start every 97 samples, and lone samples fall where i
    // % 1013 == 500; the middle third stays NaN throughout.
    for (std::size_t i = 0; i < n / 3; ++i)
        if (i % 97 < 10 || i % 1013 == 500)
            v[i] = d(rng);
    // The last third holds one sample every 37, with 36 missing between each pair.
    for (std::size_t i = 2 * n / 3; i < n; i += 37)
        v[i] = d(rng);
    return v;
}

const TDataCase DataCases[] = {
    {"random", RandomData},
    {"flat", FlatData},
    {"spiky", SpikyData},
    {"gappy", GappyData},
};

}  // namespace

TEST(MinMaxPyramid, QueriesMatchBruteForceOnEveryKindOfData)
{
    std::mt19937 rng(7);
    for (const TDataCase& c : DataCases) {
        // Sizes cover empty and one-sample data and fall on either side of 16.
        for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 1000u, 70001u}) {
            const std::vector<float> v = c.Make(n, rng);
            TMinMaxPyramid p;
            p.Build(v);
            // Ends are drawn from 0..n inclusive, so ranges may end at n and may be empty when a
            // == b.
            std::uniform_int_distribution<std::size_t> pos(0, n);
            for (int q = 0; q < 300; ++q) {
                std::size_t a = pos(rng), b = pos(rng);
                if (a > b)
                    std::swap(a, b);
                ExpectSame(BruteExtremes(v, a, b), p.Query(v, a, b),
                           std::string(c.Name) + " n=" + std::to_string(n) + " [" + std::to_string(a) + "," +
                               std::to_string(b) + ")");
            }
            ExpectSame(BruteExtremes(v, 0, n), p.Query(v, 0, n), std::string(c.Name) + " whole");
        }
    }
}

// PreviousValid searches strictly before the position and NextValid from the position itself; both
// answer -1 when none is found, and the position may equal the size.
TEST(MinMaxPyramid, ValidNeighboursSkipGaps)
{
    std::vector<float> v(5000, NAN);
    v[3] = 1;
    v[4000] = 2;
    TMinMaxPyramid p;
    p.Build(v);
    EXPECT_EQ(p.PreviousValid(v, 3), -1);
    EXPECT_EQ(p.PreviousValid(v, 4), 3);
    EXPECT_EQ(p.PreviousValid(v, 4000), 3);
    EXPECT_EQ(p.PreviousValid(v, 5000), 4000);
    EXPECT_EQ(p.NextValid(v, 0), 3);
    EXPECT_EQ(p.NextValid(v, 4), 4000);
    EXPECT_EQ(p.NextValid(v, 4001), -1);
    // Brute force over every position.
    for (std::size_t i = 0; i <= v.size(); i += 7) {
        // prev keeps the last valid index below i; the downward loop leaves next at the smallest
        // valid index at or above i.
        int64_t prev = -1, next = -1;
        for (std::size_t k = 0; k < i; ++k)
            if (!std::isnan(v[k]))
                prev = static_cast<int64_t>(k);
        for (std::size_t k = v.size(); k-- > i;)
            if (!std::isnan(v[k]))
                next = static_cast<int64_t>(k);
        EXPECT_EQ(p.PreviousValid(v, i), prev) << i;
        EXPECT_EQ(p.NextValid(v, i), next) << i;
    }
}

// Ticks times 0.1 put the samples at 0..10 s; the span 2..8 s splits into [2,4), [4,6) and [6,8],
// so the bounds are sample indices 2, 4, 6 and 9, the last one past the sample at 8 s.
TEST(Envelope, ColumnBoundsSplitTheSpanByTime)
{
    const std::vector<uint32_t> ticks = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    // 0.1 s per tick: samples at 0, 1, ..., 10 s; span 2..8 s in three columns of 2 s.
    const std::vector<uint32_t> b = ColumnBounds(ticks, 0.1, 2, 8, 3);
    EXPECT_EQ(b, (std::vector<uint32_t>{2, 4, 6, 9}));  // the sample at 8 s falls in the last column
}

// Per column: the envelope holds exactly the brute-force minimum and maximum of the column's samples, in
// time order, and nothing else; plus one sample on either side of the span.
TEST(Envelope, EveryColumnKeepsItsExtremesInTimeOrder)
{
    std::mt19937 rng(11);
    for (const TDataCase& c : DataCases) {
        // 200000 samples at 0.03 s apart cover 0 to 5999.97 s.
        const std::size_t n = 200000;
        const std::vector<float> v = c.Make(n, rng);
        std::vector<uint32_t> ticks(n);
        for (std::size_t i = 0; i < n; ++i)
            ticks[i] = static_cast<uint32_t>(i * 3);  // some equal-width spacing of 0.03 s
        TMinMaxPyramid p;
        p.Build(v);
        // About 250 samples per column over the whole span; 100..130 s holds about 1000 samples
        // for 1000 columns, so every sample is taken; -50..7000 s is one column wider than the
        // data on both sides.
        for (const auto& [x0, x1, columns] : {std::tuple{0.0, 6000.0, 800}, std::tuple{1234.5, 2345.6, 517},
                                              std::tuple{100.0, 130.0, 1000}, std::tuple{-50.0, 7000.0, 1}}) {
            const std::vector<uint32_t> bounds = ColumnBounds(ticks, 0.01, x0, x1, columns);
            for (const bool breaks : {false, true}) {
                std::vector<double> xs, ys;
                EnvelopePoints(ticks, 0.01, v, p, bounds, xs, ys, breaks);
                ASSERT_EQ(xs.size(), ys.size());
                // Expected points, brute force; breaking at gaps, a NaN point at the first missing sample between
                // two points that have any.
                std::vector<double> ex, ey;
                std::optional<std::size_t> previous;
                // With breaks on, if any sample between the previous point and i is NaN, one NaN
                // point is put at the time of the sample right after the previous point, however
                // many are missing.
                auto put = [&](std::size_t i) {
                    if (breaks && previous)
                        for (std::size_t k = *previous + 1; k < i; ++k)
                            if (std::isnan(v[k])) {
                                ex.push_back(ticks[*previous + 1] * 0.01);
                                ey.push_back(NAN);
                                break;
                            }
                    ex.push_back(ticks[i] * 0.01);
                    ey.push_back(v[i]);
                    previous = i;
                };
                // The last valid sample before the span, searched backwards; none is put if every
                // earlier sample is NaN.
                for (std::size_t i = bounds.front(); i-- > 0;)
                    if (!std::isnan(v[i])) {
                        put(i);
                        break;
                    }
                const std::size_t first = bounds.front(), last = bounds.back();
                // With at most two samples per column every valid sample is expected as is;
                // otherwise each column gives its minimum and maximum in index order, a single
                // point when both are the same sample, and nothing when it has no valid sample.
                if (last - first <= 2 * static_cast<std::size_t>(columns)) {
                    for (std::size_t i = first; i < last; ++i)
                        if (!std::isnan(v[i]))
                            put(i);
                } else {
                    for (int col = 0; col < columns; ++col) {
                        const TExtremes e = BruteExtremes(v, bounds[col], bounds[col + 1]);
                        if (!e.Valid)
                            continue;
                        put(std::min(e.MinIndex, e.MaxIndex));
                        if (e.MinIndex != e.MaxIndex)
                            put(std::max(e.MinIndex, e.MaxIndex));
                    }
                }
                // The first valid sample at or after the end of the span.
                for (std::size_t i = last; i < n; ++i)
                    if (!std::isnan(v[i])) {
                        put(i);
                        break;
                    }
                const std::string where = std::string(c.Name) + " " + std::to_string(x0) + ".." + std::to_string(x1) +
                                          (breaks ? " breaking" : "");
                EXPECT_EQ(xs, ex) << where;
                ASSERT_EQ(ys.size(), ey.size()) << where;
                // Values are compared one by one because a NaN never equals a NaN.
                for (std::size_t i = 0; i < ys.size(); ++i)
                    ASSERT_TRUE(ys[i] == ey[i] || (std::isnan(ys[i]) && std::isnan(ey[i]))) << where << " at " << i;
                EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << c.Name;
            }
        }
    }
}

// 1e6 samples at 0.01 s cover 10000 s, about 3333 samples per column over 300 columns, so at most
// two points per column plus the two neighbours outside the span. The spike is its column's
// maximum, and the column around 850000 lies wholly in the NaN stretch but for -7.
TEST(Envelope, ASingleSampleSpikeAndALoneSampleSurvive)
{
    const std::size_t n = 1'000'000;
    std::vector<float> v(n, 0.0f);
    v[654321] = 99.0f;  // spike
    for (std::size_t i = 800000; i < 900000; ++i)
        v[i] = NAN;
    v[850000] = -7.0f;  // alone in a gap
    std::vector<uint32_t> ticks(n);
    for (std::size_t i = 0; i < n; ++i)
        ticks[i] = static_cast<uint32_t>(i);
    TMinMaxPyramid p;
    p.Build(v);
    const std::vector<uint32_t> bounds = ColumnBounds(ticks, 0.01, 0, 10000, 300);
    std::vector<double> xs, ys;
    EnvelopePoints(ticks, 0.01, v, p, bounds, xs, ys);
    EXPECT_LE(xs.size(), 2u * 300 + 2);
    EXPECT_NE(std::find(ys.begin(), ys.end(), 99.0), ys.end());
    EXPECT_NE(std::find(ys.begin(), ys.end(), -7.0), ys.end());
}

TEST(ChannelStore, RefusesBadInputAndMeasuresItsData)
{
    TChannelStore s;
    // Ticks going backwards and a zero or NaN tick length are refused; equal ticks, as in {1, 1,
    // 5, 9}, are accepted.
    EXPECT_THROW(s.AddTimeBase({3, 2}, 0.01), std::invalid_argument);
    EXPECT_THROW(s.AddTimeBase({1, 2}, 0), std::invalid_argument);
    EXPECT_THROW(s.AddTimeBase({1, 2}, NAN), std::invalid_argument);
    const int tb = s.AddTimeBase({1, 1, 5, 9}, 0.5);
    // A sample count differing from the time base's tick count is refused, and an unknown time
    // base is out of range.
    EXPECT_THROW(s.SetSamples(0, tb, {1, 2}), std::invalid_argument);
    EXPECT_THROW(s.SetSamples(0, tb + 1, {1, 2, 3, 4}), std::out_of_range);
    s.Resize(2);
    EXPECT_FALSE(s.TimeExtent(1));
    s.SetSamples(1, tb, {NAN, 4, -2, NAN});
    // Ticks times 0.5 give times 0.5, 0.5, 2.5 and 4.5; only 4 at 0.5 s and -2 at 2.5 s are valid,
    // so both extents skip the NaN ends.
    EXPECT_EQ(s.TimeExtent(1), (TValueRange{0.5, 2.5}));
    EXPECT_EQ(s.ValueExtent(1), (TValueRange{-2, 4}));
    // 2.0 lies nearer to 2.5 than to 0.5, and 4.6 falls back to 2.5 because the sample at 4.5 is
    // NaN; channel 0 has no samples, so it has no nearest sample.
    EXPECT_EQ(s.NearestSample(1, 2.0), (std::pair<double, double>{2.5, -2}));
    EXPECT_EQ(s.NearestSample(1, 0.0), (std::pair<double, double>{0.5, 4}));
    EXPECT_EQ(s.NearestSample(1, 4.6), (std::pair<double, double>{2.5, -2}));
    EXPECT_FALSE(s.NearestSample(0, 1.0));
    EXPECT_GE(s.Bytes(), 4 * sizeof(uint32_t) + 4 * sizeof(float));
}

// Memory beyond the samples themselves: the pyramid stays well under 2 bytes per sample.
TEST(ChannelStore, PyramidCostsLittlePerSample)
{
    TChannelStore s;
    const std::size_t n = 1 << 20;
    const int tb = s.AddTimeBase(std::vector<uint32_t>(n, 0), 0.01);
    s.SetSamples(0, tb, std::vector<float>(n, 1.0f));
    // 2^20 samples must cost the pyramid under 1.5 bytes each.
    EXPECT_LT(static_cast<double>(s.PyramidBytes()) / n, 1.5);
}

// Three lone missing values among two million samples: every block above them, at every level of the pyramid,
// knows of the gap, so a query over any range that holds one says so and a line through the envelope breaks
// three times at any number of columns, from thousands down to one per 600,000 samples.
TEST(Envelope, ThreeLoneMissingValuesBreakTheLineAtEveryLevel)
{
    // One tick per sample at 0.01 s; the sine, of amplitude 5, turns slowly enough that no column
    // is ever flat.
    const std::size_t n = 2'000'000;
    std::vector<float> v(n);
    std::vector<uint32_t> ticks(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<float>(std::sin(i * 1e-5) * 5);
        ticks[i] = static_cast<uint32_t>(i);
    }
    // Deep inside blocks of every size: far from every power-of-two boundary.
    const std::size_t missing[] = {345'678, 1'048'576 + 456'789, 1'888'888};
    for (const std::size_t m : missing)
        v[m] = NAN;
    TMinMaxPyramid p;
    p.Build(v);
    // True when any missing index lies in the half-open range [a, b).
    auto holdsGap = [&](std::size_t a, std::size_t b) {
        return std::any_of(std::begin(missing), std::end(missing), [&](std::size_t m) { return a <= m && m < b; });
    };
    // Whole aligned blocks of every level around each missing value, and the blocks beside them.
    for (std::size_t size = PyramidBaseBlock; size <= n; size *= PyramidFactor)
        for (const std::size_t m : missing)
            for (const std::size_t start : {m / size * size, m / size * size + size}) {
                // The last block is clipped to n, and a block beside one that ends at n starts
                // past the data and is skipped.
                const std::size_t end = std::min(start + size, n);
                if (start < end) {
                    EXPECT_EQ(p.Query(v, start, end).Gap, holdsGap(start, end)) << size << " at " << start;
                }
            }
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::size_t> pos(0, n);
    for (int q = 0; q < 2000; ++q) {
        std::size_t a = pos(rng), b = pos(rng);
        if (a > b)
            std::swap(a, b);
        EXPECT_EQ(p.Query(v, a, b).Gap, holdsGap(a, b)) << a << ".." << b;
    }

    for (const int columns : {4000, 1000, 300, 100, 30, 10, 4}) {
        // The span runs from the first sample to the last, so the column count alone sets how many
        // samples each column spans.
        const std::vector<uint32_t> bounds = ColumnBounds(ticks, 0.01, 0, (n - 1) * 0.01, columns);
        std::vector<double> xs, ys;
        EnvelopePoints(ticks, 0.01, v, p, bounds, xs, ys, true);
        std::vector<double> breaks;
        for (std::size_t i = 0; i < ys.size(); ++i)
            if (std::isnan(ys[i])) {
                breaks.push_back(xs[i]);
                // Between the points on either side of the missing value.
                ASSERT_TRUE(i > 0 && i + 1 < ys.size()) << columns;
                // Times times 100 give back sample indices; a missing value must lie after the
                // left point and before the right one.
                EXPECT_TRUE(holdsGap(static_cast<std::size_t>(std::lround(xs[i - 1] * 100)) + 1,
                                     static_cast<std::size_t>(std::lround(xs[i + 1] * 100))))
                    << columns << " columns, break at " << xs[i];
            }
        ASSERT_EQ(breaks.size(), 3u) << columns << " columns";
        // A break's x is the time of the sample right after the point before it, so it never lies
        // past its missing value; the breaks come in time order, as do the missing indices.
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_LE(breaks[k], missing[k] * 0.01) << columns << " columns";
    }
}
