// Builders whose record gives one value per channel of the table, in field order. The builder reads the
// values, applies its keep rule and, outside "None", its range filters, and hands the record to Put,
// which does what the mode asks: the row as read in "None", else a row of held (or filtered) values,
// or smoothing samples.
#pragma once

#include "tables/builder.h"

#include <array>
#include <span>
#include <string_view>

class TChannelBuilder : public TTableBuilder {
public:
    // With holds, the filtered modes show each channel's held value (0 until the first value arrives);
    // without, they show the record's filtered values.
    TChannelBuilder(TBuildContext& context, std::string_view tableName, int channels, bool holds);

protected:
    // One record: its values as read in "None", filtered in the other modes. "None": a row of the
    // values, then the time-gap check. Other modes, only when keep: "Simple filter" and "Peak filter"
    // append a row, "Smooth" buffers the timestamp (several channels) and each value that is not Null.
    void Put(uint32_t timestamp, std::span<const TNum> values, bool keep);

    // A held value takes a channel's non-Null value; in "Peak filter", a channel with a peak window only
    // a value within the window around the held one.
    void SetPeakWindow(int channel, float window) { FPeakWindow[static_cast<size_t>(channel)] = window; }
    // A display rule for the values of a row as they go into the table (after the holds); integer
    // fields round the values themselves.
    virtual void Show(std::span<TNumber> values) const { (void)values; }

    void AppendFlushed(uint32_t timestamp, std::span<const TNum> values) override;
    void ClearState() override;

private:
    void AppendRow(uint32_t timestamp, std::span<const TNum> values);
    void ShowAndAppend(std::span<TNumber> row);

    bool FHolds;
    std::array<float, MaxChannels> FHeld{};
    std::array<float, MaxChannels> FPeakWindow{};  // 0: none
};

inline bool AnyValue(std::span<const TNum> values)
{
    for (const TNum& v : values)
        if (v)
            return true;
    return false;
}

// Null when the value's Celsius reading is valid and out (the row keeps the user's unit).
inline void NullIfCelsius(TNum& v, const TSingleSensorValue& celsius, bool (*out)(float))
{
    if (celsius.Valid && out(celsius.Value))
        v.reset();
}
