#include "tables/channelbuilder.h"

#include <cstddef>

TChannelBuilder::TChannelBuilder(TBuildContext& context, std::string_view tableName, int channels, bool holds)
    : TTableBuilder(context, tableName), FHolds(holds)
{
    UseChannels(channels);
    if (holds)
        FHeld.assign(static_cast<size_t>(channels), 0.0f);
}

void TChannelBuilder::Put(uint32_t timestamp, std::span<const TNum> asRead, std::span<const TNum> filtered,
                          bool keep)
{
    if (Mode() == ppNone) {
        AppendRow(timestamp, asRead);
        CheckGap(timestamp);
        return;
    }
    if (!keep)
        return;
    if (Mode() == ppSmooth) {
        if (ChannelCount() > 1)
            BufferTimestamp(timestamp);
        for (int c = 0; c < ChannelCount(); ++c)
            BufferSample(c, timestamp, filtered[static_cast<size_t>(c)]);
        return;
    }
    if (!FHolds) {
        AppendRow(timestamp, filtered);
        return;
    }
    std::vector<TNum> held(FHeld.size());
    for (size_t c = 0; c < FHeld.size(); ++c) {
        TakeHeld(static_cast<int>(c), FHeld[c], filtered[c]);
        held[c] = FHeld[c];
    }
    AppendRow(timestamp, held);
}

void TChannelBuilder::AppendRow(uint32_t timestamp, std::span<const TNum> values)
{
    std::vector<TValue> row;
    row.reserve(values.size() + 1);
    row.emplace_back(timestamp);
    for (size_t c = 0; c < values.size(); ++c)
        row.push_back(Shown(static_cast<int>(c), values[c]));
    Append(row);
}

void TChannelBuilder::AppendFlushed(uint32_t timestamp, std::span<const TNum> values)
{
    AppendRow(timestamp, values);
}

void TChannelBuilder::ClearState()
{
    for (float& h : FHeld)
        h = 0;
}

TValue IntegerValue(const TNum& v)
{
    return v ? TValue(static_cast<int32_t>(RoundHalfEven(*v))) : TValue();
}
