/*
 * Sets up graph channels on an abstract scope. Every channel, whether channel 0 or an added one,
 * goes through one shared setup routine. Samples are read from table columns in a given row order,
 * with one time base per table. While the channels fill, TSharedRanges gathers the smallest and
 * largest values of the "Cylinder " and "Pressure " channels. Afterwards each axis is zoomed to
 * its group's range or, for radio-input channels, to the fixed switch or analog range. A
 * TScopeUpdate brackets each fill so that channel updates stay suspended until the scope is
 * complete.
 */
#include "app/graphdata.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Searched for anywhere in a channel name, case-sensitive.
constexpr std::string_view UtcTimeMark = "UTC Time";
constexpr std::string_view CylinderPrefix = "Cylinder ";
constexpr std::string_view PressurePrefix = "Pressure ";
constexpr std::string_view InputSuffix = " (Input)";

// Matched whole, so "LTP" is a switch but "LT" is not.
constexpr std::array<std::string_view, 32> SwitchNames = {
    "A",   "B",   "C",   "D",   "E",   "F",   "G",   "H",      "I",      "J",    "K",    "L",    "M",    "N",   "O", "P",
    "S",   "T",   "LTP", "RTP", "LST", "RST", "TRN", "CLR",    "BCK",    "ROL",  "FNC",  "LLEVER", "RLEVER", "RFU1",
    "RFU2", "RFU3",
};

// Channel updates of the scope are suspended while it lives.
class TScopeUpdate {
public:
    // EndUpdate runs on every way out of the scope, including an exception while samples are read.
    // Copying is deleted so that each BeginUpdate gets exactly one EndUpdate.
    explicit TScopeUpdate(IGraphScope& scope) : FScope(scope) { FScope.BeginUpdate(); }
    ~TScopeUpdate() { FScope.EndUpdate(); }
    TScopeUpdate(const TScopeUpdate&) = delete;
    TScopeUpdate& operator=(const TScopeUpdate&) = delete;

private:
    IGraphScope& FScope;
};

// The steps common to channel 0 and an added channel, after the axis exists.
void SetupChannel(IGraphScope& scope, int channel, int32_t precision, bool visible, const std::string& name,
                  bool points)
{
    scope.SetAxisLabel(channel, name);
    scope.SetAxisPrecision(channel, precision);
    scope.SetChannelName(channel, name);
    TagUtcChannel(scope, channel, name);
    scope.SetChannelVisible(channel, visible);
    scope.SetAxisVisible(channel, visible);
    if (points)
        scope.SetChannelMode(channel, TChannelMode::cmPoint);
}

void ZoomTo(IGraphScope& scope, int axis, std::pair<double, double> range)
{
    scope.ZoomAxisTo(axis, range.first, range.second);
}

// The fixed range of a radio input channel (by its axis label, with or without the mixed suffix).
std::pair<double, double> InputRange(std::string_view label, bool withSuffix)
{
    // A switch name gives -4..4. Any other label, including one that is not an input at all, gives
    // -2050..2050. For example, "LTP (Input)" with withSuffix true counts as a switch.
    return IsSwitchInput(label, withSuffix) ? SwitchInputRange : AnalogInputRange;
}

}  // namespace

void SetupFirstChannel(IGraphScope& scope, int32_t precision, bool visible, const std::string& name, bool points)
{
    SetupChannel(scope, 0, precision, visible, name, points);
}

int AddGraphChannel(IGraphScope& scope, int32_t precision, bool visible, const std::string& name, bool points)
{
    // The index the scope answers is used both for the setup and as the result.
    const int channel = scope.AddChannel();
    SetupChannel(scope, channel, precision, visible, name, points);
    return channel;
}

void TagUtcChannel(IGraphScope& scope, int channel, std::string_view name)
{
    // For example, a name containing "GPS UTC Time" gets tag 1, and "Altitude" gets 0.
    scope.SetChannelTag(channel, name.find(UtcTimeMark) != std::string_view::npos ? 1 : 0);
}

void SetAxisColor(IGraphScope& scope, int axis, TScopeColor color)
{
    scope.SetAxisColor(axis, color);
}

bool IsSwitchInput(std::string_view text, bool withSuffix)
{
    // With the suffix, the text must end in " (Input)", which is stripped before the match. "A
    // (Input)" matches, but a bare "A" does not.
    if (withSuffix) {
        if (!text.ends_with(InputSuffix))
            return false;
        text.remove_suffix(InputSuffix.size());
    }
    return std::find(SwitchNames.begin(), SwitchNames.end(), text) != SwitchNames.end();
}

TRangeGroup RangeGroupOf(std::string_view name)
{
    // The blank is part of the prefix, so "Cylinders" stays in no group, while "Cylinder 1" is a
    // Cylinder channel.
    if (name.starts_with(CylinderPrefix))
        return TRangeGroup::Cylinder;
    if (name.starts_with(PressurePrefix))
        return TRangeGroup::Pressure;
    return TRangeGroup::None;
}

