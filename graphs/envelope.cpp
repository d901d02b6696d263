/*
 * Builds and queries a min/max pyramid over a channel's float values, and turns a time span split
 * into columns into the points to draw. Build fills level 0 from whole 16-sample blocks and each
 * higher level from four blocks below it, with one NaN bit per block. Query, PreviousValid and
 * NextValid read those levels together with the same values span, so Build must run on the values
 * first. EnvelopePoints, ColumnSamples and ColumnPoints all let EnvelopeHasEverySample choose
 * between every valid sample and per-column extremes, so the three agree on what is drawn.
 */
#include "graphs/envelope.h"

#include <algorithm>
#include <cmath>

namespace {

static_assert((PyramidBaseBlock & (PyramidBaseBlock - 1)) == 0 && (PyramidFactor & (PyramidFactor - 1)) == 0,
              "block sizes are powers of two, so alignment is a mask test");

// Floor of the base-2 logarithm: Log2(4) and Log2(5) are both 2, and Log2(0) and Log2(1) are 0.
constexpr std::size_t Log2(std::size_t v)
{
    std::size_t n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

// Samples per block at a level: 16 at level 0, 64 at level 1 and 256 at level 2, since each level
// shifts by two more bits.
std::size_t BlockSize(std::size_t level)
{
    return PyramidBaseBlock << (Log2(PyramidFactor) * level);
}

}  // namespace

void TMinMaxPyramid::Build(std::span<const float> values)
{
    FLevels.clear();
    FGaps.clear();
    const std::size_t n = values.size();
    // With fewer values than one base block, the pyramid stays empty and the queries read every
    // sample one by one.
    if (n < PyramidBaseBlock)
        return;
    auto bits = [](std::size_t blocks) { return std::vector<uint64_t>((blocks + 63) / 64, 0); };
    // Only whole blocks get an entry: with 40 values, level 0 covers indices 0 to 31, and 32 to 39
    // are left to the loose-sample paths of the queries.
    std::vector<TBlock> base(n / PyramidBaseBlock);
    std::vector<uint64_t> baseGaps = bits(base.size());
    for (std::size_t b = 0; b < base.size(); ++b) {
        TExtremes e;
        const std::size_t start = b * PyramidBaseBlock;
        for (std::size_t i = start; i < start + PyramidBaseBlock; ++i)
            e.Add(values[i], static_cast<uint32_t>(i));
        // A block of only NaN stores NaN as its Min, which is the marker every reader tests with x
        // == x.
        base[b] = e.Valid ? TBlock{e.Min, e.Max, e.MinIndex, e.MaxIndex} : TBlock{NAN, NAN, 0, 0};
        if (e.Gap)
            baseGaps[b / 64] |= uint64_t{1} << (b % 64);
    }
    FLevels.push_back(std::move(base));
    FGaps.push_back(std::move(baseGaps));
    // Levels stop once fewer than four blocks remain; leftover blocks after the last full group of
    // four get no parent.
    while (FLevels.back().size() >= PyramidFactor) {
        const std::size_t below = FLevels.size() - 1;
        std::vector<TBlock> level(FLevels[below].size() / PyramidFactor);
        std::vector<uint64_t> gaps = bits(level.size());
        for (std::size_t b = 0; b < level.size(); ++b) {
            TExtremes e;
            bool gap = false;
            for (std::size_t k = 0; k < PyramidFactor; ++k) {
                const TBlock& s = FLevels[below][b * PyramidFactor + k];
                if (s.Min == s.Min)
                    e.Merge(TExtremes{s.Min, s.Max, s.MinIndex, s.MaxIndex, true});
                // The gap bit comes from every child, including children whose values were all NaN
                // and so added no extremes.
                gap = gap || BlockHasGap(below, b * PyramidFactor + k);
            }
            level[b] = e.Valid ? TBlock{e.Min, e.Max, e.MinIndex, e.MaxIndex} : TBlock{NAN, NAN, 0, 0};
            if (gap)
                gaps[b / 64] |= uint64_t{1} << (b % 64);
        }
        FLevels.push_back(std::move(level));
        FGaps.push_back(std::move(gaps));
    }
}

// At each index it takes the highest level whose block starts there and ends within the range,
// otherwise one loose sample. With first 5 and last 100, samples 5 to 15 go singly, then level-0
// blocks at 16, 32, 48, 64 and 80 (the level-1 block at 64 would end at 128), then 96 to 99
// singly. A block that ends at or below last, which is at most values.size(), always has an entry
// in its level.
TExtremes TMinMaxPyramid::Query(std::span<const float> values, std::size_t first, std::size_t last) const
{
    TExtremes r;
    last = std::min(last, values.size());
    std::size_t i = first;
    // Climbing from the left end the usable level grows by at most one per step and shrinks towards the
    // right end, so each step tries the level above the last one and goes down from there.
    int level = -1;
    const int top = static_cast<int>(FLevels.size()) - 1;
    while (i < last) {
        int pick = -1;
        for (int k = std::min(level + 1, top); k >= 0; --k) {
            const std::size_t s = BlockSize(static_cast<std::size_t>(k));
            if ((i & (s - 1)) == 0 && i + s <= last) {
                pick = k;
                break;
            }
        }
        level = pick;
        // When no block fits, the single sample is added and the next step starts again from level
        // 0.
        if (pick < 0) {
            r.Add(values[i], static_cast<uint32_t>(i));
            ++i;
            continue;
        }
        const std::size_t s = BlockSize(static_cast<std::size_t>(pick));
        const TBlock& b = FLevels[static_cast<std::size_t>(pick)][i / s];
        // A block without a valid sample adds no extremes but can still carry its gap bit.
        if (b.Min == b.Min)
            r.Merge(TExtremes{b.Min, b.Max, b.MinIndex, b.MaxIndex, true});
        if (BlockHasGap(static_cast<std::size_t>(pick), i / s))
            r.Gap = true;
        i += s;
    }
    return r;
}

// Scans down from index, clamped to the size. At a base-block boundary with an all-NaN block just
// below, it skips 16 samples at once. The test i / 16 <= size keeps that block inside level 0, so
// the unblocked tail is scanned one sample at a time.
int64_t TMinMaxPyramid::PreviousValid(std::span<const float> values, std::size_t index) const
{
    std::size_t i = std::min(index, values.size());
    const std::vector<TBlock>* base = FLevels.empty() ? nullptr : &FLevels[0];
    while (i > 0) {
        // Whole empty blocks are skipped without reading their samples.
        if (base && i % PyramidBaseBlock == 0 && i / PyramidBaseBlock <= base->size()) {
            const TBlock& b = (*base)[i / PyramidBaseBlock - 1];
            if (b.Min != b.Min) {
                i -= PyramidBaseBlock;
                continue;
            }
        }
        --i;
        if (values[i] == values[i])
            return static_cast<int64_t>(i);
    }
    return -1;
}

// Mirror of PreviousValid going upward; here the block starting at i must itself exist, hence the
// strict comparison.
int64_t TMinMaxPyramid::NextValid(std::span<const float> values, std::size_t index) const
{
    std::size_t i = index;
    const std::vector<TBlock>* base = FLevels.empty() ? nullptr : &FLevels[0];
    while (i < values.size()) {
        if (base && i % PyramidBaseBlock == 0 && i / PyramidBaseBlock < base->size()) {
            const TBlock& b = (*base)[i / PyramidBaseBlock];
            if (b.Min != b.Min) {
                i += PyramidBaseBlock;
                continue;
            }
        }
        if (values[i] == values[i])
            return static_cast<int64_t>(i);
        ++i;
    }
    return -1;
}

std::size_t TMinMaxPyramid::Bytes() const
{
    std::size_t n = 0;
    for (const auto& level : FLevels)
        n += level.capacity() * sizeof(TBlock);
    for (const auto& gaps : FGaps)
        n += gaps.capacity() * sizeof(uint64_t);
    return n;
}

// Each column start is the first sample at or after its left edge. The search begins at the
// previous result, since both ticks and edges ascend. The final bound uses upper_bound, so a
// sample exactly at x1 stays in. With ticks 0 to 9, one second per tick, x0 0, x1 9 and 3 columns,
// the bounds are 0, 3, 6, 10.
std::vector<uint32_t> ColumnBounds(std::span<const uint32_t> ticks, double secondsPerTick, double x0, double x1,
                                   int columns)
{
    columns = std::max(columns, 1);
    std::vector<uint32_t> bounds(static_cast<std::size_t>(columns) + 1);
    const double width = (x1 - x0) / columns;
    auto first = ticks.begin();
    for (int c = 0; c < columns; ++c) {
        const double x = x0 + width * c;
        first = std::lower_bound(first, ticks.end(), x,
                                 [secondsPerTick](uint32_t t, double v) { return t * secondsPerTick < v; });
        bounds[static_cast<std::size_t>(c)] = static_cast<uint32_t>(first - ticks.begin());
    }
    first = std::upper_bound(first, ticks.end(), x1,
                             [secondsPerTick](double v, uint32_t t) { return v < t * secondsPerTick; });
    bounds[static_cast<std::size_t>(columns)] = static_cast<uint32_t>(first - ticks.begin());
    return bounds;
}

std::vector<uint32_t> PixelColumnBounds(std::span<const uint32_t> ticks, double secondsPerTick, double lower,
                                        double upper, int pixels)
{
    pixels = std::max(pixels, 1);
    const double pixel = (upper - lower) / pixels;
    // Stretches the span by one pixel and adds one column: lower 0, upper 10 and 10 pixels give 11
    // columns, each one second wide, the last running from 10 to 11.
    return ColumnBounds(ticks, secondsPerTick, lower, upper + pixel, pixels + 1);
}

void EnvelopePoints(std::span<const uint32_t> ticks, double secondsPerTick, std::span<const float> values,
                    const TMinMaxPyramid& pyramid, std::span<const uint32_t> bounds, std::vector<double>& xs,
                    std::vector<double>& ys, bool breakAtGaps)
{
    xs.clear();
    ys.clear();
    if (bounds.size() < 2 || values.empty())
        return;
    // Ticks and values may differ in length; only their common prefix is read, and every bound
    // below is clipped to it.
    const std::size_t n = std::min(ticks.size(), values.size());
    values = values.first(n);
    // The last sample put, and how far past it the samples are known to have no gap: (last, cleanEnd) holds
    // no NaN when cleanEnd > last + 1, so runs of whole columns without a gap need no further look.
    int64_t last = -1;
    std::size_t cleanEnd = 0;
    auto put = [&](std::size_t i) {
        if (breakAtGaps && last >= 0) {
            const auto from = static_cast<std::size_t>(last) + 1;
            // A gap query is needed only when samples lie strictly between the last point and this
            // one and the known clean run does not already reach past them. The NaN marker takes
            // the time of the sample right after the last point.
            if (i > from && i > cleanEnd && pyramid.Query(values, from, i).Gap) {
                xs.push_back(ticks[from] * secondsPerTick);
                ys.push_back(NAN);
            }
        }
        xs.push_back(ticks[i] * secondsPerTick);
        ys.push_back(values[i]);
        last = static_cast<int64_t>(i);
    };
    const std::size_t first = std::min<std::size_t>(bounds.front(), n);
    const std::size_t end = std::min<std::size_t>(bounds.back(), n);
    const std::size_t columns = bounds.size() - 1;
    if (const int64_t before = pyramid.PreviousValid(values, first); before >= 0)
        put(static_cast<std::size_t>(before));
    if (EnvelopeHasEverySample(bounds, n)) {
        for (std::size_t i = first; i < end; ++i)
            if (values[i] == values[i])
                put(i);
    } else {
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t a = std::min<std::size_t>(bounds[c], n);
            const std::size_t b = std::min<std::size_t>(bounds[c + 1], n);
            if (a >= b)
                continue;
            const TExtremes e = pyramid.Query(values, a, b);
            if (!e.Valid)
                continue;
            // A whole column without a gap continues a clean run that reaches its start.
            if (!e.Gap && last >= 0 && (cleanEnd >= a || static_cast<std::size_t>(last) + 1 >= a))
                cleanEnd = b;
            // Extremes are put in time order, not min then max, so the line keeps its shape.
            const uint32_t lo = std::min(e.MinIndex, e.MaxIndex);
            const uint32_t hi = std::max(e.MinIndex, e.MaxIndex);
            put(lo);
            // Set only after lo is put: lo's gap check must still see the stretch between the
            // previous column and lo. hi lies in the same gap-free column and then skips the
            // query.
            if (!e.Gap)
                cleanEnd = b;
            if (hi != lo)
                put(hi);
        }
    }
    if (const int64_t after = pyramid.NextValid(values, end); after >= 0)
        put(static_cast<std::size_t>(after));
}

