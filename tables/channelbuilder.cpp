/*
 * Routes one record's per-channel values by mode, and sends every row it appends through the
 * subclass's Show rule before AppendNumbers, whether the row holds values as read, held values or
 * values flushed from smoothing.
 */
#include "tables/channelbuilder.h"

#include <cstddef>

TChannelBuilder::TChannelBuilder(TBuildContext& context, std::string_view tableName, int channels, bool holds)
    : TTableBuilder(context, tableName), FHolds(holds)
{
    UseChannels(channels);
}

void TChannelBuilder::Put(uint32_t timestamp, std::span<const TNum> values, bool keep)
{
    // In "None" the keep flag is not tested, so a record with every value Null still gives a row.
    if (Mode() == ppNone) {
        AppendRow(timestamp, values);
        CheckGap(timestamp);
        return;
    }
    if (!keep)
        return;
    if (Mode() == ppSmooth) {
        if (ChannelCount() > 1)
            BufferTimestamp(timestamp);
        for (int c = 0; c < ChannelCount(); ++c)
            BufferSample(c, timestamp, values[static_cast<size_t>(c)]);
        return;
    }
    if (!FHolds) {
        AppendRow(timestamp, values);
        return;
    }
    // Slot 0 is left to NumberRow and not written here; the values fill slots 1 to n, so the span
    // is one longer than the values.
    const std::span<TNumber> row = NumberRow(timestamp).first(values.size() + 1);
    const bool peak = Mode() == ppPeak;
    for (size_t c = 0; c < values.size(); ++c) {
        // Only "Peak filter" uses PeakHold, and only on a channel with a window set; "Simple
        // filter" ignores the windows.
        if (peak && FPeakWindow[c] > 0)
            PeakHold(FHeld[c], values[c], FPeakWindow[c]);
        else
            Hold(FHeld[c], values[c]);
        // A channel whose value is Null or rejected keeps an earlier record's held value in this
        // row.
        row[c + 1] = FHeld[c];
    }
    ShowAndAppend(row);
}

void TChannelBuilder::AppendRow(uint32_t timestamp, std::span<const TNum> values)
{
    const std::span<TNumber> row = NumberRow(timestamp).first(values.size() + 1);
    for (size_t c = 0; c < values.size(); ++c)
        row[c + 1] = values[c];
    ShowAndAppend(row);
}

void TChannelBuilder::ShowAndAppend(std::span<TNumber> row)
{
    // Show gets the value slots alone, so a display rule indexes channels from 0, as
    // TStandardBuilder's enum does.
    Show(row.subspan(1));
    AppendNumbers(row);
}

void TChannelBuilder::AppendFlushed(uint32_t timestamp, std::span<const TNum> values)
{
    // Rows flushed from smoothing take the same path, so the Show rule applies to them too.
    AppendRow(timestamp, values);
}

void TChannelBuilder::ClearState()
{
    // Only the held values go back to 0; the peak windows set in the constructor stay.
    FHeld.fill(0);
}
