// What the graph-data preparation asks of a scope: channels, each on a Y axis of its own, their samples and
// appearance, axis labels, precisions and ranges. The scope of the graph window implements it; tests give a
// recording double. No Qt here, so the preparation logic is tested without a window.
//
// Channel 0 and the main Y axis exist from the start. Every channel added later comes with a new Y axis of
// its own, so channel i and axis i belong together (axis 0 is the main Y axis).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Colours as the settings store keeps them: 0x00BBGGRR, red in the low byte.
using TScopeColor = uint32_t;

// The ranges of the channel settings dialog; stored values are held within them. Seven decimals keep a
// latitude or longitude as the GPS page shows it.
inline constexpr int32_t MinChannelWidth = 1;
inline constexpr int32_t MaxChannelWidth = 100;
inline constexpr int32_t MinChannelPrecision = 0;
inline constexpr int32_t MaxChannelPrecision = 7;

enum class TChannelMode : uint8_t {
    cmLine,   // samples joined by lines (the scope's default)
    cmPoint,  // each sample drawn as a point
};

class IGraphScope {
public:
    virtual ~IGraphScope() = default;

    // Changes between BeginUpdate and the matching EndUpdate are drawn once, at EndUpdate.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;

    virtual void SetTitle(const std::string& text) = 0;
    virtual std::string Title() const = 0;

    virtual int ChannelCount() const = 0;
    // Adds a channel on a new additional Y axis; answers its index.
    virtual int AddChannel() = 0;

    // Samples. A time base is the X values several channels share: `ticks` ascending (equal neighbours
    // allowed), each meaning ticks * secondsPerTick seconds. A channel's values are one per tick of its time
    // base, NaN where the channel has no sample at that time. The scope takes the vectors over.
    virtual int AddTimeBase(std::vector<uint32_t> ticks, double secondsPerTick) = 0;
    virtual void SetChannelSamples(int channel, int timeBase, std::vector<float> values) = 0;

    // Channel appearance.
    virtual void SetChannelName(int channel, const std::string& name) = 0;
    virtual std::string ChannelName(int channel) const = 0;
    // 1: the values are clock times in hundredths of a second, shown as time texts; 0 otherwise.
    virtual void SetChannelTag(int channel, int tag) = 0;
    virtual int ChannelTag(int channel) const = 0;
    virtual void SetChannelVisible(int channel, bool visible) = 0;
    virtual bool ChannelVisible(int channel) const = 0;
    virtual void SetChannelMode(int channel, TChannelMode mode) = 0;
    virtual TChannelMode ChannelMode(int channel) const = 0;
    virtual void SetChannelColor(int channel, TScopeColor color) = 0;
    virtual TScopeColor ChannelColor(int channel) const = 0;
    virtual void SetChannelWidth(int channel, int width) = 0;
    virtual int ChannelWidth(int channel) const = 0;

    // The Y axis of a channel (0: the main Y axis).
    virtual void SetAxisLabel(int axis, const std::string& text) = 0;
    virtual std::string AxisLabel(int axis) const = 0;
    // Tick labels with a fixed number of decimals.
    virtual void SetAxisPrecision(int axis, int decimals) = 0;
    virtual int AxisPrecision(int axis) const = 0;
    virtual void SetAxisVisible(int axis, bool visible) = 0;
    virtual bool AxisVisible(int axis) const = 0;
    // The axis line and ticks, their texts and the axis label all take the colour.
    virtual void SetAxisColor(int axis, TScopeColor color) = 0;
    // A range set by the program: it is not a zoom by the user.
    virtual void ZoomAxisTo(int axis, double minimum, double maximum) = 0;
};
