// What the scope draws from: time bases that several channels share and one 32-bit float per sample and
// channel, each channel with its min/max pyramid. A channel without samples has no time base. No Qt here.
#pragma once

#include "graphs/envelope.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct TTimeBase {
    std::vector<uint32_t> Ticks;  // ascending
    double SecondsPerTick = 1;
};

struct TValueRange {
    double Min = 0;
    double Max = 0;
    friend bool operator==(const TValueRange&, const TValueRange&) = default;
};

class TChannelStore {
public:
    // Throws std::invalid_argument for ticks that are not ascending or a step that is not positive.
    int AddTimeBase(std::vector<uint32_t> ticks, double secondsPerTick);
    int TimeBaseCount() const { return static_cast<int>(FTimeBases.size()); }
    const TTimeBase& TimeBase(int index) const { return FTimeBases.at(static_cast<std::size_t>(index)); }

    // Channels are numbered from 0 up; SetSamples makes room for the channel it names.
    int ChannelCount() const { return static_cast<int>(FChannels.size()); }
    void Resize(int channels);
    // Throws std::out_of_range for an unknown time base and std::invalid_argument when the counts differ.
    void SetSamples(int channel, int timeBase, std::vector<float> values);
    // -1 for a channel without samples.
    int ChannelTimeBase(int channel) const;
    std::size_t SampleCount(int channel) const;

    // Time of the first and last valid sample; std::nullopt without one.
    std::optional<TValueRange> TimeExtent(int channel) const;
    // Smallest and largest valid value.
    std::optional<TValueRange> ValueExtent(int channel) const;
    // The valid sample nearest in time to `seconds` as (seconds, value), the earlier one of two at the same
    // distance; std::nullopt when the channel has none.
    std::optional<std::pair<double, double>> NearestSample(int channel, double seconds) const;

    // The points to draw of a channel for the span [x0, x1] in `columns` pixel columns (EnvelopePoints).
    // Bounds depend only on the time base: a caller drawing several channels passes them in from ColumnBounds
    // of TimeBase(ChannelTimeBase(channel)). `breakAtGaps` as for EnvelopePoints.
    void Envelope(int channel, std::span<const uint32_t> bounds, std::vector<double>& xs, std::vector<double>& ys,
                  bool breakAtGaps = false) const;

    // What Envelope draws in pixel column `column` of the span the bounds were made for, and next to it
    // (ColumnPoints).
    TColumnPoints ColumnPoints(int channel, std::span<const uint32_t> bounds, std::size_t column) const;
    // The samples alone (ColumnSamples).
    void ColumnSamples(int channel, std::span<const uint32_t> bounds, std::size_t column,
                       std::vector<uint32_t>& indices) const;
    // Sample `index` of a channel with samples as (seconds, value).
    std::pair<double, double> Sample(int channel, std::size_t index) const;

    // Memory held by the store: time bases, values and pyramids.
    std::size_t Bytes() const;
    std::size_t PyramidBytes() const;

private:
    struct TChannel {
        int TimeBase = -1;
        std::vector<float> Values;
        TMinMaxPyramid Pyramid;
    };
    const TChannel& Channel(int channel) const { return FChannels.at(static_cast<std::size_t>(channel)); }

    std::vector<TTimeBase> FTimeBases;
    std::vector<TChannel> FChannels;
};