// NaN samples, the cells without a value, are skipped. The first real value sets both ends. For
// example, {3, NaN, -1} and then {5} from another channel of the group give -1..5. A group that
// only ever gets NaN stays unseen, so Range answers none.
void TSharedRanges::Add(TRangeGroup group, std::span<const float> samples)
{
    if (group == TRangeGroup::None)
        return;
    TPair& p = group == TRangeGroup::Cylinder ? FCylinder : FPressure;
    for (float v : samples) {
        if (std::isnan(v))
            continue;
        if (!p.Seen) {
            p.Min = p.Max = v;
            p.Seen = true;
        } else {
            p.Min = std::min(p.Min, v);
            p.Max = std::max(p.Max, v);
        }
    }
}

std::optional<std::pair<double, double>> TSharedRanges::Range(TRangeGroup group) const
{
    if (group == TRangeGroup::None)
        return std::nullopt;
    const TPair& p = group == TRangeGroup::Cylinder ? FCylinder : FPressure;
    if (!p.Seen)
        return std::nullopt;
    return std::pair<double, double>{p.Min, p.Max};
}

bool FillTableGraph(IGraphScope& scope, const TTable& table, std::span<const uint32_t> rowsInTimeOrder,
                    const TGraphOptions& options, IProgressDisplay& progress)
{
    // Field 0 is never plotted.
    std::vector<int> fields;  // channel i shows fields[i]
    for (int f = 1; f < table.FieldCount(); ++f)
        if (table.Fields(f).Visible)
            fields.push_back(f);
    // Returns before the update guard, so the scope is left untouched.
    if (fields.empty())
        return false;

    TScopeUpdate update(scope);
    for (size_t c = 0; c < fields.size(); ++c) {
        const TField& field = table.Fields(fields[c]);
        // Channel 0 already exists on the scope, and each further field adds a channel with its
        // own axis.
        if (c == 0)
            SetupFirstChannel(scope, GetFieldPrecision(field), field.Visible, field.DisplayLabel(), options.Points);
        else
            AddGraphChannel(scope, GetFieldPrecision(field), field.Visible, field.DisplayLabel(), options.Points);
    }

    const auto rows = static_cast<int32_t>(rowsInTimeOrder.size());
    // One time base built from the ticks in row order, shared by every channel of the table.
    const int timeBase = scope.AddTimeBase(ReadTicks(table, rowsInTimeOrder), SecondsPerTimestamp);
    TSharedRanges ranges;
    for (size_t c = 0; c < fields.size(); ++c) {
        const TField& field = table.Fields(fields[c]);
        std::vector<float> samples = ReadSamples(field, rowsInTimeOrder);
        ranges.Add(RangeGroupOf(field.DisplayLabel()), samples);
        scope.SetChannelSamples(static_cast<int>(c), timeBase, std::move(samples));
        // The fields are read column by column; the display moves on by the share of the rows done.
        if (rows > 0)
            progress.StepProgress(static_cast<int32_t>((static_cast<int64_t>(rows) * static_cast<int64_t>(c + 1)) /
                                                       static_cast<int64_t>(fields.size())) -
                                  1);
    }

    // The radio table is recognised by address. Its fixed ranges replace the shared ranges for
    // every channel, and its labels carry no suffix here.
    const bool radio = options.RadioInputTable == &table;
    for (int c = 0; c < scope.ChannelCount(); ++c) {
        const std::string label = scope.AxisLabel(c);
        if (radio)
            ZoomTo(scope, c, InputRange(label, false));
        else if (auto range = ranges.Range(RangeGroupOf(label)))
            ZoomTo(scope, c, *range);
    }
    return true;
}

void FillMixedGraph(IGraphScope& scope, const TMixedTable& mixed, const TGraphOptions& options,
                    IProgressDisplay& progress)
{
    TScopeUpdate update(scope);
    TSharedRanges ranges;
    std::vector<const TTable*> channelTables;  // the source table of each channel made here
    int32_t done = 0;
    // Channel numbers come from channelTables.size(), so a skipped source leaves no gap in the
    // numbering.
    for (const TMixedSource& source : mixed.Sources) {
        if (source.Rows.empty() || source.Columns.empty())
            continue;  // a table without rows takes no channel numbers
        const int timeBase = scope.AddTimeBase(ReadTicks(*source.Table, source.Rows), SecondsPerTimestamp);
        for (const TMixedColumn& column : source.Columns) {
            const int id = static_cast<int>(channelTables.size());
            if (id == 0)
                SetupFirstChannel(scope, column.Precision, true, column.Name, options.Points);
            else
                AddGraphChannel(scope, column.Precision, true, column.Name, options.Points);
            channelTables.push_back(source.Table);
            std::vector<float> samples = ReadSamples(source.Table->Fields(column.Field), source.Rows);
            ranges.Add(RangeGroupOf(column.Name), samples);
            scope.SetChannelSamples(id, timeBase, std::move(samples));
            // Grows by the source's rows for each column, matching the caller's maximum of rows
            // times columns minus one.
            done += static_cast<int32_t>(source.Rows.size());
            progress.StepProgress(done - 1);
        }
    }

    // Unlike the page graph, a shared range wins over the radio input range here. The input test
    // uses the suffixed mixed names.
    for (int c = 0; c < static_cast<int>(channelTables.size()); ++c) {
        const std::string label = scope.AxisLabel(c);
        if (auto range = ranges.Range(RangeGroupOf(label)))
            ZoomTo(scope, c, *range);
        else if (options.RadioInputTable && channelTables[static_cast<size_t>(c)] == options.RadioInputTable)
            ZoomTo(scope, c, InputRange(label, true));
    }
}
