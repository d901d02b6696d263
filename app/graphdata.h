// The graph data: the channels of a page graph and of a mixed graph set up on a scope, each on a Y axis of
// its own, their samples, precisions, time tags and the fixed or shared ranges of their axes. No widgets:
// everything here works on the scope interface, so tests give a recording scope.
#pragma once

#include "graphs/graphscope.h"
#include "tables/graphtable.h"
#include "tables/progress.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// Seconds per tick of the tables' Timestamp (hundredths of a second).
inline constexpr double SecondsPerTimestamp = 0.01;
// Fixed ranges of the radio-input channels: switches, and the sticks, knobs, sliders and pots.
inline constexpr std::pair<double, double> SwitchInputRange{-4, 4};
inline constexpr std::pair<double, double> AnalogInputRange{-2050, 2050};

// How channels are drawn and which table the radio inputs are in.
struct TGraphOptions {
    bool Points = false;                    // each sample a point (post-processing "None"); else lines
    const TTable* RadioInputTable = nullptr;  // its fields get the switch or the analog input range
};

// Channel 0 on the main Y axis: the axis label, precision and visibility, the channel's name, time tag,
// visibility and drawing.
void SetupFirstChannel(IGraphScope& scope, int32_t precision, bool visible, const std::string& name, bool points);
// A new channel on a new Y axis of its own, set up as SetupFirstChannel does channel 0; answers its index.
int AddGraphChannel(IGraphScope& scope, int32_t precision, bool visible, const std::string& name, bool points);
// Tag 1 (clock times) when the name contains "UTC Time", else 0.
void TagUtcChannel(IGraphScope& scope, int channel, std::string_view name);
// The axis, its texts and its label in one colour.
void SetAxisColor(IGraphScope& scope, int axis, TScopeColor color);
// Whether the text is one of the radio input table's 32 switch names (exactly, case-sensitive); with
// the suffix, each name followed by " (Input)" (its mixed channel name).
bool IsSwitchInput(std::string_view text, bool withSuffix);

// Channels whose values share one Y range: every "Cylinder " channel, and every "Pressure " channel.
enum class TRangeGroup : uint8_t { None, Cylinder, Pressure };
// By the start of the channel name (case-sensitive, the blank included).
TRangeGroup RangeGroupOf(std::string_view name);

// The two shared ranges of one graph: the smallest and largest plotted value of each group.
class TSharedRanges {
public:
    void Add(TRangeGroup group, std::span<const float> samples);
    // The group's range; none for TRangeGroup::None and for a group without a value (autoscale).
    std::optional<std::pair<double, double>> Range(TRangeGroup group) const;

private:
    struct TPair {
        float Min = 0;
        float Max = 0;
        bool Seen = false;
    };
    TPair FCylinder;
    TPair FPressure;
};

// The page graph of a table: one channel per visible field after Timestamp, in field order, with a point
// per row (rows in time order) whose cell has a value. False, and the scope untouched, when no field
// after Timestamp is visible. Steps the progress (shown by the caller, maximum rows - 1).
bool FillTableGraph(IGraphScope& scope, const TTable& table, std::span<const uint32_t> rowsInTimeOrder,
                    const TGraphOptions& options, IProgressDisplay& progress);

// The mixed graph: one channel per chosen field of every source with rows, numbered across the sources,
// all visible; one time base per source. Steps the progress (shown by the caller).
void FillMixedGraph(IGraphScope& scope, const TMixedTable& mixed, const TGraphOptions& options,
                    IProgressDisplay& progress);
