// The reduction that keeps drawing cheap: a min/max pyramid over a channel's values and, for a visible time
// span split into pixel columns, the extremes of each column. Drawing a line through the extremes of every
// column, in time order, covers the same pixels as drawing every sample, so a spike one sample wide and a
// lone sample between gaps both survive. No Qt here.
//
// A NaN value is "no sample": it never becomes an extreme. Drawn as points, the samples around it simply
// follow one another; drawn as a line, the envelope can mark where the line breaks for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Smallest and largest value of a run of samples with their indices; among equal values the earliest wins.
// Gap: the run holds at least one NaN.
struct TExtremes {
    float Min = 0;
    float Max = 0;
    uint32_t MinIndex = 0;
    uint32_t MaxIndex = 0;
    bool Valid = false;
    bool Gap = false;

    void Add(float v, uint32_t index)
    {
        if (v != v) {
            Gap = true;
            return;
        }
        if (!Valid) {
            Min = Max = v;
            MinIndex = MaxIndex = index;
            Valid = true;
            return;
        }
        if (v < Min) {
            Min = v;
            MinIndex = index;
        }
        if (v > Max) {
            Max = v;
            MaxIndex = index;
        }
    }
    // `later` covers samples after every sample of this one.
    void Merge(const TExtremes& later)
    {
        Gap = Gap || later.Gap;
        if (!later.Valid)
            return;
        if (!Valid) {
            const bool gap = Gap;
            *this = later;
            Gap = gap;
            return;
        }
        if (later.Min < Min) {
            Min = later.Min;
            MinIndex = later.MinIndex;
        }
        if (later.Max > Max) {
            Max = later.Max;
            MaxIndex = later.MaxIndex;
        }
    }
};

// Extremes of aligned blocks: level k holds one entry per PyramidBaseBlock * PyramidFactor^k samples. A query
// of any index range combines at most a few blocks per level plus the loose samples at both ends, so its cost
// grows with the logarithm of the range, not with the range.
inline constexpr std::size_t PyramidBaseBlock = 16;
inline constexpr std::size_t PyramidFactor = 4;

class TMinMaxPyramid {
public:
    void Build(std::span<const float> values);
    // Extremes of values[first, last); `values` is the span the pyramid was built from.
    TExtremes Query(std::span<const float> values, std::size_t first, std::size_t last) const;
    // The last valid index below `index`, or the first valid index at or after it; -1 when there is none.
    int64_t PreviousValid(std::span<const float> values, std::size_t index) const;
    int64_t NextValid(std::span<const float> values, std::size_t index) const;
    std::size_t Bytes() const;

private:
    struct TBlock {
        float Min;  // NaN: no valid sample in the block
        float Max;
        uint32_t MinIndex;
        uint32_t MaxIndex;
    };
    std::vector<std::vector<TBlock>> FLevels;
    // Per level one bit per block: set when the block holds a NaN.
    std::vector<std::vector<uint64_t>> FGaps;

    bool BlockHasGap(std::size_t level, std::size_t block) const
    {
        return (FGaps[level][block / 64] >> (block % 64)) & 1u;
    }
};

// Index boundaries of `columns` equal columns of the time span [x0, x1]: column c holds the samples from
// bounds[c] up to bounds[c + 1]; a sample at time x1 falls in the last column. Time of sample i:
// ticks[i] * secondsPerTick, ascending.
std::vector<uint32_t> ColumnBounds(std::span<const uint32_t> ticks, double secondsPerTick, double x0, double x1,
                                   int columns);

// The columns of a plot `pixels` wide showing [lower, upper]: column c gathers what the painter puts on pixel
// c. Drawn without antialiasing, a point goes on the pixel its coordinate falls in, so column c holds the
// times from c pixels right of `lower` up to c + 1; one column more than pixels holds the samples at `upper`.
std::vector<uint32_t> PixelColumnBounds(std::span<const uint32_t> ticks, double secondsPerTick, double lower,
                                        double upper, int pixels);

// The points to draw for one channel over the span the bounds were made for: every valid sample when the span
// holds no more than two samples per column, otherwise the extremes of each column in time order (one point
// when both are the same sample); before them the last valid sample left of the span and after them the first
// one right of it, so the line runs on to the edges. With `breakAtGaps`, a point with a NaN value is put
// between two points that have missing samples (NaN) between them, at the time of the first missing one:
// a line drawn through the points breaks there.
void EnvelopePoints(std::span<const uint32_t> ticks, double secondsPerTick, std::span<const float> values,
                    const TMinMaxPyramid& pyramid, std::span<const uint32_t> bounds, std::vector<double>& xs,
                    std::vector<double>& ys, bool breakAtGaps = false);

// Whether EnvelopePoints puts every valid sample of the span the bounds were made for, rather than the
// extremes of each column; `samples`: how many values the channel has.
bool EnvelopeHasEverySample(std::span<const uint32_t> bounds, std::size_t samples);

// The samples EnvelopePoints puts in column `column` of the span the bounds were made for, ascending: every
// valid one there, or its extremes (one when both are the same sample).
void ColumnSamples(std::span<const float> values, const TMinMaxPyramid& pyramid, std::span<const uint32_t> bounds,
                   std::size_t column, std::vector<uint32_t>& indices);

// What EnvelopePoints draws in one column and next to it: the samples it puts there (indices ascending) and
// the points it puts right before and right after them (-1: none), with whether a missing sample breaks the
// line between them and the column's first and last sample (or between the two, for a column without one).
struct TColumnPoints {
    std::vector<uint32_t> Samples;
    int64_t Before = -1;
    int64_t After = -1;
    bool GapBefore = false;
    bool GapAfter = false;
};
TColumnPoints ColumnPoints(std::span<const float> values, const TMinMaxPyramid& pyramid,
                           std::span<const uint32_t> bounds, std::size_t column);
