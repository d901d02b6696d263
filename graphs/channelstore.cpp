/*
 * Keeps plot data as shared time bases and as channels. A time base is ascending ticks with a
 * seconds-per-tick step. A channel names one time base and holds one float per tick, with a
 * pyramid built over the values. AddTimeBase must come first, since SetSamples checks the value
 * count against an existing time base and then rebuilds the channel's pyramid. Queries turn a tick
 * index into seconds by multiplying by the step. They rely on the pyramid's NextValid,
 * PreviousValid and Query to skip invalid samples and find extremes. A channel whose TimeBase is
 * negative answers empty.
 */
#include "graphs/channelstore.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

int TChannelStore::AddTimeBase(std::vector<uint32_t> ticks, double secondsPerTick)
{
    // The negated comparison also rejects NaN, whose comparisons are all false. Equal ticks pass
    // the is_sorted check below, so repeated times are allowed.
    if (!(secondsPerTick > 0) || secondsPerTick == HUGE_VAL)
        throw std::invalid_argument("the time step must be positive");
    if (!std::is_sorted(ticks.begin(), ticks.end()))
        throw std::invalid_argument("the times must be ascending");
    FTimeBases.push_back(TTimeBase{std::move(ticks), secondsPerTick});
    // The returned index is the base's position in the list, so the first call returns 0. Bases
    // are only ever appended, so earlier indices stay valid.
    return static_cast<int>(FTimeBases.size()) - 1;
}

void TChannelStore::Resize(int channels)
{
    // A negative count is treated as 0. Shrinking drops the channels past the new end together
    // with their pyramids.
    FChannels.resize(static_cast<std::size_t>(std::max(channels, 0)));
}

void TChannelStore::SetSamples(int channel, int timeBase, std::vector<float> values)
{
    if (channel < 0)
        throw std::out_of_range("no such channel");
    const TTimeBase& base = TimeBase(timeBase);
    // The count check comes before any change, so a mismatch leaves the channel as it was.
    if (base.Ticks.size() != values.size())
        throw std::invalid_argument("one value per time of the time base");
    // A channel past the end grows the store to channel + 1. For example, channel 5 in a store of
    // 2 channels gives 6 channels, and channels 2 to 4 keep their default state.
    if (static_cast<std::size_t>(channel) >= FChannels.size())
        Resize(channel + 1);
    TChannel& c = FChannels[static_cast<std::size_t>(channel)];
    c.TimeBase = timeBase;
    c.Values = std::move(values);
    c.Pyramid.Build(c.Values);
}

int TChannelStore::ChannelTimeBase(int channel) const
{
    return Channel(channel).TimeBase;
}

std::size_t TChannelStore::SampleCount(int channel) const
{
    return Channel(channel).Values.size();
}

std::optional<TValueRange> TChannelStore::TimeExtent(int channel) const
{
    const TChannel& c = Channel(channel);
    if (c.TimeBase < 0)
        return std::nullopt;
    const int64_t first = c.Pyramid.NextValid(c.Values, 0);
    // The range runs from the first valid sample to the last valid one, not over the whole time
    // base. With no valid sample at all, the result is empty before the last index is looked for.
    if (first < 0)
        return std::nullopt;
    const int64_t last = c.Pyramid.PreviousValid(c.Values, c.Values.size());
    const TTimeBase& base = TimeBase(c.TimeBase);
    return TValueRange{base.Ticks[static_cast<std::size_t>(first)] * base.SecondsPerTick,
                       base.Ticks[static_cast<std::size_t>(last)] * base.SecondsPerTick};
}

std::optional<TValueRange> TChannelStore::ValueExtent(int channel) const
{
    const TChannel& c = Channel(channel);
    // The pyramid is queried over all samples, from 0 to size, so invalid samples are left out of
    // Min and Max.
    const TExtremes e = c.Pyramid.Query(c.Values, 0, c.Values.size());
    if (!e.Valid)
        return std::nullopt;
    return TValueRange{e.Min, e.Max};
}