bool EnvelopeHasEverySample(std::span<const uint32_t> bounds, std::size_t samples)
{
    if (bounds.size() < 2)
        return true;
    const std::size_t first = std::min<std::size_t>(bounds.front(), samples);
    const std::size_t end = std::min<std::size_t>(bounds.back(), samples);
    // Two points per column is the most the extremes mode puts. With 10 columns, up to 20 samples
    // in the span means every valid sample is put; 21 switches to extremes.
    return end - first <= 2 * (bounds.size() - 1);
}

namespace {

// The samples EnvelopePoints puts in column `column`, ascending.
void PutInColumn(std::span<const float> values, const TMinMaxPyramid& pyramid, std::span<const uint32_t> bounds,
                 bool every, std::size_t column, std::vector<uint32_t>& indices)
{
    // Makes the same choice as EnvelopePoints for a single column, so these indices match the
    // points it draws there.
    indices.clear();
    const std::size_t a = std::min<std::size_t>(bounds[column], values.size());
    const std::size_t b = std::min<std::size_t>(bounds[column + 1], values.size());
    if (every) {
        for (std::size_t i = a; i < b; ++i)
            if (values[i] == values[i])
                indices.push_back(static_cast<uint32_t>(i));
        return;
    }
    if (a >= b)
        return;
    const TExtremes e = pyramid.Query(values, a, b);
    if (!e.Valid)
        return;
    indices.push_back(std::min(e.MinIndex, e.MaxIndex));
    if (e.MinIndex != e.MaxIndex)
        indices.push_back(std::max(e.MinIndex, e.MaxIndex));
}

// The column of the span that holds sample `index`; -1 left of the span, the column count right of it.
int64_t ColumnOf(std::span<const uint32_t> bounds, std::size_t index)
{
    if (index < bounds.front())
        return -1;
    const auto at = std::upper_bound(bounds.begin(), bounds.end(), index);
    // With bounds 0, 3, 6, 10, index 7 gives column 2, and index 10 or more gives 3, the column
    // count.
    return std::min<int64_t>(at - bounds.begin() - 1, static_cast<int64_t>(bounds.size()) - 1);
}

}  // namespace

