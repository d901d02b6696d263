// The machinery every table builder shares: the build context, the reset and flush protocol, sample
// buffers, median smoothing, merge with carry-forward, holds and the time-gap mark.
#pragma once

#include "tables/buildsettings.h"
#include "tables/progress.h"
#include "tables/sensortables.h"
#include "tables/value.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class TSensorData;
class TAltZeroSensor;

// A channel value on its way to a row: a number, or none (Null).
using TNum = std::optional<float>;

inline TValue ToValue(const TNum& v) { return v ? TValue(*v) : TValue(); }
inline TNum ToNum(const TSingleSensorValue& v) { return v.Valid ? TNum(v.Value) : TNum(); }
template <class V>
inline TNum ToNum(const V& v) { return v.Valid ? TNum(static_cast<float>(v.Value)) : TNum(); }

// Altitude-zero offsets of one build: cleared before the walk, set by the altitude-zero records met.
struct TAltZeroState {
    float AltOffset = 0;
    bool AltOffsetUseSensor = false;
    float GpsOffset = 0;
    bool GpsOffsetUseSensor = false;
    float VarioOffset = 0;
    bool VarioOffsetUseSensor = false;
    std::vector<const TAltZeroSensor*> AltZeros;  // in walk order; the session owns them

    void Clear() { *this = TAltZeroState{}; }
};

// Subtracts an altitude-zero offset from a value: the first value after an armed mark becomes the
// offset.
inline void ApplyOffset(TNum& v, float& offset, bool& useSensor)
{
    if (!v)
        return;
    if (useSensor) {
        offset = *v;
        useSensor = false;
    }
    *v -= offset;
}

// What the builders of one table set share: settings, tables, progress display, marked pages and the
// altitude-zero state. Pages are identified by their table's index in SensorTableDefs().
struct TBuildContext {
    TBuildContext(TSensorTables& tables, IProgressDisplay& progress) : Tables(tables), Progress(progress) {}

    TSensorTables& Tables;
    IProgressDisplay& Progress;
    TBuildSettings Settings;
    TAltZeroState AltZero;
    TRxWarnings CurrentWarnings;  // link-quality counters of the session shown
    std::vector<int> GapPages;
    // The position in the session's list of the record being dispatched: the source of the rows it
    // adds (TTable::RowSource). NoRowSource outside the walk, so rows of a flush have none.
    uint32_t Record = TTable::NoRowSource;

    void AddGapPage(int page);
    bool IsGapPage(int page) const;
};

// The most channels a builder has (the 14-cell monitor's); UseChannels refuses more.
constexpr int MaxChannels = 14;

// One buffered sample of a smoothed channel.
struct TSensorRecord {
    uint32_t Timestamp;
    float Value;
};
using TSensorArray = std::vector<TSensorRecord>;
using TTimestampArray = std::vector<uint32_t>;

// The median of the values (the element at (n - 1) / 2 once sorted); the span is reordered.
float Median(std::span<float> values);
// Median smoothing of one channel with the window 2 * apperture + 1 (taken in 8 bits); the first and
// last half-window are copied unchanged.
TSensorArray SmoothSamples(const TSensorArray& samples, uint8_t apperture, IProgressDisplay& progress);

// Holds of the filtered modes. A Null value never changes a held value.
inline void Hold(float& held, const TNum& v)
{
    if (v)
        held = *v;
}
// Replaced only by a greater value (or an equal one when orEqual).
inline void RunningMax(float& held, const TNum& v, bool orEqual)
{
    if (v && (*v > held || (orEqual && *v == held)))
        held = *v;
}
inline void RunningMin(float& held, const TNum& v, bool orEqual)
{
    if (v && (*v < held || (orEqual && *v == held)))
        held = *v;
}
// Whether v lies within the window around the held value, held - window <= v <= held + window, bounds
// included. Decided on the exact values: bounds rounded to float would take values just outside them
// (held 0.3 and window 5 give the float bound 5.3, a little above 0.3 + 5). The difference is taken in
// double precision together with what the rounding dropped from it, so the test is exact for any floats.
inline bool InPeakWindow(float held, float v, float window)
{
    const double a = v;
    const double b = -static_cast<double>(held);
    const double d = a + b;
    const double bPart = d - a;
    const double lost = (a - (d - bPart)) + (b - bPart);  // v - held = d + lost exactly
    const double w = window;
    const bool aboveLow = d > -w || (d == -w && lost >= 0);
    const bool belowHigh = d < w || (d == w && lost <= 0);
    return aboveLow && belowHigh;
}

