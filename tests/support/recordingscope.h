// A scope that records what the graph data sets up on it: channels with their samples and appearance,
// axes with their labels, precisions and ranges, the time bases and the update brackets.
#pragma once

#include "graphs/graphscope.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace scopetest {

// A channel's appearance before anything is set: what a new scope channel has.
inline constexpr TScopeColor DefaultChannelColor = 0x00FF0000;  // blue
inline constexpr int DefaultChannelWidth = 1;

// Every setter and getter goes through Ch or Ax, which use at(), so an index past the end throws
// instead of growing the lists. Tests read the public fields directly after the code under test
// has run.
class TRecordingScope final : public IGraphScope {
public:
    struct TChannel {
        std::string Name;
        int Tag = 0;
        bool Visible = true;
        TChannelMode Mode = TChannelMode::cmLine;
        TScopeColor Color = DefaultChannelColor;
        int Width = DefaultChannelWidth;
        // A value of -1 means SetChannelSamples has not been called yet; Points then returns
        // nothing.
        int TimeBase = -1;  // none yet
        std::vector<float> Values;
    };
    struct TAxis {
        std::string Label;
        int Precision = 0;
        bool Visible = true;
        std::optional<TScopeColor> Color;
        // Stays empty until ZoomAxisTo is called, so a test can tell an axis that was never zoomed
        // from one that was.
        std::optional<std::pair<double, double>> Range;  // set by ZoomAxisTo
    };
    struct TTimeBase {
        std::vector<uint32_t> Ticks;
        double SecondsPerTick = 0;
    };

    // The scope starts with one channel and one axis, so channel 0 exists before any AddChannel
    // and the first AddChannel returns 1.
    TRecordingScope() : Channels(1), Axes(1) {}

    // Updates counts every bracket ever opened, and Depth only those still open; Depth of 0 after
    // a call shows that every BeginUpdate was closed.
    void BeginUpdate() override { ++Updates, ++Depth; }
    void EndUpdate() override
    {
        // An unmatched EndUpdate throws, so a caller that closes a bracket twice fails the test
        // instead of driving Depth below zero.
        if (Depth == 0)
            throw std::logic_error("EndUpdate without BeginUpdate");
        --Depth;
    }
    void SetTitle(const std::string& text) override { TitleText = text; }
    std::string Title() const override { return TitleText; }

    int ChannelCount() const override { return static_cast<int>(Channels.size()); }
    // Channels and axes grow together, so axis i stays paired with channel i. The new index is the
    // old count: 1 on a fresh scope.
    int AddChannel() override
    {
        Channels.emplace_back();
        Axes.emplace_back();
        return ChannelCount() - 1;
    }
    // Returns the new time base's index, 0 for the first. Time bases are never removed, so an
    // index stays valid.
    int AddTimeBase(std::vector<uint32_t> ticks, double secondsPerTick) override
    {
        TimeBases.push_back({std::move(ticks), secondsPerTick});
        return static_cast<int>(TimeBases.size()) - 1;
    }
    // The time base must exist (at() throws otherwise) and have one tick per sample. A base of 5
    // ticks with 4 values throws and leaves the channel unchanged.
    void SetChannelSamples(int channel, int timeBase, std::vector<float> values) override
    {
        if (values.size() != TimeBases.at(static_cast<size_t>(timeBase)).Ticks.size())
            throw std::logic_error("samples and time base differ in length");
        Ch(channel).TimeBase = timeBase;
        Ch(channel).Values = std::move(values);
    }

    void SetChannelName(int channel, const std::string& name) override { Ch(channel).Name = name; }
    std::string ChannelName(int channel) const override { return Ch(channel).Name; }
    void SetChannelTag(int channel, int tag) override { Ch(channel).Tag = tag; }
    int ChannelTag(int channel) const override { return Ch(channel).Tag; }
    void SetChannelVisible(int channel, bool visible) override { Ch(channel).Visible = visible; }
    bool ChannelVisible(int channel) const override { return Ch(channel).Visible; }
    void SetChannelMode(int channel, TChannelMode mode) override { Ch(channel).Mode = mode; }
    TChannelMode ChannelMode(int channel) const override { return Ch(channel).Mode; }
    void SetChannelColor(int channel, TScopeColor color) override { Ch(channel).Color = color; }
    TScopeColor ChannelColor(int channel) const override { return Ch(channel).Color; }
    void SetChannelWidth(int channel, int width) override { Ch(channel).Width = width; }
    int ChannelWidth(int channel) const override { return Ch(channel).Width; }

    void SetAxisLabel(int axis, const std::string& text) override { Ax(axis).Label = text; }
    std::string AxisLabel(int axis) const override { return Ax(axis).Label; }
    void SetAxisPrecision(int axis, int decimals) override { Ax(axis).Precision = decimals; }
    int AxisPrecision(int axis) const override { return Ax(axis).Precision; }
    void SetAxisVisible(int axis, bool visible) override { Ax(axis).Visible = visible; }
    bool AxisVisible(int axis) const override { return Ax(axis).Visible; }
    void SetAxisColor(int axis, TScopeColor color) override { Ax(axis).Color = color; }
    // Stores the minimum and maximum as given, without checking their order.
    void ZoomAxisTo(int axis, double minimum, double maximum) override { Ax(axis).Range = {minimum, maximum}; }

    // The channel's points as (seconds, value), leaving out the samples without a value.
    std::vector<std::pair<double, float>> Points(int channel) const
    {
        const TChannel& c = Ch(channel);
        std::vector<std::pair<double, float>> points;
        if (c.TimeBase < 0)
            return points;
        const TTimeBase& base = TimeBases.at(static_cast<size_t>(c.TimeBase));
        // A sample's time is its tick times SecondsPerTick: tick 250 at 0.004 s per tick gives 1.0
        // s. NaN samples are skipped, so the result can be shorter than Values.
        for (size_t i = 0; i < c.Values.size(); ++i)
            if (!std::isnan(c.Values[i]))
                points.emplace_back(base.Ticks[i] * base.SecondsPerTick, c.Values[i]);
        return points;
    }
    // Lists the names in index order, including channel 0, with an empty string for any channel
    // never named.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const TChannel& c : Channels)
            names.push_back(c.Name);
        return names;
    }

    std::vector<TChannel> Channels;
    std::vector<TAxis> Axes;
    std::vector<TTimeBase> TimeBases;
    std::string TitleText;
    int Updates = 0;  // BeginUpdate calls
    int Depth = 0;    // open BeginUpdate brackets

private:
    // A negative index also throws std::out_of_range, because the cast turns it into a huge
    // size_t.
    TChannel& Ch(int i) { return Channels.at(static_cast<size_t>(i)); }
    const TChannel& Ch(int i) const { return Channels.at(static_cast<size_t>(i)); }
    TAxis& Ax(int i) { return Axes.at(static_cast<size_t>(i)); }
    const TAxis& Ax(int i) const { return Axes.at(static_cast<size_t>(i)); }
};

}  // namespace scopetest