void ColumnSamples(std::span<const float> values, const TMinMaxPyramid& pyramid, std::span<const uint32_t> bounds,
                   std::size_t column, std::vector<uint32_t>& indices)
{
    indices.clear();
    if (bounds.size() < 2 || column + 1 >= bounds.size() || values.empty())
        return;
    PutInColumn(values, pyramid, bounds, EnvelopeHasEverySample(bounds, values.size()), column, indices);
}

TColumnPoints ColumnPoints(std::span<const float> values, const TMinMaxPyramid& pyramid,
                           std::span<const uint32_t> bounds, std::size_t column)
{
    TColumnPoints r;
    if (bounds.size() < 2 || column + 1 >= bounds.size() || values.empty())
        return r;
    const bool every = EnvelopeHasEverySample(bounds, values.size());
    const int64_t columns = static_cast<int64_t>(bounds.size()) - 1;
    PutInColumn(values, pyramid, bounds, every, column, r.Samples);
    // For the valid sample nearest before (or after) the column, the point put for its column: in a column
    // of extremes, the later (or earlier) one of them; outside the span, the sample itself.
    std::vector<uint32_t> next;
    auto pointFor = [&](int64_t sample, bool before) -> int64_t {
        const int64_t c = sample >= 0 ? ColumnOf(bounds, static_cast<std::size_t>(sample)) : -1;
        if (every || c < 0 || c >= columns)
            return sample;
        // The neighbour is a valid sample inside column c, so the query there is valid and next
        // holds at least one index for back or front.
        PutInColumn(values, pyramid, bounds, every, static_cast<std::size_t>(c), next);
        return before ? next.back() : next.front();
    };
    r.Before = pointFor(pyramid.PreviousValid(values, std::min<std::size_t>(bounds[column], values.size())), true);
    r.After = pointFor(pyramid.NextValid(values, std::min<std::size_t>(bounds[column + 1], values.size())), false);
    auto gap = [&](int64_t from, int64_t to) {
        return from >= 0 && to > from + 1 &&
               pyramid.Query(values, static_cast<std::size_t>(from) + 1, static_cast<std::size_t>(to)).Gap;
    };
    // In a column without samples, both gap tests run between Before and After.
    const int64_t firstHere = r.Samples.empty() ? r.After : static_cast<int64_t>(r.Samples.front());
    const int64_t lastHere = r.Samples.empty() ? r.Before : static_cast<int64_t>(r.Samples.back());
    r.GapBefore = r.Before >= 0 && firstHere >= 0 && gap(r.Before, firstHere);
    r.GapAfter = r.After >= 0 && lastHere >= 0 && gap(lastHere, r.After);
    return r;
}