// Replaced only by a value within the window around the held one (bounds included).
inline void PeakHold(float& held, const TNum& v, float window)
{
    if (v && InPeakWindow(held, *v, window))
        held = *v;
}

inline bool AllNull(std::initializer_list<TNum> values)
{
    for (const TNum& v : values)
        if (v)
            return false;
    return true;
}

// Base of the table builders. A builder turns one record into at most one row of its table (rows
// are appended at once, or in smoothing mode buffered and appended by the flush). Reset() is the call
// without a record: it clears the time-gap state, flushes buffered samples in smoothing mode when
// asked to, and clears every other state.
class TTableBuilder {
public:
    TTableBuilder(TBuildContext& context, std::string_view tableName);
    virtual ~TTableBuilder() = default;
    TTableBuilder(const TTableBuilder&) = delete;
    TTableBuilder& operator=(const TTableBuilder&) = delete;

    // The record call; the record is of the class the builder's identifier has.
    virtual void Add(const TSensorData& record) = 0;
    // The reset call; with flush, buffered samples become rows first (smoothing mode only).
    void Reset(bool flush);
    // Makes room for what `records` records of the builder's identifiers add: rows of its table and,
    // in smoothing mode, buffered samples. Taken as a hint: a record may be dropped or give several rows.
    void Reserve(uint32_t records);

    TTable& Table() const { return FTable; }
    int Page() const { return FPage; }

protected:
    const TBuildSettings& Settings() const { return FContext.Settings; }
    TPostprocessing Mode() const { return FContext.Settings.PostProcessing; }
    TBuildContext& Context() const { return FContext; }

    // Rows are appended with the dispatched record as their source.
    void Append(std::initializer_list<TValue> values) { Append(std::span(values.begin(), values.size())); }
    void Append(std::span<const TValue> values) { AppendTo(FTable, values); }
    void AppendTo(TTable& table, std::span<const TValue> values) { table.AppendRecord(values, FContext.Record); }
    // A row of numbers, Null for none: the short way into the table (TTable::AppendNumbers).
    void AppendNumbers(std::initializer_list<TNumber> values)
    {
        AppendNumbers(std::span(values.begin(), values.size()));
    }
    void AppendNumbers(std::span<const TNumber> values) { FTable.AppendNumbers(values, FContext.Record); }
    // The time-gap mark after a row was appended.
    void CheckGap(uint32_t timestamp);

    // Smoothing buffers: a builder declares its channels once (UseChannels); a builder with more
    // than one channel also buffers every kept record's timestamp.
    void UseChannels(int count);
    // The row of numbers a builder with channels appends next: Timestamp, then one cell per channel.
    // Kept over the build, so that a row needs neither allocation nor clearing: every cell is written
    // before the row is appended.
    std::span<TNumber> NumberRow(uint32_t timestamp)
    {
        FRow[0] = timestamp;
        return FRow;
    }
    int ChannelCount() const { return static_cast<int>(FSamples.size()); }
    void BufferTimestamp(uint32_t timestamp) { FTimestamps.push_back(timestamp); }
    void BufferSample(int channel, uint32_t timestamp, const TNum& v)
    {
        if (v)
            FSamples[static_cast<size_t>(channel)].push_back({timestamp, *v});
    }
    const TTimestampArray& BufferedTimestamps() const { return FTimestamps; }
    const TSensorArray& BufferedSamples(int channel) const { return FSamples[static_cast<size_t>(channel)]; }

    // Whether the reset call has something to flush.
    virtual bool HasBuffered() const;
    // The flush: smooths every channel; a single channel appends one row per sample, several channels
    // are merged by the buffered timestamps with carry-forward. Builders override TakeSmoothed to apply
    // a step to a value taken from the smoothed samples (an offset) and MergeStart for start values.
    virtual void Flush();
    virtual TNum TakeSmoothed(int channel, float value) { (void)channel; return value; }
    virtual TNum MergeStart(int channel) const { (void)channel; return {}; }
    // Whether the flush smooths a channel; a channel that is not smoothed is merged as buffered (codes
    // such as alarm bits).
    virtual bool SmoothsChannel(int channel) const { (void)channel; return true; }
    // Appends one flushed row; the default appends (timestamp, values in channel order).
    virtual void AppendFlushed(uint32_t timestamp, std::span<const TNum> values);
    // Clears the builder's own state (holds, maxima, ...); buffers and gap state are the base's.
    virtual void ClearState() {}

private:
    TBuildContext& FContext;
    TTable& FTable;
    int FPage;
    std::optional<uint32_t> FLastTimestamp;
    bool FGapFound = false;
    std::vector<TSensorArray> FSamples;
    TTimestampArray FTimestamps;
    std::vector<TNumber> FRow;
};