std::optional<std::pair<double, double>> TChannelStore::NearestSample(int channel, double seconds) const
{
    const TChannel& c = Channel(channel);
    if (c.TimeBase < 0 || c.Values.empty())
        return std::nullopt;
    const TTimeBase& base = TimeBase(c.TimeBase);
    const double step = base.SecondsPerTick;
    // This finds the first tick whose time in seconds is not below the requested time. The nearest
    // valid samples after and before that point are then weighed.
    const auto at = std::lower_bound(base.Ticks.begin(), base.Ticks.end(), seconds,
                                     [step](uint32_t t, double v) { return t * step < v; });
    const std::size_t i = static_cast<std::size_t>(at - base.Ticks.begin());
    const int64_t after = c.Pyramid.NextValid(c.Values, i);
    const int64_t before = c.Pyramid.PreviousValid(c.Values, i);
    int64_t best = after;
    // The earlier sample wins when both are equally far away, and whenever no valid sample
    // follows.
    if (before >= 0 &&
        (after < 0 || seconds - base.Ticks[static_cast<std::size_t>(before)] * step <=
                          base.Ticks[static_cast<std::size_t>(after)] * step - seconds))
        best = before;
    if (best < 0)
        return std::nullopt;
    const auto k = static_cast<std::size_t>(best);
    return std::make_pair(base.Ticks[k] * step, static_cast<double>(c.Values[k]));
}

void TChannelStore::Envelope(int channel, std::span<const uint32_t> bounds, std::vector<double>& xs,
                             std::vector<double>& ys, bool breakAtGaps) const
{
    const TChannel& c = Channel(channel);
    // Both outputs are cleared, so a caller never keeps points from an earlier channel.
    if (c.TimeBase < 0) {
        xs.clear();
        ys.clear();
        return;
    }
    const TTimeBase& base = TimeBase(c.TimeBase);
    EnvelopePoints(base.Ticks, base.SecondsPerTick, c.Values, c.Pyramid, bounds, xs, ys, breakAtGaps);
}

TColumnPoints TChannelStore::ColumnPoints(int channel, std::span<const uint32_t> bounds, std::size_t column) const
{
    const TChannel& c = Channel(channel);
    if (c.TimeBase < 0)
        return {};
    return ::ColumnPoints(c.Values, c.Pyramid, bounds, column);
}

void TChannelStore::ColumnSamples(int channel, std::span<const uint32_t> bounds, std::size_t column,
                                  std::vector<uint32_t>& indices) const
{
    const TChannel& c = Channel(channel);
    // Clearing comes first, so the vector holds only this call's indices even when the channel has
    // no time base.
    indices.clear();
    if (c.TimeBase >= 0)
        ::ColumnSamples(c.Values, c.Pyramid, bounds, column, indices);
}

std::pair<double, double> TChannelStore::Sample(int channel, std::size_t index) const
{
    const TChannel& c = Channel(channel);
    const TTimeBase& base = TimeBase(c.TimeBase);
    // Using at() makes a bad index throw std::out_of_range. The sample is returned even when it is
    // invalid, since nothing here skips invalid values.
    return {base.Ticks.at(index) * base.SecondsPerTick, static_cast<double>(c.Values.at(index))};
}

std::size_t TChannelStore::Bytes() const
{
    // Capacity rather than size is counted, so space reserved but not yet used counts as well.
    std::size_t n = PyramidBytes();
    for (const TTimeBase& b : FTimeBases)
        n += b.Ticks.capacity() * sizeof(uint32_t);
    for (const TChannel& c : FChannels)
        n += c.Values.capacity() * sizeof(float);
    return n;
}

std::size_t TChannelStore::PyramidBytes() const
{
    std::size_t n = 0;
    for (const TChannel& c : FChannels)
        n += c.Pyramid.Bytes();
    return n;
}
